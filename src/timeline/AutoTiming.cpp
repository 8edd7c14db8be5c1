/*
 * Places slides on the timeline from a start time and a default duration, and reads those two
 * values from the dialog's text boxes. ReadAutoTimingEntry yields the milliseconds that AutoTiming
 * takes.
 */
#include "timeline/AutoTiming.h"

#include "model/Project.h"
#include "timeline/SyncCommands.h"
#include "timeline/TimelineGeometry.h"

#include <cmath>
#include <limits>
#include <optional>

namespace kalvio {

namespace {

// Parses in the given locale, so a German locale reads "2,5" as 2.5. Empty, non-numeric, infinite
// or NaN text gives no value.
std::optional<double> readNumber(const QString& text, const QLocale& locale)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    double value = locale.toDouble(trimmed, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // Seconds beyond what 32-bit milliseconds hold are no usable time either.
    if (std::fabs(value * 1000.0) > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return value;
}

} // namespace

void AutoTiming(Project& project, SyncCommands& commands, qint32 lngTime, qint32 lngDefaultTime)
{
    for (const auto& slide : project.colSlideSyn) {
        if (slide->intPPTNum <= 0 || slide->intListNum < 0)
            continue;
        // Each slide's start is summed afresh over every deck slide before it. With lngTime 5000
        // and default 3000, earlier advances of 2.5 s and 0 s put a slide at 5000 + 2500 + 3000 =
        // 10500.
        double t = lngTime;
        for (const auto& before : project.colSlideSyn) {
            if (before->intPPTNum <= 0 || before->intPPTIndex >= slide->intPPTIndex)
                continue;
            const double advance = static_cast<double>(before->sngAdvTime) * 1000.0;
            t = advance > 10.0 ? roundHalfEven(t + advance) : t + lngDefaultTime;
        }
        commands.SyncAtTime(*slide, roundToInt32(t));
    }
    project.syncList.sortByTime();
}

// The first box is checked before the second, so badField names the first bad one, and both times
// stay 0. "1.5" becomes 1500 ms.
AutoTimingEntry ReadAutoTimingEntry(const QString& txtFirstTiming, const QString& txtTimingSnap, const QLocale& locale)
{
    AutoTimingEntry entry;
    const auto first = readNumber(txtFirstTiming, locale);
    if (!first) {
        entry.badField = AutoTimingEntry::Field::FirstTiming;
        return entry;
    }
    const auto snap = readNumber(txtTimingSnap, locale);
    if (!snap) {
        entry.badField = AutoTimingEntry::Field::TimingSnap;
        return entry;
    }
    entry.lngDefaultTime = roundToInt32(*snap * 1000.0);
    entry.lngTime = roundToInt32(*first * 1000.0);
    return entry;
}

} // namespace kalvio
