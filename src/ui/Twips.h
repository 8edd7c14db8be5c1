#pragma once

#include <QWidget>

namespace kalvio {

// Window measures are kept in twips (1440 to the inch) and turned into pixels through the
// screen's logical resolution.
inline double logicalDpi(const QWidget* widget)
{
    const double dpi = widget ? widget->logicalDpiX() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

inline int twipsToPixels(double twips, const QWidget* widget)
{
    return static_cast<int>(twips * logicalDpi(widget) / 1440.0 + 0.5);
}

inline double pixelsToTwips(int pixels, const QWidget* widget)
{
    return pixels * 1440.0 / logicalDpi(widget);
}

} // namespace kalvio
