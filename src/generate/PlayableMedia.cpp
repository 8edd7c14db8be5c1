/*
 * Decides whether a media file needs a browser-playable copy and how to make it.
 * ParseMediaProbeJson reads ffprobe JSON into MediaStreamInfo. PlanPlayableCopy chooses no copy, a
 * MIDI render, a remux or a transcode, and PlayableCopyArguments turns that plan into ffmpeg
 * arguments. The name functions key cache files by path, size and modification time, and
 * EncoderProgress turns ffmpeg's key=value progress output into a percentage.
 */
#include "generate/PlayableMedia.h"

#include "model/FileTypes.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include <algorithm>

namespace kalvio {

namespace {

bool oneOf(const QString& value, std::initializer_list<const char*> names)
{
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return value == QLatin1String(n); });
}

bool webReadyH264(const MediaStreamInfo& info)
{
    // An empty pixel format counts as ready, so H.264 with an unknown pix_fmt is copied; formats
    // such as yuv444p fail and force a re-encode.
    return info.videoCodec == QLatin1String("h264")
           && (info.pixelFormat.isEmpty() || oneOf(info.pixelFormat, {"yuv420p", "yuvj420p"}));
}

bool mp4Audio(const QString& codec)
{
    return oneOf(codec, {"aac", "mp3"});
}

// Containers and streams the page's browser plays as they are.
bool browserPlays(const MediaStreamInfo& info, const QString& ext)
{
    const QString& v = info.videoCodec;
    const QString& a = info.audioCodec;
    // format_name may list several names, such as "mov,mp4,m4a,3gp,3g2,mj2", so each is tested on
    // its own, and the extension must match too.
    const QStringList formats = info.formatName.split(QLatin1Char(','));
    if (formats.contains(QLatin1String("mp4")) && oneOf(ext, {"mp4", "m4a", "m4v"}))
        return (v.isEmpty() || webReadyH264(info)) && (a.isEmpty() || mp4Audio(a));
    if (formats.contains(QLatin1String("webm")) && ext == QLatin1String("webm"))
        return (v.isEmpty() || oneOf(v, {"vp8", "vp9", "av1"})) && (a.isEmpty() || oneOf(a, {"vorbis", "opus"}));
    // Past the MP4 and WebM cases, any video stream means the browser cannot play the file; the
    // remaining containers are judged as audio only.
    if (!v.isEmpty())
        return false;
    if (formats.contains(QLatin1String("ogg")))
        return oneOf(a, {"vorbis", "opus", "flac"});
    if (formats.contains(QLatin1String("mp3")))
        return a == QLatin1String("mp3");
    if (formats.contains(QLatin1String("wav")))
        return oneOf(a, {"pcm_u8", "pcm_s16le", "pcm_s24le", "pcm_s32le", "pcm_f32le"});
    if (formats.contains(QLatin1String("flac")))
        return a == QLatin1String("flac");
    return false;
}

bool isMidi(const QString& ext)
{
    return oneOf(ext, {"mid", "midi"});
}

// Extensions whose files the browser plays when nothing more is known of them.
bool browserPlaysByName(const QString& ext)
{
    return oneOf(ext, {"mp4", "m4a", "webm", "ogg", "opus", "mp3", "wav", "flac"});
}

bool audioByName(const QString& ext)
{
    return oneOf(ext, {"wma", "ra", "mpa", "mp3", "m4a", "ogg", "opus", "wav", "flac"});
}

QString hexKey(const QByteArray& data)
{
    // Uses the first 12 hex digits (48 bits) of SHA-1, short enough for a file name while still
    // telling files apart.
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().left(12));
}

QString safeBaseName(const QString& path)
{
    // Keeps at most 40 characters of the name before the last dot and turns all but ASCII letters,
    // digits, '-' and '_' into '_': "Mé dia.v2.avi" gives "M__dia_v2".
    QString base = QFileInfo(path).completeBaseName().left(40);
    for (QChar& c : base) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    return base.isEmpty() ? QStringLiteral("media") : base;
}

} // namespace

