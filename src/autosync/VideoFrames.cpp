/*
 * Reads media through the ffprobe and ffmpeg programs found on the path. probeVideo takes the
 * duration and the size of the first real picture stream from ffprobe's JSON. sampleFrames asks
 * ffmpeg for that stream as raw grey frames of sampledSize at the sampling rate. It cuts the piped
 * bytes into frames and hands each to the sink with its time. The same sampledSize sets both the
 * ffmpeg scale and the frame length used to cut the bytes, so the two agree. The sink returning
 * false kills ffmpeg and stops.
 */
#include "autosync/VideoFrames.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

namespace kalvio {

namespace {

// Keeps error text short: over 600 characters, only the last 600 remain, after "...".
QString tail(const QByteArray& text)
{
    const QString all = QString::fromLocal8Bit(text).trimmed();
    return all.size() > 600 ? QStringLiteral("...") + all.right(600) : all;
}

} // namespace

VideoProbe probeVideo(const QString& path)
{
    VideoProbe probe;
    const QString ffprobe = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    if (ffprobe.isEmpty()) {
        probe.error = QStringLiteral("ffprobe (part of ffmpeg) is not installed.");
        return probe;
    }
    QProcess p;
    p.start(ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                      QStringLiteral("stream=codec_type,width,height:stream_disposition=attached_pic:format=duration"),
                      QStringLiteral("-of"), QStringLiteral("json"), QStringLiteral("--"), path});
    // Up to 30 s to start and 2 minutes to finish; on timeout the process is killed and waited for
    // before the error is returned.
    if (!p.waitForStarted(30000) || !p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        probe.error = QStringLiteral("ffprobe did not finish reading the media.");
        return probe;
    }
    const QByteArray out = p.readAllStandardOutput();
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    // Output that is not a JSON object parses to an empty one and counts as unreadable.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || root.isEmpty()) {
        probe.error = QStringLiteral("The media cannot be read: %1").arg(tail(p.readAllStandardError()));
        return probe;
    }
    probe.readable = true;
    // ffprobe gives the duration as a string. A missing one reads as 0, and negatives are clamped
    // to 0.
    probe.seconds = std::max(0.0, root.value(QStringLiteral("format")).toObject().value(QStringLiteral("duration"))
                                      .toString().toDouble());
    for (const QJsonValue& v : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = v.toObject();
        // Streams marked attached_pic are cover pictures, so audio with cover art still counts as
        // having no picture.
        const bool cover = s.value(QStringLiteral("disposition")).toObject().value(QStringLiteral("attached_pic")).toInt() != 0;
        if (s.value(QStringLiteral("codec_type")).toString() != QLatin1String("video") || cover)
            continue;
        const int w = s.value(QStringLiteral("width")).toInt();
        const int h = s.value(QStringLiteral("height")).toInt();
        if (w > 0 && h > 0) {
            probe.hasPicture = true;
            probe.width = w;
            probe.height = h;
            break;
        }
    }
    if (!probe.hasPicture)
        probe.error = QStringLiteral("The media has no picture (it is audio only): slides cannot be found in it.");
    return probe;
}

cv::Size sampledSize(const VideoProbe& probe, const FrameSampling& sampling)
{
    // Width is rounded down to even, at least 16. Height follows the probed shape (16:9 when
    // unknown), also even and at least 16: width 641 of a 1920x1080 video gives 640x360.
    const int w = std::max(16, sampling.width / 2 * 2);
    const double shape = probe.width > 0 ? double(probe.height) / probe.width : 9.0 / 16.0;
    const int h = std::max(16, int(std::lround(w * shape / 2.0)) * 2);
    return {w, h};
}

SamplingResult sampleFrames(const QString& path, const VideoProbe& probe, const FrameSampling& sampling,
                            const FrameSink& sink)
{
    SamplingResult result;
    const QString ffmpeg = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    if (ffmpeg.isEmpty()) {
        result.error = QStringLiteral("ffmpeg is not installed.");
        return result;
    }
    const cv::Size size = sampledSize(probe, sampling);
    // Only the first picture stream is decoded: no sound, no subtitles. The rate filter drops the
    // frames between samples before they are scaled.
    const QString filter = QStringLiteral("fps=%1,scale=%2:%3:flags=area,format=gray")
                               .arg(sampling.perSecond, 0, 'f', 3).arg(size.width).arg(size.height);
    QProcess p;
    p.start(ffmpeg, {QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), path,
                     QStringLiteral("-map"), QStringLiteral("0:v:0"), QStringLiteral("-an"), QStringLiteral("-sn"),
                     QStringLiteral("-dn"), QStringLiteral("-vf"), filter, QStringLiteral("-f"), QStringLiteral("rawvideo"),
                     QStringLiteral("-pix_fmt"), QStringLiteral("gray"), QStringLiteral("pipe:1")});
    if (!p.waitForStarted(30000)) {
        result.error = QStringLiteral("ffmpeg could not be started.");
        return result;
    }
    // Grey output is one byte per pixel, so a 640x360 frame is 230400 bytes.
    const qsizetype frameBytes = qsizetype(size.width) * size.height;
    QByteArray buffer;
    QByteArray errors;
    bool more = true;
    while (more) {
        // The state is checked before reading, so one last pass after ffmpeg ends still drains its
        // remaining output.
        more = p.state() != QProcess::NotRunning;
        if (more)
            p.waitForReadyRead(200);
        buffer.append(p.readAllStandardOutput());
        errors.append(p.readAllStandardError());
        // Error text is capped: past 16384 bytes only the last 8192 are kept.
        if (errors.size() > 16384)
            errors = errors.right(8192);
        qsizetype used = 0;
        while (buffer.size() - used >= frameBytes) {
            // The matrix points into buffer without copying, and that memory moves once the used
            // bytes are removed, so a sink that keeps a frame must copy it.
            const cv::Mat grey(size.height, size.width, CV_8UC1, buffer.data() + used);
            // A frame's time is its index over the rate: at 2 per second, frame 5 is at 2.5 s.
            const double at = result.frames / sampling.perSecond;
            used += frameBytes;
            ++result.frames;
            if (!sink(at, grey)) {
                result.stopped = true;
                p.kill();
                p.waitForFinished();
                return result;
            }
        }
        // A partial frame left at the end stays in the buffer for the next read.
        buffer.remove(0, used);
    }
    p.waitForFinished();
    errors.append(p.readAllStandardError());
    // An error is reported only when no frame came out; frames delivered before a failed exit
    // stand without one.
    if ((p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) && result.frames == 0)
        result.error = QStringLiteral("The video cannot be decoded: %1").arg(tail(errors));
    else if (result.frames == 0)
        result.error = QStringLiteral("The video cannot be decoded: no picture came out of it.");
    return result;
}

} // namespace kalvio
