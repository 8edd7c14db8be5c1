/*
 * Wraps an SVG slide in an HTML page. It cuts out the root `<svg ...>` tag and reads the slide
 * size from its view box. It then swaps the tag's own width and height for 100% so the picture
 * fills a div sized to the slide. The rest of the SVG follows unchanged. An empty array comes back
 * when there is no root tag or no view box with a positive size.
 */
#include "resources/SlidePage.h"

#include <QRegularExpression>

namespace kalvio {

namespace {

// Width and height of the picture in CSS pixels, from its view box (user units are points).
bool pictureSize(const QByteArray& rootTag, double& width, double& height)
{
    // Only the third and fourth numbers (width and height) are used; they admit no minus sign, so
    // a negative size fails to match at all.
    static const QRegularExpression viewBox(QStringLiteral("viewBox=\"\\s*([-0-9.eE]+)[ ,]+([-0-9.eE]+)[ ,]+([0-9.eE]+)[ ,]+([0-9.eE]+)\\s*\""));
    const QRegularExpressionMatch m = viewBox.match(QString::fromUtf8(rootTag));
    if (!m.hasMatch())
        return false;
    // Points to CSS pixels is 96/72 = 4/3: a view box "0 0 720 540" gives 960 by 720.
    width = m.captured(3).toDouble() * 4.0 / 3.0;
    height = m.captured(4).toDouble() * 4.0 / 3.0;
    // A zero width or height is refused like a missing view box.
    return width > 0 && height > 0;
}

QString escaped(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

QByteArray SlidePageHtml(const QByteArray& svg, const QString& title)
{
    const qsizetype start = svg.indexOf("<svg");
    // With no "<svg" both stay negative and the next check returns the empty page.
    const qsizetype tagEnd = start < 0 ? -1 : svg.indexOf('>', start);
    if (tagEnd < 0)
        return QByteArray();
    QByteArray rootTag = svg.mid(start, tagEnd - start + 1);
    double width = 0, height = 0;
    if (!pictureSize(rootTag, width, height))
        return QByteArray();
    // The picture fills the slide box; the box has the slide's size and the script scales it.
    static const QRegularExpression sizeAttribute(QStringLiteral("\\s(width|height)=\"[^\"]*\""));
    QString tag = QString::fromUtf8(rootTag);
    // The pattern needs whitespace before the name, so "stroke-width" and similar attributes
    // survive.
    tag.remove(sizeAttribute);
    // Position 4 is just after "<svg", which the cut tag always starts with.
    tag.insert(4, QStringLiteral(" width=\"100%\" height=\"100%\""));

    // Two decimals, e.g. 960.00, written both as data attributes for the script and as the div's
    // pixel size.
    const QString w = QString::number(width, 'f', 2);
    const QString h = QString::number(height, 'f', 2);
    QByteArray page;
    page += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>";
    page += escaped(title).toUtf8();
    page += "</title>\n<style>\nhtml, body { margin: 0; height: 100%; overflow: hidden; background: #ffffff; }\n"
            "#slide { display: block; }\n#slide svg { display: block; }\n</style>\n</head>\n<body>\n";
    page += QStringLiteral("<div id=\"slide\" data-slide data-width=\"%1\" data-height=\"%2\" style=\"width:%1px;height:%2px\">\n").arg(w, h).toUtf8();
    page += tag.toUtf8();
    page += svg.mid(tagEnd + 1);
    page += "\n</div>\n<script src=\"script.js\"></script>\n</body>\n</html>\n";
    return page;
}

} // namespace kalvio
