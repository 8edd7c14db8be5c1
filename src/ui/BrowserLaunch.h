#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace kalvio {

// What the author reads when no web browser could be started for an address; %1 is the address.
QString browserDidNotStartText();

// Opens the address in the desktop's web browser. When none starts, the author is told so, with
// the address to open by hand, in a box owned by `owner`; false then.
bool OpenInBrowser(const QUrl& url, QWidget* owner);

} // namespace kalvio
