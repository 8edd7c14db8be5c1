#pragma once

#include <QString>
#include <QVector>

namespace kalvio {

// A deck as the deck backend reads it: plain values the titling rules work on, named after the
// members of the presentation object model they stand for.

// One shape of a slide, in the slide's shape order.
struct DeckShape {
    bool HasTextFrame = false;
    // Text of the shape's text range: paragraphs joined by CR, a line break inside a paragraph
    // as character 11, field text included.
    QString Text;
    QString AlternativeText;
    double Top = 0; // points from the top edge of the slide

    bool operator==(const DeckShape&) const = default;
};

struct DeckSlide {
    qint64 SlideID = 0;
    // The slide's own name, or "Slide" followed by its position when it has none.
    QString Name;
    QVector<DeckShape> Shapes;
    // Index in Shapes of the title placeholder (title or centred title); -1 when there is none.
    int titleShape = -1;
    double AdvanceTime = 0; // seconds of the slide-show transition's automatic advance; 0 for none
    bool hidden = false;    // left out of the slide show; it still becomes a slide
    QString file;           // full path of the slide's rendered image or page

    bool HasTitle() const { return titleShape >= 0 && titleShape < Shapes.size(); }
    const DeckShape& Title() const { return Shapes.at(titleShape); }

    bool operator==(const DeckSlide&) const = default;
};

// The slides in presentation order.
struct Deck {
    QVector<DeckSlide> slides;

    bool operator==(const Deck&) const = default;
};

} // namespace kalvio
