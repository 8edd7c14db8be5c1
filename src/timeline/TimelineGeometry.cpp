#include "timeline/TimelineGeometry.h"

#include "model/TimeValues.h"

#include <cmath>
#include <limits>

namespace kalvio {

void TimelineGeometry::setExtent(double extentMs)
{
    const double beyond = extentMs / 1000.0 - visibleSeconds();
    if (!(beyond > 0)) {
        scrollMax = 0;
        return;
    }
    const double steps = std::ceil(beyond / scrollStepSeconds());
    scrollMax = steps >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(steps);
}

int TimelineGeometry::clampScroll(double v) const
{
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
    const double seconds = windowStartSeconds() + i * intZoomLevel * (lngTimeStep / 10.0);
    return FormatSeconds(roundToInt32(seconds));
}

} // namespace kalvio
