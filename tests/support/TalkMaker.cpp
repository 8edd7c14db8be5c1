/*
 * Generates test lecture videos. Each frame time is matched to the latest shot at or before it,
 * and shownSlide hides that shot's pending builds. The slide is then placed by the script's
 * layout, and the raw RGB rows are piped to an ffmpeg process that encodes H.264, with an optional
 * sine tone. A fixed-seed generator makes the FilmedScreen noise repeat from run to run.
 * FirstAppearances gives, for comparison, when each slide first comes on screen.
 */
#include "support/TalkMaker.h"

#include <QPainter>
#include <QPolygonF>
#include <QProcess>
#include <QRandomGenerator>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace kalvio::testing {

namespace {

// The slide as shown at time t of its shot: parts not yet built are painted over with the colour
// of the slide's left edge below the middle (its background).
QImage shownSlide(const QImage& slide, const TalkShot& shot, double t)
{
    if (shot.builds <= 1)
        return slide;
    // Example: with builds 3, buildStep 1.5 and a shot at 10 s, at t 12.0 the count is 1 +
    // int(2.0/1.5) = 2 parts. So top = 0.4 + 0.6*1/2 = 0.7 and the lower 30% stays covered. From t
    // 13.0 all three parts are built and the slide returns unchanged.
    const int built = std::min(shot.builds, 1 + int((t - shot.seconds) / shot.buildStep));
    if (built >= shot.builds)
        return slide;
    QImage partial = slide.convertToFormat(QImage::Format_RGB888);
    const QColor background = partial.pixelColor(3, partial.height() * 3 / 5);
    // The first part is the upper 40% (the title); the rest comes in equal bands.
    const double top = 0.4 + 0.6 * (built - 1) / (shot.builds - 1);
    QPainter p(&partial);
    const int y = int(partial.height() * top);
    p.fillRect(QRect(0, y, partial.width(), partial.height() - y), background);
    return partial;
}

// The moving picture beside the slide: a lit "presenter" that sways over a changing backdrop.
void paintCamera(QPainter& p, const QRect& area, double t)
{
    // All motion is a sine or cosine of t, so one frame time always draws the same picture.
    const int shade = 60 + int(30 * std::sin(t * 0.7));
    p.fillRect(area, QColor(shade, shade + 10, shade + 25));
    const double x = area.center().x() + area.width() * 0.25 * std::sin(t * 1.3);
    const double y = area.center().y() + area.height() * 0.05 * std::sin(t * 2.1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(220, 180, 150));
    p.drawEllipse(QPointF(x, y - area.height() * 0.15), area.width() * 0.12, area.height() * 0.13);
    p.setBrush(QColor(40, 60, 140));
    p.drawRoundedRect(QRectF(x - area.width() * 0.2, y, area.width() * 0.4, area.height() * 0.5), 8, 8);
    p.setBrush(QColor(200, 200, 60));
    p.drawEllipse(QPointF(area.left() + area.width() * (0.5 + 0.4 * std::cos(t * 0.9)), area.top() + area.height() * 0.1),
                  6, 6);
}

// A projection filmed at an angle: the slide on a screen in a dim room, blurred, lit unevenly,
// coloured by the projector and the camera, and noisy.
void paintFilmed(QImage& frame, const QImage& slide, double t, QRandomGenerator& noise)
{
    const int w = frame.width();
    const int h = frame.height();
    {
        QPainter p(&frame);
        p.fillRect(frame.rect(), QColor(35, 30, 28));
        p.fillRect(QRect(0, int(h * 0.85), w, h), QColor(60, 45, 35));
        // These are the screen's skewed corners. quadToQuad maps the slide's corners onto them, so
        // drawImage renders the slide in perspective.
        const QPolygonF quad({QPointF(w * 0.18, h * 0.10), QPointF(w * 0.86, h * 0.16), QPointF(w * 0.83, h * 0.80),
                              QPointF(w * 0.20, h * 0.90)});
        const QRectF r(slide.rect());
        QTransform map;
        QTransform::quadToQuad(QPolygonF({r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}), quad, map);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setTransform(map);
        p.drawImage(0, 0, slide);
    }
    // Blur: down and up again.
    frame = frame.scaled(w * 2 / 5, h * 2 / 5, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB888);
    // Light that drifts and falls off to one side, a warm cast, and sensor noise.
    const double gain = 0.8 + 0.1 * std::sin(t * 0.5);
    for (int y = 0; y < h; ++y) {
        uchar* line = frame.scanLine(y);
        for (int x = 0; x < w; ++x) {
            // Brightness falls from 1.05*gain at the left edge to 0.75*gain at the right. Each
            // channel gets its own tint, an offset of 12 and noise from -12 to 12 (bounded(25)
            // gives 0..24), then is clamped to 0..255.
            const double light = gain * (1.05 - 0.3 * double(x) / w);
            const double rgb[3] = {1.08, 0.97, 0.82};
            for (int c = 0; c < 3; ++c) {
                const double v = line[3 * x + c] * light * rgb[c] + 12.0 + (noise.bounded(25) - 12);
                line[3 * x + c] = uchar(std::clamp(v, 0.0, 255.0));
            }
        }
    }
}

} // namespace

