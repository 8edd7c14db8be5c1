#pragma once

#include "resources/DeckValue.h"

#include <QString>
#include <functional>

namespace kalvio {

// One conversion asked of a deck backend.
struct DeckJob {
    QString deckPath;
    // Existing folder the slide files go into; each slide's file is named by SlideFileNames.
    QString folder;
    // "jpg", "gif", "png" (pictures of 480 x 360 pixels) or "htm" (one page per slide).
    QString format;
};

// What a backend made of a deck. On failure `error` says why, in words the author can act on,
// and no slide files are left behind.
struct DeckOutcome {
    Deck deck;
    QString error;
    bool cancelled = false;

    bool ok() const { return error.isEmpty() && !cancelled; }
    static DeckOutcome failure(QString why)
    {
        DeckOutcome o;
        o.error = std::move(why);
        return o;
    }
};

// Opens a deck and returns it as a plain value with its rendered files (slides in presentation
// order, hidden ones included). Called on a worker thread; it never touches the project.
class DeckBackend {
public:
    virtual ~DeckBackend() = default;

    // Whether the office suite that reads presentations is installed. Decks that need none
    // (PDF) convert without it.
    virtual bool officeAvailable() const = 0;
    // Whether the deck at this path needs the office suite.
    virtual bool needsOffice(const QString& deckPath) const = 0;

    // Reads the deck and writes its slide files. `progress` takes the part done, 0..1;
    // `cancelled` answers whether the author asked to stop (checked between steps and while
    // waiting for other programs). Every external program runs under a time limit.
    virtual DeckOutcome convert(const DeckJob& job, const std::function<void(double)>& progress,
                                const std::function<bool()>& cancelled) = 0;
};

} // namespace kalvio
