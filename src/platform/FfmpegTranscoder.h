#pragma once

#include "generate/MediaDuration.h"
#include "generate/PlayableMedia.h"
#include "util/Task.h"

#include <QMutex>
#include <QString>
#include <QHash>
#include <functional>
#include <memory>

namespace kalvio {

// The programs the copies are made with; plain names are looked up on the PATH.
struct MediaTools {
    QString ffmpeg = QStringLiteral("ffmpeg");
    QString ffprobe = QStringLiteral("ffprobe");
    QString timidity = QStringLiteral("timidity");
};

// Probes a media file with ffprobe (at most 20 s). An info with `probed` false when ffprobe is
// missing, fails or cannot read the file.
MediaStreamInfo ProbeMedia(const MediaTools& tools, const QString& path);

// The folder the media facts are kept in: "facts" in the folder of the playable copies.
QString DefaultMediaFactsFolder();

// ProbeMedia once per state of a file: what the probe of this path, size and modification time
// found is kept in `factsFolder` (a small file each), so the window, the preview and every command
// probe a media file once, not at each use. A changed file is probed again and its old facts go;
// a failed probe is not kept (the file or ffprobe may be mended). Facts that cannot be kept (a
// folder without room) only cost the next probe.
MediaStreamInfo ProbeMediaFacts(const MediaTools& tools, const QString& path,
                                const QString& factsFolder = DefaultMediaFactsFolder());

// The media length read from the file itself (its kept facts), for runs without a player (the
// command line).
class ProbedMediaDuration : public MediaDurationSource {
public:
    ProbedMediaDuration(const QString& mediaFile, MediaTools tools = {},
                        const QString& factsFolder = DefaultMediaFactsFolder());
    qint32 GetMediaDuration() const override { return m_ms; }

private:
    qint32 m_ms = 0;
};

// Makes one browser-playable copy with ffmpeg (MIDI first rendered by timidity). The copy is
// written under a scratch name in the target's folder and renamed to `target` only when it is
// complete; a failed or cancelled run leaves nothing behind. Progress comes from ffmpeg's
// "-progress" report. Fails with a message the author can act on (missing program, unreadable
// media, no room for the copy).
class PlayableCopyTask : public Task {
public:
    PlayableCopyTask(MediaTools tools, QString source, PlayableCopyPlan plan, qint64 durationMs, QString target);

    QString title() const override;
    TaskResult run(TaskContext& context) override;

    QString source() const { return m_source; }
    QString target() const { return m_target; }

    // Called on the task's thread with the result, before run() returns.
    void setFinishedHandler(std::function<void(const TaskResult&)> handler) { m_finished = std::move(handler); }

private:
    TaskResult makeCopy(TaskContext& context);
    // Runs one program to its end, mapping its -progress report (when it gives one) onto
    // fromPercent..toPercent. Cancel kills it.
    TaskResult runProgram(TaskContext& context, const QString& program, const QStringList& arguments,
                          qint64 durationMs, int fromPercent, int toPercent);
    QString failureText(const QString& detail) const;

    MediaTools m_tools;
    QString m_source;
    PlayableCopyPlan m_plan;
    qint64 m_durationMs;
    QString m_target;
    std::function<void(const TaskResult&)> m_finished;
};

// The cache of browser-playable copies, keyed by each media file's path, size and modification
// time. Tells whether a file needs a copy, hands out the task that makes it, and remembers copies
// that could not be made so the author is told only once. Used from one thread (the tasks it hands
// out may run on another).
class PlayableMediaCopies {
public:
    explicit PlayableMediaCopies(QString cacheFolder = DefaultPlayableCacheFolder(), MediaTools tools = {});

    struct Lookup {
        enum class State {
            NotNeeded, // the browser plays the file itself (or there is no such media file)
            Ready,     // the copy is in the cache: `copyPath`
            Needed,    // run copyTask() to make `copyPath`
            Failed,    // making the copy failed before; `message` was reported then
        };
        State state = State::NotNeeded;
        QString mediaFile;
        QString copyPath;
        QString message;
        PlayableCopyPlan plan;
        MediaStreamInfo info;
    };

    // Probes the file the first time this state of it is looked up (a fraction of a second);
    // later lookups of the same path, size and modification time answer from memory.
    Lookup lookup(const QString& mediaFile) const;

    // The task making the copy of a Needed lookup (nullptr for the other states). When it fails,
    // later lookups of the same file answer Failed, so the failure is reported once.
    std::shared_ptr<PlayableCopyTask> copyTask(const Lookup& lookup);

    // The copy to play for the file: the cached copy, or "" when there is none (yet).
    QString playableFile(const QString& mediaFile) const;

    QString cacheFolder() const { return m_cacheFolder; }

private:
    struct Failures {
        QMutex mutex;
        QHash<QString, QString> byCopyPath;
    };
    struct Probe {
        MediaStreamInfo info;
        PlayableCopyPlan plan;
    };

    QString m_cacheFolder;
    MediaTools m_tools;
    std::shared_ptr<Failures> m_failures;
    mutable QHash<QString, Probe> m_probes; // by path, size and modification time
};

} // namespace kalvio
