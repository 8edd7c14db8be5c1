#pragma once

#include "app/HeadlessProject.h"

#include <QString>

namespace kalvio {

// `kalvio info PROJECT.nct`: opens the project as the Open command does, without a window (its
// deck converted into this user's work folder, in the format the settings choose), and prints it
// as one JSON object with `deck` converting. Returns the exit status: 1 when the file cannot be
// found.
int runInfoCommand(const QString& projectPath, const QString& programDir, const DeckConverterMaker& deck);

} // namespace kalvio
