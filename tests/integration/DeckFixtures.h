#pragma once

#include <QString>

namespace kalvio::test {

// Decks the deck tests convert, written by two producers: LibreOffice Impress (libreoffice-*.pptx,
// .ppt, .odp, .pdf, password-protected .odp and .pdf, road.pptx: four titled slides with
// rehearsed timings, and timed.odp / timed.ppt: three slides, advancing after 5.5 s, on a click
// and after 8 s) and a PowerPoint-style writer (powerpoint-titles.pptx, powerpoint-empty.pptx).
// They are made once per build tree by tests/resources/deckgen and shared by every test process.
// Returns the full path, or "" after reporting a test failure when the decks could not be made.
QString DeckFixture(const QString& name);

} // namespace kalvio::test
