/*
 * Computes where a window goes on a screen. FitIntoArea clamps the inside size between the minimum
 * and the area less the frame, then moves the frame into the area one axis at a time.
 * CentredInArea centres the outer size first and passes the result through the same fitting.
 */
#include "shell/WindowPlacement.h"

#include <algorithm>

namespace kalvio {

namespace {

int fitAxis(int start, int outerLength, int areaStart, int areaLength)
{
    // Past the far edge: back inside; then the near edge wins, so the title bar stays in reach.
    if (start + outerLength > areaStart + areaLength)
        start = areaStart + areaLength - outerLength;
    // Example: start 1800, outer 400, area 0 to 1920: 2200 exceeds 1920, so start becomes 1520. An
    // outer length of 2000 gives -80, which is raised to 0.
    return std::max(start, areaStart);
}

} // namespace

WindowPlace FitIntoArea(const WindowPlace& place, const QSize& frameExtra, const QRect& available, const QSize& minimum)
{
    // An invalid (empty or inverted) area returns the place unchanged.
    if (!available.isValid())
        return place;
    WindowPlace fitted;
    // The minimum wins over the area limit, so the window can still be larger than the area;
    // fitAxis then keeps its top-left corner inside.
    fitted.size.setWidth(std::max(minimum.width(), std::min(place.size.width(), available.width() - frameExtra.width())));
    fitted.size.setHeight(std::max(minimum.height(), std::min(place.size.height(), available.height() - frameExtra.height())));
    const QSize outer = fitted.size + frameExtra;
    fitted.frameTopLeft.setX(fitAxis(place.frameTopLeft.x(), outer.width(), available.left(), available.width()));
    fitted.frameTopLeft.setY(fitAxis(place.frameTopLeft.y(), outer.height(), available.top(), available.height()));
    return fitted;
}

WindowPlace CentredInArea(const QSize& size, const QSize& frameExtra, const QRect& available, const QSize& minimum)
{
    const QSize outer = size + frameExtra;
    const QPoint topLeft(available.left() + (available.width() - outer.width()) / 2,
                         available.top() + (available.height() - outer.height()) / 2);
    return FitIntoArea({topLeft, size}, frameExtra, available, minimum);
}

} // namespace kalvio
