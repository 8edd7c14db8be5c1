/*
 * Implements the scroll range, the conversions between milliseconds and scale units, the ruler
 * captions and the walk over zoom levels. A level below kFineCount picks a fine divisor with
 * factor 1; a higher level picks a power-of-two factor with divisor 1. setLevel changes both
 * fields together and recomputes scroll from the old window start, so the view jumps as little as
 * the new step allows.
 */
#include "timeline/TimelineGeometry.h"

#include "model/TimeValues.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kalvio {

void TimelineGeometry::setExtent(double extentMs)
{
    // Worked example at factor 1: an extent of 400000 ms is 400 - 300 = 100 s beyond the window.
    // With 60 s steps, ceil(100 / 60) = 2, so scrollMax is 2 and the last window runs from 120 s
    // to 420 s.
    const double beyond = extentMs / 1000.0 - visibleSeconds();
    // The test is written negated so that a NaN extent also gives 0.
    if (!(beyond > 0)) {
        scrollMax = 0;
        return;
    }
    const double steps = std::ceil(beyond / scrollStepSeconds());
    // Huge extents are capped at int's maximum instead of overflowing the cast.
    scrollMax = steps >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(steps);
}

int TimelineGeometry::clampScroll(double v) const
{
    // NaN and negative values land here, giving 0.
    if (!(v > 0))
        return 0;
    if (v > scrollMax)
        return scrollMax;
    return static_cast<int>(v);
}

qint32 TimelineGeometry::ImgLeft(qint32 lTime) const
{
    return roundToInt32(xOf(lTime));
}

qint32 TimelineGeometry::XToTime(double x) const
{
    return roundToInt32((x / secondWidth() + windowStartSeconds()) * 1000.0);
}

QString TimelineGeometry::labelText(int i) const
{
    const double seconds = windowStartSeconds() + i * visibleSeconds() / 10.0;
    return FormatSeconds(roundToInt32(seconds));
}

namespace {

constexpr int kFineCount = static_cast<int>(std::size(TimelineGeometry::kFineDivisors));

} // namespace

int TimelineGeometry::level() const
{
    if (intZoomLevel > 1) {
        // Each halving adds one level past the finest-factor level. For factor 4 the loop runs
        // twice, giving kFineCount + 1.
        int level = kFineCount - 1;
        for (int z = intZoomLevel; z > 1; z /= 2)
            ++level;
        return level;
    }
    for (int i = 0; i < kFineCount; ++i) {
        // Divisor 30, the last entry, is level 0, the closest view. Divisor 1 is kFineCount - 1.
        if (kFineDivisors[i] == fineDivisor)
            return kFineCount - 1 - i;
    }
    return kFineCount - 1;
}

void TimelineGeometry::setLevel(int level)
{
    level = std::clamp(level, 0, levelCount() - 1);
    const double start = windowStartSeconds();
    if (level < kFineCount) {
        intZoomLevel = 1;
        fineDivisor = kFineDivisors[kFineCount - 1 - level];
    } else {
        intZoomLevel = 1 << (level - kFineCount + 1);
        fineDivisor = 1;
    }
    // The small epsilon keeps a start that is a whole number of steps, computed a hair low in
    // floating point, from losing a step.
    scroll = static_cast<int>(std::floor(start / scrollStepSeconds() + 1e-9));
}

int TimelineGeometry::levelShowing(double seconds)
{
    TimelineGeometry g;
    // Worked example for 200 s: levels 0 to 3 show 10, 30, 60 and 150 s, and level 4 shows 300 s,
    // so 4 is returned.
    for (int level = 0; level < levelCount(); ++level) {
        g.setLevel(level);
        if (g.visibleSeconds() >= seconds)
            return level;
    }
    return levelCount() - 1;
}

} // namespace kalvio
