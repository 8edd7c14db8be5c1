#include "timeline/TimelineGeometry.h"

#include "model/TimeValues.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace kalvio {

double roundHalfEven(double value)
{
    const int saved = std::fegetround();
    if (saved != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    if (saved != FE_TONEAREST)
        std::fesetround(saved);
    return rounded;
}

namespace {

qint32 toInt32(double value)
{
    const double r = roundHalfEven(value);
    if (r >= std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (r <= std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(r);
}

} // namespace

QString formatTimeText(qint32 ms)
{
    if (ms < 0)
        return FormatMs(ms);
    const qint32 seconds = ms / 1000;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", seconds / 3600, seconds / 60 % 60, seconds % 60, ms % 1000);
    return QString::fromLatin1(text);
}

int TimelineGeometry::clampScroll(double v)
{
    if (!(v > 0))
        return 0;
    if (v > scrollMax())
        return scrollMax();
    return static_cast<int>(v);
}

qint32 TimelineGeometry::ImgLeft(qint32 lTime) const
{
    return toInt32(xOf(lTime));
}

qint32 TimelineGeometry::XToTime(double x) const
{
    return toInt32((x / secondWidth() + windowStartSeconds()) * 1000.0);
}

QString TimelineGeometry::labelText(int i) const
{
    const double seconds = windowStartSeconds() + i * intZoomLevel * (lngTimeStep / 10.0);
    return FormatSeconds(toInt32(seconds));
}

} // namespace kalvio
