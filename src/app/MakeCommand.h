#pragma once

#include "shell/MakeArguments.h"

#include <QString>

namespace kalvio {

// `kalvio make PROJECT.nct ...`: builds a project, or adds to an existing one, without a window,
// through the import routes the menus use: the media, the deck (its slides timed automatically, at
// the given seconds, or where they first appear in the video), then each added file or address by
// its type; then the template and the presentation information, and saves. Questions the menus
// would ask are answered Yes. Any error ends the command with one message on standard error and
// returns 1 without writing the project;
// a deck of an existing project that cannot be found or converted is only a warning. On success
// the project's path is printed and 0 returned.
int runMakeCommand(const MakeOptions& options, const QString& programDir);

} // namespace kalvio
