#pragma once

#include <QString>

namespace kalvio {

class Project;

// Turns a deck file into slide items. The project readers call it for the deck entry of a project
// so that the slides come back after reopening.
class DeckConverter {
public:
    virtual ~DeckConverter() = default;

    // Converts the deck at `deckPath` and appends one slide item per slide to the project's
    // collection and slide list, in presentation order. Returns false when nothing could be
    // converted (the project then has no slides); the converter reports its own failures.
    virtual bool ConvertPowerPoint(Project& project, const QString& deckPath) = 0;
};

// Finds no slides: for headless uses that convert no decks. The program's converter is
// OfficeDeckConverter (src/platform), built on PowerPointConverter.
class NoDeckConverter : public DeckConverter {
public:
    bool ConvertPowerPoint(Project&, const QString&) override { return false; }
};

} // namespace kalvio
