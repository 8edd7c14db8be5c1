#pragma once

#include <QString>

namespace kalvio {

// The kinds of the File > "&Import" submenu, in menu order.
enum class ImportKind { AVFile, PowerPoint, Image, HTML, Flash, URL };

// The help topics the main window opens.
namespace HelpTopic {
inline QString introduction() { return QStringLiteral("/introduction.htm"); }
inline QString synchronize() { return QStringLiteral("/SynchonizeSlidetovideo.htm"); }
inline QString publish() { return QStringLiteral("/publish.htm"); }
} // namespace HelpTopic

} // namespace kalvio
