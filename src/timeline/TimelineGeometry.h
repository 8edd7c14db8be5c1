#pragma once

#include "model/TimeValues.h"

#include <QString>
#include <iterator>

namespace kalvio {


// The mapping between media time and the timeline strip's own scale. The strip is 6005 x 2000
// units whatever its size on screen; the visible window covers lngTimeStep x intZoomLevel
// seconds across 6000 units and starts at the scroll position v x 60 seconds. Below the closest
// of those views (five minutes) the fine levels divide the window by fineDivisor, down to ten
// seconds, and the scroll step with it, so that one step is always a fifth of the window there.
// The scroll range reaches as far as there is something to show (the media, the items on it),
// never less than the visible window. Painting, hit-testing and scrolling all go through this one
// value.
struct TimelineGeometry {
    static constexpr int kScaleWidth = 6005;
    static constexpr int kScaleHeight = 2000;
    static constexpr int kRulerY = 700;      // the base line
    static constexpr int kRulerLength = 6000;
    static constexpr int kTickCount = 151;   // ticks 1 to 151
    static constexpr int kLabelCount = 11;   // labels 0 to 10
    static constexpr int kScrollTop = 1500;  // three quarters of the scale height
    static constexpr qint32 lngTimeStep = 300;
    static constexpr int kMinZoom = 1;
    static constexpr int kMaxZoom = 16;
    // The fine levels below factor 1: 300 s, 150 s, 60 s, 30 s and 10 s across the window, whose
    // ruler labels stand 30, 15, 6, 3 and 1 whole seconds apart.
    static constexpr int kFineDivisors[] = {1, 2, 5, 10, 30};
    static constexpr int kMaxFineDivisor = 30;

    int intZoomLevel = 1; // 1, 2, 4, 8 or 16
    int fineDivisor = 1;  // one of kFineDivisors; above 1 only while intZoomLevel is 1
    int scroll = 0;       // the scroll bar's value v, 0 to scrollMax
    int scrollMax = 0;    // the scroll bar's maximum (see setExtent)

    // Seconds of one scroll step (60, less at the fine levels).
    double scrollStepSeconds() const { return lngTimeStep / 5.0 / fineDivisor; }
    // Sets scrollMax so that the last step shows `extentMs` (the end of what there is to show)
    // inside the window at this zoom; 0 when the window shows it from the start.
    void setExtent(double extentMs);
    // v kept within 0..scrollMax, whole steps (the fraction dropped).
    int clampScroll(double v) const;

    // Width of one second of media in scale units (20 at factor 1).
    double secondWidth() const { return 6000.0 / lngTimeStep / intZoomLevel * fineDivisor; }
    // Seconds at the left edge of the window.
    double windowStartSeconds() const { return scroll * scrollStepSeconds(); }
    // Seconds the 6000 units show.
    double visibleSeconds() const { return static_cast<double>(lngTimeStep) * intZoomLevel / fineDivisor; }

    // Every view in order from the closest: the fine levels, then factors 2 to 16. The level is an
    // index into that walk.
    static constexpr int levelCount() { return static_cast<int>(std::size(kFineDivisors)) + 4; }
    int level() const;
    // Sets the view of a level (clamped to the walk); the scroll position keeps the window's start
    // as near as its steps allow.
    void setLevel(int level);
    // The closest level that shows `seconds` whole; the widest when none does.
    static int levelShowing(double seconds);

    // x of a time, unrounded.
    double xOf(double ms) const { return (ms / 1000.0 - windowStartSeconds()) * secondWidth(); }
    // x of a time, to the nearest whole unit.
    qint32 ImgLeft(qint32 lTime) const;
    // Time in ms under x, to the nearest millisecond.
    qint32 XToTime(double x) const;

    // Caption of ruler label i (0..10): the time it stands on, in whole seconds.
    QString labelText(int i) const;
    static double labelCentreX(int i) { return 600.0 * i; }
    // Tick i (1..151): x, and the y it reaches down to.
    static double tickX(int i) { return 40.0 * (i - 1); }
    static int tickBottom(int i) { return (i - 1) % 15 == 0 ? 900 : 800; }
    // A press at y belongs to the ruler band.
    static bool inRulerBand(double y) { return y > kRulerY - 300 && y < kRulerY + 300; }

    bool operator==(const TimelineGeometry&) const = default;
};

} // namespace kalvio
