#pragma once

#include "resources/DeckValue.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kalvio {

// What the first bytes of a deck file say it is.
enum class DeckContainer {
    Missing,   // cannot be read
    Empty,     // no bytes at all
    Zip,       // an Office Open XML or OpenDocument package
    Compound,  // an OLE compound file: a binary PowerPoint file, or a password-protected package
    Pdf,
    Other,
};

DeckContainer SniffDeckContainer(const QString& path);

// True when the file is protected by a password: a compound file holding an encrypted package, or
// an OpenDocument package whose parts are encrypted.
bool IsPasswordProtected(const QString& path, DeckContainer container);

// A presentation package read for its slides.
struct DeckPackage {
    Deck deck;
    QStringList slideParts; // part name of each slide, in slide order
    QString error;          // why it could not be read ("" when it could)
    bool cancelled = false;
    qint64 bytesRead = 0;   // uncompressed bytes of the parts read
};

struct DeckReadOptions {
    // Asked before each slide; true stops the reading.
    std::function<bool()> cancelled;
    // The most uncompressed bytes read from the package in all: a small file can name huge parts,
    // or one part many times.
    qint64 maxBytes = 256ll * 1024 * 1024;
};

// Reads a presentation package (Office Open XML): every slide in presentation order, hidden ones
// included, with its identifier, name, shapes (text, alternative text, top, title placeholder)
// and advance time. A part the slide list names more than once is read once.
DeckPackage ReadDeckPackage(const QString& path, const DeckReadOptions& options = {});

// Writes a copy of the package in which the given slide parts are no longer hidden in the slide
// show, so that a renderer that leaves hidden slides out still draws them. False with the reason.
bool CopyPackageShowingSlides(const QString& source, const QStringList& slideParts, const QString& target, QString* why);

} // namespace kalvio
