#include "platform/FfmpegWaveformDecoder.h"

#include "platform/ChildProcess.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace kalvio {

namespace {

// Decoding the sound of a long talk takes seconds; only a stuck ffmpeg takes this long.
constexpr int kDecodeTimeoutMs = 30 * 60 * 1000;

} // namespace

WaveformController::Decoder FfmpegWaveformDecoder(MediaTools tools)
{
    return [tools](const QString& media, const QString& pcmFile, TaskContext& context) -> TaskResult {
        const QString ffmpeg = QFileInfo(tools.ffmpeg).isAbsolute() ? tools.ffmpeg
                                                                      : QStandardPaths::findExecutable(tools.ffmpeg);
        if (ffmpeg.isEmpty())
            return TaskResult::failure(QStringLiteral("The waveform needs ffmpeg, which was not found."));
        // "-map 0:a:0" takes the first sound stream only and fails on media without one; "file:"
        // keeps a name that looks like a protocol or an option a file name.
        const QStringList arguments = {
            QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
            QStringLiteral("-i"), QStringLiteral("file:") + media, QStringLiteral("-map"), QStringLiteral("0:a:0"),
            QStringLiteral("-vn"), QStringLiteral("-sn"), QStringLiteral("-dn"), QStringLiteral("-ac"), QStringLiteral("1"),
            QStringLiteral("-ar"), QString::number(WaveformController::kSampleRate), QStringLiteral("-f"),
            QStringLiteral("s16le"), QStringLiteral("file:") + pcmFile};
        QString why;
        bool cancelled = false;
        if (RunProgram(ffmpeg, arguments, kDecodeTimeoutMs, [&context] { return context.cancelRequested(); }, &why,
                       &cancelled))
            return TaskResult::success();
        if (cancelled)
            return TaskResult::cancel();
        return TaskResult::failure(QStringLiteral("The sound of %1 could not be read: %2")
                                       .arg(QFileInfo(media).fileName(), why));
    };
}

} // namespace kalvio