MediaStreamInfo ParseMediaProbeJson(const QByteArray& json)
{
    MediaStreamInfo info;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonObject format = doc.object().value(QLatin1String("format")).toObject();
    if (!doc.isObject() || format.isEmpty())
        return info;
    info.probed = true;
    info.formatName = format.value(QLatin1String("format_name")).toString();
    // duration is a decimal string in seconds, so "12.345" becomes 12345 ms; a missing value gives
    // 0.
    info.durationMs = static_cast<qint64>(format.value(QLatin1String("duration")).toString().toDouble() * 1000.0);
    for (const QJsonValue& v : doc.object().value(QLatin1String("streams")).toArray()) {
        const QJsonObject s = v.toObject();
        const QString type = s.value(QLatin1String("codec_type")).toString();
        // Cover art is a video stream flagged attached_pic; skipping it keeps an MP3 with artwork
        // audio-only.
        const bool coverPicture =
            s.value(QLatin1String("disposition")).toObject().value(QLatin1String("attached_pic")).toInt() == 1;
        if (type == QLatin1String("video") && !coverPicture && info.videoCodec.isEmpty()) {
            info.videoCodec = s.value(QLatin1String("codec_name")).toString();
            info.pixelFormat = s.value(QLatin1String("pix_fmt")).toString();
            info.width = s.value(QLatin1String("width")).toInt();
            info.height = s.value(QLatin1String("height")).toInt();
        } else if (type == QLatin1String("audio") && info.audioCodec.isEmpty()) {
            info.audioCodec = s.value(QLatin1String("codec_name")).toString();
        }
    }
    return info;
}

PlayableCopyPlan PlanPlayableCopy(const QString& mediaPath, const MediaStreamInfo& info)
{
    PlayableCopyPlan plan;
    const QString ext = ExtensionOf(mediaPath);

    // MIDI is rendered to M4A audio when the probe failed or found no streams; a MIDI file with
    // probed streams follows the normal rules.
    if (isMidi(ext) && (!info.probed || (info.videoCodec.isEmpty() && info.audioCodec.isEmpty()))) {
        plan.kind = PlayableCopyKind::RenderMidi;
        plan.audio = true;
        plan.suffix = QStringLiteral("m4a");
        return plan;
    }

    if (!info.probed) {
        // Nothing known of the streams: judge by the name, keep whatever streams there are.
        if (KindByExtension(mediaPath) != FileKind::Media || browserPlaysByName(ext))
            return plan;
        plan.kind = PlayableCopyKind::Transcode;
        plan.streamsKnown = false;
        plan.audio = true;
        plan.video = !audioByName(ext);
        plan.evenSize = plan.video;
        plan.suffix = plan.video ? QStringLiteral("mp4") : QStringLiteral("m4a");
        return plan;
    }

    if ((info.videoCodec.isEmpty() && info.audioCodec.isEmpty()) || browserPlays(info, ext))
        return plan;

    plan.video = !info.videoCodec.isEmpty();
    plan.audio = !info.audioCodec.isEmpty();
    if (!plan.video) {
        plan.copyAudio = mp4Audio(info.audioCodec);
        // Audio only: AAC or MP3 is copied, MP3 into .mp3 and AAC into .m4a; any other codec is
        // transcoded to AAC in .m4a.
        plan.suffix = info.audioCodec == QLatin1String("mp3") ? QStringLiteral("mp3") : QStringLiteral("m4a");
    } else {
        plan.copyVideo = webReadyH264(info);
        plan.copyAudio = plan.audio && mp4Audio(info.audioCodec);
        // Even dimensions are forced only when re-encoding, since libx264 with yuv420p needs them;
        // a width of 0 (unknown) is scaled as well.
        plan.evenSize = !plan.copyVideo && (info.width % 2 != 0 || info.height % 2 != 0 || info.width == 0);
        plan.suffix = QStringLiteral("mp4");
    }
    const bool videoDone = !plan.video || plan.copyVideo;
    const bool audioDone = !plan.audio || plan.copyAudio;
    // Remux only when every present stream can be copied. For example, H.264 yuv420p with AC-3
    // audio in MKV copies the video but transcodes the audio, so the plan is Transcode.
    plan.kind = videoDone && audioDone ? PlayableCopyKind::Remux : PlayableCopyKind::Transcode;
    return plan;
}

bool NeedsPlayableCopy(const QString& mediaPath, const MediaStreamInfo& info)
{
    return PlanPlayableCopy(mediaPath, info).needed();
}

