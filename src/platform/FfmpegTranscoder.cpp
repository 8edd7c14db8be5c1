/*
 * Runs the external media programs behind the preview's browser-playable copies. ProbeMedia asks
 * ffprobe for stream facts as JSON. PlayableMediaCopies::lookup keys each file by path, size and
 * modification time, keeps the probe and plan in memory, and reports whether a copy is ready,
 * needed or failed before. copyTask hands out a PlayableCopyTask whose finished handler records
 * failures in the shared Failures table. The task checks its tools, renders MIDI through timidity
 * when planned, encodes with ffmpeg into a scratch file, renames it into place and removes other
 * copies of the same source.
 */
#include "platform/FfmpegTranscoder.h"

#include "generate/GeneratedFile.h"
#include "util/FileSystemNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kalvio {

Q_LOGGING_CATEGORY(lcWebMedia, "kalvio.webmedia")

namespace {

// ffprobe gets 20 s to finish; past that it is killed and the probe counts as failed.
constexpr int kProbeTimeoutMs = 20000;
constexpr int kPollMs = 100;
// Only the last 4096 bytes of a program's error output are kept, which bounds memory for chatty
// runs; the failure message is taken from their last lines.
constexpr qsizetype kErrorTail = 4096;

// A program given with a slash is taken as a path and must be executable; a plain name must be
// found on the PATH.
bool programAvailable(const QString& program)
{
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// The sound font setting of the MIDI renderer: the General MIDI set Debian installs, when present.
QStringList midiConfigArguments()
{
    // The first configuration file that exists wins; with neither, timidity runs without -c and
    // uses its own setting.
    for (const char* cfg : {"/etc/timidity/fluidr3_gm.cfg", "/etc/timidity/freepats.cfg"}) {
        if (QFileInfo::exists(QString::fromLatin1(cfg)))
            return {QStringLiteral("-c"), QString::fromLatin1(cfg)};
    }
    return {};
}

// The scratch file sits in the target's folder, hidden by a leading dot, with a random hex suffix
// so two runs for the same target never share a file. Example: target /c/abc.mp4 with extra ".wav"
// gives /c/.abc.mp4.wav.part followed by hex digits. Sharing the folder keeps the final rename on
// one file system.
QString scratchNameFor(const QString& target, const QString& extra)
{
    const QFileInfo info(target);
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + extra + QStringLiteral(".part")
           + QString::number(QRandomGenerator::global()->generate(), 16);
}

// Keeps at most the last three non-empty lines, decoded in the local 8-bit encoding, so a failure
// message stays short.
QString lastLines(const QByteArray& text)
{
    QStringList lines = QString::fromLocal8Bit(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    while (lines.size() > 3)
        lines.removeFirst();
    return lines.join(QLatin1Char('\n')).trimmed();
}

// Copies of the same media made from an earlier state of the file.
void removeStaleCopies(const QString& target, const QString& mediaFile)
{
    const QFileInfo info(target);
    // Every copy of this source shares the prefix built from its absolute path, so each other file
    // matching it belongs to the same source; the target itself is kept, and failed removals are
    // ignored.
    const QString prefix = PlayableCopyNamePrefix(QFileInfo(mediaFile).absoluteFilePath());
    const QStringList names = QDir(info.absolutePath()).entryList({prefix + QLatin1Char('*')}, QDir::Files);
    for (const QString& name : names) {
        if (name != info.fileName())
            QFile::remove(info.absolutePath() + QLatin1Char('/') + name);
    }
}

} // namespace

MediaStreamInfo ProbeMedia(const MediaTools& tools, const QString& path)
{
    QProcess probe;
    // Any failure below returns a default info instead of partial facts; only a clean exit with
    // status 0 reaches ParseMediaProbeJson.
    probe.start(tools.ffprobe, {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                                QStringLiteral("-show_streams"), QStringLiteral("-of"), QStringLiteral("json"),
                                // A name that is no text reaches ffprobe through a link with a text name.
                                QStringLiteral("file:") + QFileInfo(openableFileName(path)).absoluteFilePath()});
    if (!probe.waitForStarted()) {
        qCWarning(lcWebMedia) << "Cannot start" << tools.ffprobe;
        return {};
    }
    // A probe that overruns the timeout is killed and then waited for, so no ffprobe process
    // outlives the call.
    if (!probe.waitForFinished(kProbeTimeoutMs)) {
        probe.kill();
        probe.waitForFinished();
        return {};
    }
    if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return {};
    return ParseMediaProbeJson(probe.readAllStandardOutput());
}

ProbedMediaDuration::ProbedMediaDuration(const QString& mediaFile, MediaTools tools, const QString& factsFolder)
{
    // A path that is not a plain file leaves the duration at 0 without running ffprobe.
    if (!isPlainFile(mediaFile))
        return;
    const MediaStreamInfo info = ProbeMediaFacts(tools, mediaFile, factsFolder);
    // The duration is clamped to 0..INT32_MAX ms because the interface reports 32 bits: a negative
    // duration becomes 0, and about 24.8 days is the longest that can be reported.
    m_ms = static_cast<qint32>(std::clamp<qint64>(info.durationMs, 0, INT32_MAX));
}

PlayableCopyTask::PlayableCopyTask(MediaTools tools, QString source, PlayableCopyPlan plan, qint64 durationMs,
                                   QString target)
    : m_tools(std::move(tools))
    , m_source(std::move(source))
    , m_plan(std::move(plan))
    , m_durationMs(durationMs)
    , m_target(std::move(target))
{
}

QString PlayableCopyTask::title() const
{
    return QStringLiteral("Preparing the media for web browsers");
}

QString PlayableCopyTask::failureText(const QString& detail) const
{
    return QStringLiteral("Kalvio could not make a copy of \"%1\" that web browsers can play. %2")
        .arg(QFileInfo(m_source).fileName(), detail);
}

// The finished handler runs here on the task's own thread, after a failure has been logged and
// before the result is returned.
TaskResult PlayableCopyTask::run(TaskContext& context)
{
    TaskResult result = makeCopy(context);
    if (result.failed())
        qCWarning(lcWebMedia) << "No playable copy of" << m_source << result.message;
    if (m_finished)
        m_finished(result);
    return result;
}

TaskResult PlayableCopyTask::makeCopy(TaskContext& context)
{
    if (!QFileInfo(m_source).isFile())
        return TaskResult::failure(failureText(QStringLiteral("The file does not exist.")));
    if (!programAvailable(m_tools.ffmpeg))
        return TaskResult::failure(failureText(
            QStringLiteral("The program ffmpeg is not installed (Debian package \"ffmpeg\").")));
    // Only a RenderMidi plan goes through timidity first, so timidity is checked only for that
    // kind.
    const bool midi = m_plan.kind == PlayableCopyKind::RenderMidi;
    if (midi && !programAvailable(m_tools.timidity))
        return TaskResult::failure(failureText(QStringLiteral(
            "MIDI is turned into sound by the program timidity, which is not installed (Debian packages "
            "\"timidity\" and \"freepats\").")));

    const QString folder = QFileInfo(m_target).absolutePath();
    if (!QDir().mkpath(folder))
        return TaskResult::failure(failureText(QStringLiteral("The folder %1 cannot be created.").arg(folder)));

    // The copy is written under the scratch name so the target name appears only when the copy is
    // complete.
    const QString scratch = scratchNameFor(m_target, QString());
    QString input = QFileInfo(m_source).absoluteFilePath();
    qint64 duration = m_durationMs;
    QString wave;
    // cleanUp captures wave by reference, so it also removes the wave file named later in the MIDI
    // branch; with no MIDI, wave stays empty and only the scratch file goes.
    auto cleanUp = [&] {
        QFile::remove(scratch);
        if (!wave.isEmpty())
            QFile::remove(wave);
    };

    context.progress(0, QFileInfo(m_source).fileName());
    int encodeFrom = 0;
    if (midi) {
        wave = scratchNameFor(m_target, QStringLiteral(".wav"));
        const QStringList args = midiConfigArguments()
                                 + QStringList{QStringLiteral("-Ow"), QStringLiteral("-o"), wave, input};
        // Rendering is given the 0..30 percent part of the bar and encoding the rest, which is why
        // encodeFrom becomes 30 after it.
        const TaskResult rendered = runProgram(context, m_tools.timidity, args, 0, 0, 30);
        // A rendering that exits cleanly but leaves no wave file, or one of 44 bytes or less,
        // still counts as giving no sound.
        if (!rendered.succeeded() || !QFileInfo(wave).isFile() || QFileInfo(wave).size() <= 44) {
            cleanUp();
            // A cancel is passed on unchanged so the caller sees a cancel, not a failure.
            if (rendered.cancelled())
                return rendered;
            return TaskResult::failure(failureText(
                rendered.failed() ? rendered.message : QStringLiteral("The MIDI file gave no sound.")));
        }
        input = wave;
        // Encoding progress is measured against the duration ffprobe reads from the rendered wave
        // file, not the one given for the MIDI source.
        duration = ProbeMedia(m_tools, wave).durationMs;
        encodeFrom = 30;
    }

    // -progress pipe:1 makes ffmpeg write key=value progress lines to standard output, which
    // EncoderProgress reads; -nostats and -loglevel error keep standard error to the errors used
    // in the failure message.
    QStringList args{QStringLiteral("-progress"), QStringLiteral("pipe:1"), QStringLiteral("-nostats"),
                     QStringLiteral("-loglevel"), QStringLiteral("error")};
    args += PlayableCopyArguments(m_plan, input, scratch);
    const TaskResult encoded = runProgram(context, m_tools.ffmpeg, args, duration, encodeFrom, 100);
    if (!encoded.succeeded()) {
        cleanUp();
        if (encoded.cancelled())
            return encoded;
        return TaskResult::failure(failureText(encoded.message));
    }
    // A missing or empty scratch file is a failure even when ffmpeg exited with status 0.
    if (QFileInfo(scratch).size() <= 0) {
        cleanUp();
        return TaskResult::failure(failureText(QStringLiteral("ffmpeg wrote no data.")));
    }
    // On POSIX, std::rename replaces an existing target in one step, so a reader sees either no
    // copy or a complete one; errno is read before cleanUp can change it.
    if (std::rename(QFile::encodeName(scratch).constData(), QFile::encodeName(m_target).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        cleanUp();
        return TaskResult::failure(failureText(QStringLiteral("It cannot be stored in %1: %2").arg(folder, reason)));
    }
    // Other copies of the source are removed only after the new copy is in place.
    if (!wave.isEmpty())
        QFile::remove(wave);
    removeStaleCopies(m_target, m_source);
    context.progress(100);
    return TaskResult::success();
}

TaskResult PlayableCopyTask::runProgram(TaskContext& context, const QString& program, const QStringList& arguments,
                                        qint64 durationMs, int fromPercent, int toPercent)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // Standard input is the null device, so a program that would read input gets end of file
    // instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted())
        return TaskResult::failure(QStringLiteral("The program %1 could not be started.").arg(program));

    EncoderProgress report;
    QByteArray errors;
    // drain passes new output to EncoderProgress, keeps the tail of the errors, and maps the
    // report's percent into fromPercent..toPercent. Example: from 30 to 100 with 50 percent done
    // gives 30 + 50 * 70 / 100 = 65.
    auto drain = [&] {
        report.feed(process.readAllStandardOutput());
        errors.append(process.readAllStandardError());
        if (errors.size() > kErrorTail)
            errors = errors.right(kErrorTail);
        const int span = toPercent - fromPercent;
        context.progress(fromPercent + report.percentOf(durationMs) * span / 100);
    };
    // The loop wakes at least every 100 ms, so a cancel is noticed quickly; killing and then
    // waiting leaves no running child behind.
    while (process.state() != QProcess::NotRunning) {
        if (context.cancelRequested()) {
            process.kill();
            process.waitForFinished();
            return TaskResult::cancel();
        }
        process.waitForFinished(kPollMs);
        drain();
    }
    // A last drain collects output that arrived between the final wait and the exit.
    drain();
    // A crash or a non-zero exit fails with the last error lines when there are any, otherwise
    // with the exit code.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = lastLines(errors);
        return TaskResult::failure(said.isEmpty()
                                       ? QStringLiteral("%1 stopped with exit code %2.").arg(QFileInfo(program).fileName()).arg(process.exitCode())
                                       : QStringLiteral("%1 said: %2").arg(QFileInfo(program).fileName(), said));
    }
    return TaskResult::success();
}

// Failures sits behind a shared pointer so the tasks handed out can hold only a weak reference; a
// task that finishes after the cache is gone records nothing.
PlayableMediaCopies::PlayableMediaCopies(QString cacheFolder, MediaTools tools)
    : m_cacheFolder(std::move(cacheFolder))
    , m_tools(std::move(tools))
    , m_failures(std::make_shared<Failures>())
{
}

PlayableMediaCopies::Lookup PlayableMediaCopies::lookup(const QString& mediaFile) const
{
    Lookup l;
    l.mediaFile = mediaFile;
    const QFileInfo file(mediaFile);
    // An empty name or a path that is not a file gives the default lookup: NotNeeded with no copy
    // path.
    if (mediaFile.isEmpty() || !file.isFile())
        return l;
    const qint64 modified = file.lastModified().toMSecsSinceEpoch();
    // The probe key joins the absolute path, size and modification time in ms with newlines, so
    // any change to the file makes a new key and a fresh probe.
    const QString state = file.absoluteFilePath() + QLatin1Char('\n') + QString::number(file.size())
                          + QLatin1Char('\n') + QString::number(modified);
    auto known = m_probes.constFind(state);
    if (known == m_probes.constEnd()) {
        Probe probe;
        // Probe facts are kept in a facts folder inside the cache folder; an empty cache folder
        // passes an empty facts folder.
        probe.info = ProbeMediaFacts(m_tools, mediaFile,
                                     m_cacheFolder.isEmpty() ? QString() : m_cacheFolder + QStringLiteral("/facts"));
        probe.plan = PlanPlayableCopy(mediaFile, probe.info);
        known = m_probes.insert(state, probe);
    }
    l.info = known->info;
    l.plan = known->plan;
    if (!l.plan.needed())
        return l;
    // The copy's name is built from the same path, size, time and plan, so an edited source maps
    // to a new copy path and an old copy is never served for it.
    l.copyPath = m_cacheFolder + QLatin1Char('/')
                 + PlayableCopyFileName(file.absoluteFilePath(), file.size(), modified, l.plan);
    if (QFileInfo(l.copyPath).isFile()) {
        l.state = Lookup::State::Ready;
        return l;
    }
    // Finished handlers of running tasks may write this table from another thread, so it is read
    // only under its mutex.
    QMutexLocker lock(&m_failures->mutex);
    const auto failed = m_failures->byCopyPath.constFind(l.copyPath);
    if (failed != m_failures->byCopyPath.constEnd()) {
        l.state = Lookup::State::Failed;
        l.message = failed.value();
    } else {
        l.state = Lookup::State::Needed;
    }
    return l;
}

std::shared_ptr<PlayableCopyTask> PlayableMediaCopies::copyTask(const Lookup& lookup)
{
    // Only a Needed lookup gets a task; for any other state the caller receives nullptr.
    if (lookup.state != Lookup::State::Needed)
        return nullptr;
    auto task = std::make_shared<PlayableCopyTask>(m_tools, lookup.mediaFile, lookup.plan, lookup.info.durationMs,
                                                   lookup.copyPath);
    std::weak_ptr<Failures> failures = m_failures;
    const QString key = lookup.copyPath;
    // The handler captures a weak pointer and the copy path by value; only results that report
    // failed() are recorded, so any other outcome leaves the next lookup to look at the disk
    // again.
    task->setFinishedHandler([failures, key](const TaskResult& result) {
        if (!result.failed())
            return;
        if (const auto f = failures.lock()) {
            QMutexLocker lock(&f->mutex);
            f->byCopyPath.insert(key, result.message);
        }
    });
    return task;
}

QString PlayableMediaCopies::playableFile(const QString& mediaFile) const
{
    const Lookup l = lookup(mediaFile);
    // Needed and Failed both give an empty string, and the lookup may probe the file the first
    // time it sees this state of it.
    return l.state == Lookup::State::Ready ? l.copyPath : QString();
}

} // namespace kalvio
