#pragma once

#include <QLocale>
#include <QString>

namespace kalvio {

class Project;
class SyncCommands;

// Puts every slide of the slide list on the timeline: a slide starts at lngTime plus the
// rehearsed durations of all slides before it in the deck (lngDefaultTime for a slide whose
// advance time is 10 ms or less). Slides off the slide list stay off but still take their time.
void AutoTiming(Project& project, SyncCommands& commands, qint32 lngTime, qint32 lngDefaultTime);

// The two boxes of the automatic timing dialog, read as numbers of the author's locale.
struct AutoTimingEntry {
    enum class Field { None, FirstTiming, TimingSnap };
    Field badField = Field::None; // the first box that is not a number
    qint32 lngTime = 0;           // ms
    qint32 lngDefaultTime = 0;    // ms
    bool ok() const { return badField == Field::None; }
};

AutoTimingEntry ReadAutoTimingEntry(const QString& txtFirstTiming, const QString& txtTimingSnap,
                                    const QLocale& locale = QLocale());

} // namespace kalvio
