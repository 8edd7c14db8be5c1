#pragma once

#include <QString>
#include <QVector>

namespace kalvio {

// What a binary PowerPoint file (.ppt, .pps) says of each slide itself: the identifier PowerPoint
// gave it and its automatic advance time. Pictures and titles still come through LibreOffice; an
// export renumbers the slides and drops the advance times, so these are read from the file.
struct BinarySlide {
    qint64 SlideID = 0;
    double AdvanceTime = 0; // seconds; 0 when the slide does not advance by itself
    bool hidden = false;
};

struct BinarySlides {
    QVector<BinarySlide> slides; // in presentation order, hidden ones included
    QString error;               // why the file could not be read ("" when it could)
};

// Reads the slide list of a binary PowerPoint file: the current edit's persist directory leads
// to the document's list of slides, each slide's entry to its transition. Bounded on every read:
// a damaged or crafted file gives an error.
BinarySlides ReadBinarySlides(const QString& path);

} // namespace kalvio
