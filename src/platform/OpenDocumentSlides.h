#pragma once

#include <QString>
#include <QVector>

namespace kalvio {

// The advance times an OpenDocument presentation (.odp) keeps for its pages, in page order: a
// page whose drawing-page style has the automatic transition "presentation:transition-type" with
// a "presentation:duration" ("PT12S", "PT00H00M05S") advances after that many seconds, every
// other page has 0.
struct OpenDocumentTimes {
    QVector<double> seconds;
    QString error; // "" when the pages could be read
};

OpenDocumentTimes ReadOpenDocumentTimes(const QString& path);

// Seconds of an ISO 8601 duration as OpenDocument writes it ("PT1M30.5S"); -1 when it is none.
double ParseOdfDuration(const QString& text);

} // namespace kalvio
