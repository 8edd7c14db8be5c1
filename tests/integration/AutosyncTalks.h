#pragma once

#include "support/TalkMaker.h"

#include <QImage>
#include <QString>
#include <QVector>

namespace kalvio::test {

// A deck LibreOffice writes with `count` slides of one look (title and three points, differing
// only in their numbers), made once per build tree; "" after reporting a failure.
QString LookAlikeDeck(int count);
// A PowerPoint-style deck of `count` slides sharing a background, a band, a logo and a menu,
// differing in their titles and points; made once per build tree.
QString TalkDeck(int count);

// The slide pictures of a deck as the real conversion renders them; empty after reporting a failure.
QVector<QImage> ConvertedSlides(const QString& deck);

// A talk over `slides` as presenters give them: an empty screen first, about three seconds a
// slide, the third slide revealed in three builds and the sixth in two, the fourth skipped, and
// one step back to the slide before.
kalvio::testing::TalkScript TypicalTalk(const QVector<QImage>& slides, kalvio::testing::TalkLayout layout);

} // namespace kalvio::test