QVector<double> FirstAppearances(const TalkScript& script)
{
    // Shots are scanned in order, so the first shot of a slide wins. Shots with an out-of-range
    // slide or starting at or after the talk's length are ignored.
    QVector<double> first(script.slides.size(), -1.0);
    for (const TalkShot& shot : script.shots) {
        if (shot.slide >= 0 && shot.slide < first.size() && first[shot.slide] < 0 && shot.seconds < script.length)
            first[shot.slide] = shot.seconds;
    }
    return first;
}

bool MakeTalk(const TalkScript& script, const QString& path, QString* error)
{
    const int w = script.size.width();
    const int h = script.size.height();
    // Frames go in as raw rgb24 on standard input at the script's size and rate. With sound, a
    // lavfi sine source of the talk's length is a second input.
    QStringList args = {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                        QStringLiteral("rawvideo"), QStringLiteral("-pix_fmt"), QStringLiteral("rgb24"), QStringLiteral("-s"),
                        QStringLiteral("%1x%2").arg(w).arg(h), QStringLiteral("-r"), QString::number(script.framesPerSecond),
                        QStringLiteral("-i"), QStringLiteral("pipe:0")};
    if (script.withSound)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=220:sample_rate=44100:duration=%1").arg(script.length);
    // -g puts a keyframe every 10 seconds' worth of frames. With sound, -shortest ends the file
    // with the shorter stream.
    args << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset") << QStringLiteral("veryfast")
         << QStringLiteral("-crf") << QStringLiteral("26") << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p")
         << QStringLiteral("-g") << QString::number(script.framesPerSecond * 10);
    if (script.withSound)
        args << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-shortest");
    args << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    if (!ffmpeg.waitForStarted(30000)) {
        *error = QStringLiteral("ffmpeg could not be started");
        return false;
    }
    QRandomGenerator noise(7);
    const int frames = int(std::lround(script.length * script.framesPerSecond));
    // The slides scaled once to where each layout puts them.
    const QRect besideArea(int(w * 0.36), int(h * 0.12), int(w * 0.6), int(h * 0.76));
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / script.framesPerSecond;
        const TalkShot* shot = nullptr;
        // Takes the last shot whose start is at or before t, which relies on shots being in time
        // order. The 1e-9 keeps a shot that starts exactly on a frame time from being missed
        // through rounding.
        for (const TalkShot& s : script.shots) {
            if (s.seconds <= t + 1e-9)
                shot = &s;
        }
        QImage frame(w, h, QImage::Format_RGB888);
        frame.fill(QColor(20, 20, 20));
        // Before the first shot there is no slide, and each layout draws its scene without one.
        const QImage slide = shot ? shownSlide(script.slides.at(shot->slide), *shot, t) : QImage();
        switch (script.layout) {
        case TalkLayout::FullFrame: {
            if (!slide.isNull()) {
                QPainter p(&frame);
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                const QSize fit = slide.size().scaled(frame.size(), Qt::KeepAspectRatio);
                p.drawImage(QRect(QPoint((w - fit.width()) / 2, (h - fit.height()) / 2), fit), slide);
            }
            break;
        }
        case TalkLayout::BesideCamera: {
            QPainter p(&frame);
            p.fillRect(frame.rect(), QColor(230, 230, 235));
            paintCamera(p, QRect(int(w * 0.02), int(h * 0.2), int(w * 0.32), int(h * 0.6)), t);
            p.fillRect(besideArea, QColor(250, 250, 250));
            if (!slide.isNull()) {
                p.setRenderHint(QPainter::SmoothPixmapTransform);
                const QSize fit = slide.size().scaled(besideArea.size(), Qt::KeepAspectRatio);
                p.drawImage(QRect(besideArea.topLeft(), fit), slide);
            }
            break;
        }
        case TalkLayout::FilmedScreen: {
            // The blank screen takes the first slide's size, so it is mapped like a real slide. It
            // falls back to 480x360 when there is no first slide.
            QImage blank(script.slides.value(0).size().isEmpty() ? QSize(480, 360) : script.slides.value(0).size(),
                         QImage::Format_RGB888);
            blank.fill(QColor(70, 70, 80)); // the screen with the projector showing nothing
            paintFilmed(frame, slide.isNull() ? blank : slide, t, noise);
            break;
        }
        }
        // Rows are written one by one because a QImage row may be padded past w*3 bytes.
        frame = frame.convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < h; ++y)
            ffmpeg.write(reinterpret_cast<const char*>(frame.constScanLine(y)), qint64(w) * 3);
        // Waits while more than 4 MiB is queued, so frames are not buffered faster than ffmpeg
        // takes them.
        while (ffmpeg.bytesToWrite() > (1 << 22))
            ffmpeg.waitForBytesWritten(1000);
    }
    ffmpeg.closeWriteChannel();
    // Allows up to 10 minutes for the encode to finish. The error keeps the last 800 characters of
    // ffmpeg's standard error.
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0) {
        *error = QStringLiteral("ffmpeg failed: ") + QString::fromLocal8Bit(ffmpeg.readAllStandardError()).right(800);
        return false;
    }
    return true;
}

} // namespace kalvio::testing
