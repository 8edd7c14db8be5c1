#pragma once

#include <QByteArray>
#include <QString>

namespace kalvio {

// The page a slide of the "htm" format is shown by: the slide drawn as an SVG picture inside the
// page (so it stays sharp at any size), scaled to its frame by the "script.js" beside it, which
// also hands the navigation keys to the page around it. Returns the page in UTF-8; an empty array
// when `svg` is not an SVG picture.
QByteArray SlidePageHtml(const QByteArray& svg, const QString& title);

} // namespace kalvio
