/*
 * Decodes a media file's first sound stream into a live peak meter through an ffmpeg child
 * process. The returned decoder finds ffmpeg and starts it writing mono 16-bit WAV to its output,
 * with errors going to a temporary file. It then reads in slices of up to 200 ms. Bytes are
 * gathered until ParseWavStart finds where the samples begin; after that each chunk goes straight
 * to the meter. Cancels, the timeout and an unreadable header stop the child; once the output
 * ends, the exit status and the error file's last line decide the result.
 */
#include "platform/FfmpegWaveformDecoder.h"

#include "platform/ChildProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QtEndian>

namespace kalvio {

namespace {

// Decoding the sound of a long talk takes seconds; only a stuck ffmpeg takes this long.
constexpr int kDecodeTimeoutMs = 30 * 60 * 1000;
// After its output has closed, ffmpeg is only closing its files.
constexpr int kExitTimeoutMs = 10000;
// How often a wait for output looks for a cancel, and how much it takes at once.
constexpr int kSliceMs = 200;
// Each read takes at most 1 MiB (1 << 20 bytes) of output.
constexpr qsizetype kReadBytes = 1 << 20;
// A WAV header that has not reached its samples within this many bytes is not one.
constexpr qsizetype kLongestHeader = 64 * 1024;

// Both readers assume the bytes they read are present; ParseWavStart checks the head's length
// before every call.
quint32 le32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 le16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

QString lastLine(const QByteArray& text)
{
    // The last non-empty line of ffmpeg's errors serves as the failure reason; empty input gives
    // an empty string.
    const QList<QByteArray> lines = text.trimmed().split('\n');
    return lines.isEmpty() ? QString() : QString::fromLocal8Bit(lines.last().trimmed());
}

} // namespace

std::optional<WavStart> ParseWavStart(const QByteArray& head)
{
    // Fewer than 12 bytes cannot yet hold the RIFF and WAVE tags, so the caller is asked for more.
    if (head.size() < 12)
        return std::nullopt;
    // A stream that does not start as RIFF/WAVE cannot become one with more bytes, so it gets the
    // zero rate at once rather than a wait.
    if (!head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return WavStart{};
    WavStart start;
    qsizetype at = 12;
    // Walks chunk by chunk: each has a 4-byte id and a 4-byte little-endian size, then its body.
    // The data chunk's own size is never read, since a pipe writer cannot fill it in.
    for (;;) {
        if (at > kLongestHeader)
            return WavStart{};
        if (head.size() < at + 8)
            return std::nullopt;
        const QByteArray id = head.mid(at, 4);
        const quint32 size = le32(head, at + 4);
        if (id == "data") {
            // Reaching data before a usable fmt chunk leaves the rate at 0, which marks the stream
            // unreadable.
            if (start.sampleRate <= 0)
                return WavStart{};
            start.dataOffset = at + 8;
            return start;
        }
        // A chunk claiming more than the header limit ends the walk here, before the size is added
        // to the offset.
        if (size > quint32(kLongestHeader))
            return WavStart{};
        if (id == "fmt ") {
            if (head.size() < at + 8 + 16)
                return std::nullopt;
            const quint16 format = le16(head, at + 8);
            const quint16 channels = le16(head, at + 10);
            const quint32 rate = le32(head, at + 12);
            const quint16 bits = le16(head, at + 22);
            // PCM, or the extensible form whose sub-format is PCM
            if ((format != 1 && format != 0xFFFE) || channels != 1 || bits != 16 || rate == 0 || rate > 1000000)
                return WavStart{};
            start.sampleRate = int(rate);
        }
        // Chunk bodies are padded to an even length. Example: a 16-byte fmt chunk at 12 moves the
        // walk to 12 + 8 + 16 = 36; a 17-byte chunk would add one pad byte and land at 38.
        at += 8 + qsizetype(size) + (size & 1);
    }
}

WaveformController::Decoder FfmpegWaveformDecoder(MediaTools tools)
{
    return [tools](const QString& media, PeakMeter& meter, TaskContext& context) -> TaskResult {
        // An absolute path is used as given; anything else goes through the PATH lookup, whose
        // empty answer means ffmpeg is missing.
        const QString ffmpeg = QFileInfo(tools.ffmpeg).isAbsolute() ? tools.ffmpeg
                                                                      : QStandardPaths::findExecutable(tools.ffmpeg);
        if (ffmpeg.isEmpty())
            return TaskResult::failure(QStringLiteral("The waveform needs ffmpeg, which was not found."));
        // The error file is read only at the end for the failure reason; as a QTemporaryFile it is
        // removed when the decoder returns.
        QTemporaryFile errors(QDir::tempPath() + QStringLiteral("/kalvio-waveform-XXXXXX.log"));
        if (!errors.open())
            return TaskResult::failure(QStringLiteral("No scratch file could be made: %1").arg(errors.errorString()));
        // "-map 0:a:0" takes the first sound stream only and fails on media without one; "file:"
        // keeps a name that looks like a protocol or an option a file name.
        const QStringList arguments = {
            QStringLiteral("-nostdin"), QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"),
            QStringLiteral("file:") + media, QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-vn"),
            QStringLiteral("-sn"), QStringLiteral("-dn"), QStringLiteral("-map_metadata"), QStringLiteral("-1"),
            QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"),
            QStringLiteral("-f"), QStringLiteral("wav"), QStringLiteral("-")};
        ChildProcess process;
        ChildProcess::Options options;
        options.talk = true;
        options.errorFile = errors.fileName();
        QString why;
        if (!process.start(ffmpeg, arguments, options, &why))
            return TaskResult::failure(QStringLiteral("ffmpeg could not be started: %1").arg(why));
        process.closeInput();
        const auto cancelled = [&context] { return context.cancelRequested(); };
        const auto failedBecause = [&](const QString& reason) {
            process.kill();
            return TaskResult::failure(QStringLiteral("The sound of %1 could not be read: %2")
                                           .arg(QFileInfo(media).fileName(), reason));
        };

        QByteArray head;
        QByteArray chunk;
        bool started = false;
        QElapsedTimer clock;
        clock.start();
        for (;;) {
            // Each read waits at most one slice while checking for a cancel, so a cancel is
            // noticed within about 200 ms even while ffmpeg writes nothing.
            const ChildProcess::Wait got = process.read(chunk, kReadBytes, kSliceMs, cancelled);
            if (got == ChildProcess::Wait::Ended)
                break;
            if (got == ChildProcess::Wait::Cancelled) {
                process.kill();
                return TaskResult::cancel();
            }
            // The 30-minute limit counts the whole decode from the first read, not the time since
            // the last output.
            if (clock.elapsed() > kDecodeTimeoutMs)
                return failedBecause(QStringLiteral("ffmpeg did not finish."));
            // Any other wait result means no bytes came in this slice.
            if (got != ChildProcess::Wait::Done)
                continue;
            if (started) {
                meter.add(chunk.constData(), chunk.size());
                continue;
            }
            // Until the header is parsed, chunks pile up in head, and each new chunk reparses it
            // from the start.
            head += chunk;
            const std::optional<WavStart> wav = ParseWavStart(head);
            if (!wav)
                continue; // more of the header to come
            if (wav->sampleRate <= 0)
                return failedBecause(QStringLiteral("ffmpeg wrote it in a form the waveform cannot read."));
            started = true;
            meter.start(wav->sampleRate);
            // Samples that arrived together with the header are passed on at once, then head is
            // emptied because it is no longer needed.
            meter.add(head.constData() + wav->dataOffset, head.size() - wav->dataOffset);
            head.clear();
        }
        int status = -1;
        // After the output has closed, ffmpeg gets 10 s to exit; a stream that ended before any
        // samples began still fails below.
        const ChildProcess::Wait ended = process.waitForExit(kExitTimeoutMs, cancelled, &status);
        if (ended == ChildProcess::Wait::Cancelled) {
            process.kill();
            return TaskResult::cancel();
        }
        if (ended != ChildProcess::Wait::Done || status != 0 || !started) {
            const QString said = lastLine(errors.readAll());
            return failedBecause(said.isEmpty() ? QStringLiteral("ffmpeg ended with status %1.").arg(status) : said);
        }
        return TaskResult::success();
    };
}

} // namespace kalvio
