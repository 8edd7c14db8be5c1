#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

namespace kalvio {

// Pages of a PDF file, read and drawn with poppler.

struct PdfInfo {
    bool opened = false;
    bool locked = false; // protected by a password
    int pages = 0;
};
PdfInfo ReadPdfInfo(const QString& path);

// One line of text of a page, with its top in points from the top edge of the page.
struct PdfLine {
    QString text;
    double top = 0;
};
// The text lines of every page, top to bottom.
QVector<QVector<PdfLine>> ReadPdfLines(const QString& path);

// The size every slide picture has.
constexpr int kSlideWidth = 480;
constexpr int kSlideHeight = 360;

// Draws each page into a picture of exactly 480 x 360 pixels: a page of another shape is fitted
// inside without distortion, on white.
QImage RenderSlidePicture(const QString& pdf, int pageIndex);

// Writes page i of the PDF into files[i] as a 480 x 360 picture in the format ("jpg", "gif",
// "png" or another format Qt writes), drawing on every core. False with the reason when a page
// could not be drawn or written, or when cancelled (then `why` stays empty); files already
// written stay for the caller to remove.
bool RenderSlidePictures(const QString& pdf, const QStringList& files, const QString& format,
                         const std::function<void(double)>& progress, const std::function<bool()>& cancelled, QString* why);

// Writes page i of the PDF into files[i] as a slide page (the page drawn as SVG inside it, titled
// titles[i]); each page is drawn by pdftocairo under a time limit, two at a time.
bool RenderSlidePages(const QString& pdf, const QStringList& files, const QStringList& titles, int limitMs,
                      const std::function<void(double)>& progress, const std::function<bool()>& cancelled, QString* why);

} // namespace kalvio
