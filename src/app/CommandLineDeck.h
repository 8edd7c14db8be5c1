#pragma once

#include <QString>
#include <memory>

namespace kalvio {

class DeckConverter;
class Prompter;

// The deck converter of the window-less commands: LibreOffice as the window converts with it (the
// user's shared service when there is one), progress on a terminal.
std::unique_ptr<DeckConverter> CommandLineDeckConverter(Prompter& prompter, const QString& programDir);

} // namespace kalvio