QStringList PlayableCopyArguments(const PlayableCopyPlan& plan, const QString& input, const QString& output)
{
    // "file:" keeps a name with a colon from being read as a protocol.
    QStringList a{QStringLiteral("-hide_banner"), QStringLiteral("-nostdin"), QStringLiteral("-y"),
                  QStringLiteral("-i"), QStringLiteral("file:") + input};
    // With the streams unknown, "?" makes each map optional, so an input lacking video or audio
    // does not stop ffmpeg.
    const QString optional = plan.streamsKnown ? QString() : QStringLiteral("?");
    if (plan.video) {
        a << QStringLiteral("-map") << QStringLiteral("0:v:0") + optional;
        if (plan.copyVideo) {
            a << QStringLiteral("-c:v") << QStringLiteral("copy");
        } else {
            a << QStringLiteral("-c:v") << QStringLiteral("libx264") << QStringLiteral("-preset")
              << QStringLiteral("veryfast") << QStringLiteral("-crf") << QStringLiteral("23")
              << QStringLiteral("-pix_fmt") << QStringLiteral("yuv420p");
            if (plan.evenSize)
                a << QStringLiteral("-vf") << QStringLiteral("scale=trunc(iw/2)*2:trunc(ih/2)*2");
        }
    } else {
        a << QStringLiteral("-vn");
    }
    if (plan.audio) {
        a << QStringLiteral("-map") << QStringLiteral("0:a:0") + optional;
        if (plan.copyAudio)
            a << QStringLiteral("-c:a") << QStringLiteral("copy");
        else
            a << QStringLiteral("-c:a") << QStringLiteral("aac") << QStringLiteral("-b:a") << QStringLiteral("128k");
    } else {
        a << QStringLiteral("-an");
    }
    a << QStringLiteral("-sn") << QStringLiteral("-dn");
    if (plan.suffix == QLatin1String("mp3"))
        a << QStringLiteral("-f") << QStringLiteral("mp3");
    else
        a << QStringLiteral("-movflags") << QStringLiteral("+faststart") << QStringLiteral("-f") << QStringLiteral("mp4");
    a << QStringLiteral("file:") + output;
    return a;
}

QString PlayableCopyNamePrefix(const QString& absoluteMediaPath)
{
    return safeBaseName(absoluteMediaPath) + QLatin1Char('-') + hexKey(absoluteMediaPath.toUtf8()) + QLatin1Char('-');
}

QString PlayableCopyFileName(const QString& absoluteMediaPath, qint64 size, qint64 modifiedMs,
                             const PlayableCopyPlan& plan)
{
    // The second hash covers path, size and modification time, so editing the source gives a new
    // name and a stale copy is not reused.
    const QByteArray state = absoluteMediaPath.toUtf8() + '\n' + QByteArray::number(size) + '\n'
                             + QByteArray::number(modifiedMs);
    return PlayableCopyNamePrefix(absoluteMediaPath) + hexKey(state) + QLatin1Char('.') + plan.suffix;
}

QString DefaultPlayableCacheFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Kalvio/media");
}

void EncoderProgress::feed(const QByteArray& chunk)
{
    m_pending.append(chunk);
    qsizetype nl;
    // Only complete lines are consumed; a partial line waits in m_pending until a later chunk ends
    // it.
    while ((nl = m_pending.indexOf('\n')) >= 0) {
        takeLine(m_pending.left(nl).trimmed());
        m_pending.remove(0, nl + 1);
    }
}

void EncoderProgress::takeLine(const QByteArray& line)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0)
        return;
    const QByteArray key = line.left(eq);
    const QByteArray value = line.mid(eq + 1);
    if (key == "out_time_us" || key == "out_time_ms") {
        // Both carry microseconds; "N/A" before the first frame.
        bool ok = false;
        // toLongLong fails on "N/A" and keeps the last good time; out_time_us=5000000 gives 5000
        // ms.
        const qint64 us = value.toLongLong(&ok);
        if (ok && us >= 0)
            m_outTimeMs = us / 1000;
    } else if (key == "progress" && value == "end") {
        m_ended = true;
    }
}

int EncoderProgress::percentOf(qint64 durationMs) const
{
    if (m_ended)
        return 100;
    if (durationMs <= 0)
        return 0;
    // Capped at 99 until progress=end arrives, so 100 means the encoder reported it finished;
    // 30000 ms of 60000 gives 50.
    return static_cast<int>(std::clamp<qint64>(m_outTimeMs * 100 / durationMs, 0, 99));
}

} // namespace kalvio
