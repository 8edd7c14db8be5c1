#pragma once

#include <QRect>
#include <QSize>

namespace kalvio {

// A window's place on the desktop in pixels: the top-left corner of its frame (title bar and
// borders included, as the stored "Left" and "Top" mean it) and the size of its inside.
struct WindowPlace {
    QPoint frameTopLeft;
    QSize size;
    bool operator==(const WindowPlace&) const = default;
};

// Keeps a window inside the available area of a screen (the screen less its panels): the size is
// bounded by the area less the frame (`frameExtra`: how much larger the frame is than the inside,
// empty while the window manager has not framed it yet) but never below `minimum`, and the frame
// is moved into the area so that its title bar can be reached; when the window is larger than
// the area, its top-left corner stays inside.
WindowPlace FitIntoArea(const WindowPlace& place, const QSize& frameExtra, const QRect& available, const QSize& minimum);

// The place of a window of this size centred in the area, then fitted into it.
WindowPlace CentredInArea(const QSize& size, const QSize& frameExtra, const QRect& available, const QSize& minimum);

} // namespace kalvio
