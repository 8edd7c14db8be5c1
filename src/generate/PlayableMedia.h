#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kalvio {

// What a probe of a media file found: the container and the first video and audio stream.
struct MediaStreamInfo {
    bool probed = false;     // false when the file could not be probed
    QString formatName;      // the demuxer's names, e.g. "asf" or "mov,mp4,m4a,3gp,3g2,mj2"
    QString videoCodec;      // "" without video (cover pictures of audio files do not count)
    QString pixelFormat;
    int width = 0;
    int height = 0;
    QString audioCodec;      // "" without audio
    qint64 durationMs = 0;   // 0 when unknown
};

// Reads the JSON a probe prints (-show_format -show_streams -of json). Unreadable text gives an
// info with `probed` false.
MediaStreamInfo ParseMediaProbeJson(const QByteArray& json);

// How a browser-playable copy is made.
enum class PlayableCopyKind {
    NotNeeded,   // browsers play the file as it is (or it is no media file)
    Remux,       // the streams are web-ready; only the container changes
    Transcode,   // at least one stream is re-encoded (H.264 video, AAC audio)
    RenderMidi,  // MIDI is rendered to sound first, then encoded as AAC
};

struct PlayableCopyPlan {
    PlayableCopyKind kind = PlayableCopyKind::NotNeeded;
    bool video = false;      // the copy has a video stream
    bool audio = false;      // the copy has an audio stream
    bool copyVideo = false;  // the video stream is taken over as it is
    bool copyAudio = false;  // the audio stream is taken over as it is
    bool streamsKnown = true; // false when the plan comes from the file name alone
    bool evenSize = false;   // the picture is scaled to an even width and height (H.264 needs it)
    QString suffix;          // of the copy: "mp4", "m4a" or "mp3"

    bool needed() const { return kind != PlayableCopyKind::NotNeeded; }
};

// Decides whether the media file needs a browser-playable copy and how to make it: from the probe
// when it succeeded, otherwise from the file's extension in the file-type registry. Browsers play
// MP4 (H.264, AAC/MP3), WebM (VP8/VP9/AV1, Vorbis/Opus), Ogg audio, MP3, WAV (PCM) and FLAC.
// Cannot fail: a file that is no media (by name) needs nothing.
PlayableCopyPlan PlanPlayableCopy(const QString& mediaPath, const MediaStreamInfo& info);

// Whether the media file needs a copy (PlanPlayableCopy(...).needed()). Cannot fail.
bool NeedsPlayableCopy(const QString& mediaPath, const MediaStreamInfo& info);

// The encoder's arguments for a copy: input, stream choice, codecs and container, without any
// progress reporting. The same settings make the copy whoever runs them. Both paths are taken as
// plain files (absolute paths expected). Cannot fail.
QStringList PlayableCopyArguments(const PlayableCopyPlan& plan, const QString& input, const QString& output);

// The file name of a copy in the cache: the media's name, a key of its path and a key of its
// path, size and modification time, so a changed file gets a new copy. Cannot fail.
QString PlayableCopyFileName(const QString& absoluteMediaPath, qint64 size, qint64 modifiedMs,
                             const PlayableCopyPlan& plan);

// The beginning every copy name of one media path shares (to clear out stale copies).
QString PlayableCopyNamePrefix(const QString& absoluteMediaPath);

// The user's cache folder for copies: $XDG_CACHE_HOME/Kalvio/media (~/.cache/Kalvio/media); the
// folder is made when the first copy is written.
QString DefaultPlayableCacheFolder();

// Reads the encoder's "-progress" report as it arrives: the time written so far, and its end.
class EncoderProgress {
public:
    // Takes the next chunk of the report (lines "key=value").
    void feed(const QByteArray& chunk);
    qint64 outTimeMs() const { return m_outTimeMs; }
    bool ended() const { return m_ended; }
    // 0..100 of a media of `durationMs`; 0 when the length is unknown.
    int percentOf(qint64 durationMs) const;

private:
    void takeLine(const QByteArray& line);
    QByteArray m_pending;
    qint64 m_outTimeMs = 0;
    bool m_ended = false;
};

} // namespace kalvio
