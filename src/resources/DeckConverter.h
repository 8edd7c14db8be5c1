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
    // converted (the project then has no slides); the converter reports its own failures. The
    // readers keep the synchronization records of slides that did not come back and write them
    // back unchanged, so a deck that is missing or fails to convert costs no work.
    virtual bool ConvertPowerPoint(Project& project, const QString& deckPath) = 0;
};

// Finds no slides: for headless uses that convert no decks (the records of a project's slides are
// then kept and written back unchanged). The program's converter is OfficeDeckConverter
// (src/platform), built on PowerPointConverter.
class NoDeckConverter : public DeckConverter {
public:
    bool ConvertPowerPoint(Project&, const QString&) override { return false; }
};

} // namespace kalvio
