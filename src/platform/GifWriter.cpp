/*
 * Converts a QImage to 24-bit RGB and splits it into three colour planes. giflib's
 * GifQuantizeBuffer then picks the palette and gives each pixel an index. One 8-bit frame is
 * encoded into memory through a write callback, and the finished bytes go to WriteSlideFile.
 * Because encoding fills a QByteArray first, nothing reaches the path unless every earlier step
 * succeeded.
 */
#include "platform/GifWriter.h"

#include "resources/DeckFiles.h"

#include <gif_lib.h>
#include <vector>

namespace kalvio {

namespace {

// giflib's output callback. UserData is the QByteArray given to EGifOpen, so each encoded chunk is
// appended there. Returning the full length tells giflib the write succeeded.
int appendBytes(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

} // namespace

bool WriteGif(const QImage& image, const QString& path, QString* why)
{
    auto failed = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width();
    const int h = rgb.height();
    if (w <= 0 || h <= 0)
        return failed(QStringLiteral("The picture is empty."));

    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<GifByteType> red(pixels), green(pixels), blue(pixels), indexes(pixels);
    for (int y = 0; y < h; ++y) {
        const uchar* line = rgb.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            const size_t i = static_cast<size_t>(y) * w + x;
            red[i] = line[3 * x];
            green[i] = line[3 * x + 1];
            blue[i] = line[3 * x + 2];
        }
    }
    int colours = 256;
    std::vector<GifColorType> palette(256);
    if (GifQuantizeBuffer(w, h, &colours, red.data(), green.data(), blue.data(), indexes.data(), palette.data()) != GIF_OK)
        return failed(QStringLiteral("The colours of the picture could not be reduced."));

    QByteArray bytes;
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, appendBytes, &error);
    if (!gif)
        return failed(QString::fromLatin1(GifErrorString(error)));
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    bool ok = map && EGifPutScreenDesc(gif, w, h, 8, 0, map) == GIF_OK
        && EGifPutImageDesc(gif, 0, 0, w, h, false, nullptr) == GIF_OK;
    // One call per row, each handing w indexes from the row-major index buffer; the first failure
    // stops the loop.
    for (int y = 0; ok && y < h; ++y)
        ok = EGifPutLine(gif, indexes.data() + static_cast<size_t>(y) * w, w) == GIF_OK;
    if (map)
        GifFreeMapObject(map);
    // The handle is closed even after a failure so giflib releases it. The close also emits the
    // file's last bytes through appendBytes, so a close error fails the whole write.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    if (!ok)
        return failed(QStringLiteral("The GIF picture could not be made."));

    if (!WriteSlideFile(path, bytes))
        return failed(QStringLiteral("%1 could not be written.").arg(path));
    return true;
}

} // namespace kalvio
