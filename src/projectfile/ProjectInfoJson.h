#pragma once

#include <QJsonObject>

namespace kalvio {

class Project;

// The open project as one JSON object, for `kalvio info`: the globals, the items of colSlideSyn
// with their twelve properties, the rows of the slide list and of the synchronization view, the
// resource tree and the records. Passwords are shown only as "********" when one is set.
QJsonObject projectInfoJson(const Project& project);

} // namespace kalvio
