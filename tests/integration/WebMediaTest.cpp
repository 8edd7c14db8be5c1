/*
 * Integration tests that drive the playable-copy cache with real ffmpeg, ffprobe and, where
 * installed, timidity, on media the suite generates once in a shared temporary directory. Each
 * test gets a fresh cache directory and a PlayableMediaCopies over it. The usual path is lookup()
 * for the state and plan, copyTask() for a task when a copy is Needed, a TaskRunner to run it,
 * ProbeMedia to check the result, and a second lookup() that answers Ready, Failed or Needed
 * again. cacheFiles() lists the cache directory so tests can assert that no scratch or stale files
 * remain.
 */
#include "platform/FfmpegTranscoder.h"
#include "support/TempEnv.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <utime.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

using State = PlayableMediaCopies::Lookup::State;

// Real ffmpeg, ffprobe and timidity on media the tests make themselves.
class WebMedia : public ::testing::Test {
protected:
    // Builds the inputs once for all tests. The second argument of MakeTestMedia is a length in
    // seconds, as DurationFromTheFile's 4000 ms expectation on talk.wmv shows.
    static void SetUpTestSuite()
    {
        // Heap-allocated so the directory lives from suite setup to suite teardown, when it is
        // deleted along with every generated file.
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(MakeTestMedia(s_dir->filePath(QStringLiteral("talk.wmv")), 4));
        ASSERT_TRUE(MakeTestMedia(s_dir->filePath(QStringLiteral("talk.mp4")), 4));
        // A two-minute file, so the cancel test can stop the encoder while it is still running.
        ASSERT_TRUE(MakeTestMedia(s_dir->filePath(QStringLiteral("long.wmv")), 120));
        // The MKV is a byte copy of the MP4: the same web-ready streams in another container,
        // which is why its plan is a remux rather than a transcode.
        ASSERT_TRUE(QFile::copy(s_dir->filePath(QStringLiteral("talk.mp4")), s_dir->filePath(QStringLiteral("talk.mkv"))));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    static QString media(const char* name) { return s_dir->filePath(QString::fromLatin1(name)); }

    QTemporaryDir cache;
    // Built from cache.path(), so cache must stay declared before copies, since members are
    // initialised in declaration order.
    PlayableMediaCopies copies{cache.path()};
    MediaTools tools;

    QStringList cacheFiles() const
    {
        // Hidden files are listed too, so a dot-prefixed scratch file left by a task would still
        // fail the tests.
        return QDir(cache.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    static QTemporaryDir* s_dir;
};

QTemporaryDir* WebMedia::s_dir = nullptr;

TEST_F(WebMedia, WindowsMediaBecomesMp4AndIsCachedUntilTheFileChanges)
{
    // Works on a copy because the test later changes this file's modification time, and talk.wmv
    // must stay unchanged for the other tests.
    const QString source = s_dir->filePath(QStringLiteral("copy.wmv"));
    ASSERT_TRUE(QFile::copy(media("talk.wmv"), source));
    const PlayableMediaCopies::Lookup first = copies.lookup(source);
    ASSERT_EQ(first.state, State::Needed);
    EXPECT_EQ(first.plan.kind, PlayableCopyKind::Transcode);

    std::shared_ptr<PlayableCopyTask> task = copies.copyTask(first);
    ASSERT_TRUE(task);
    QList<int> percents;
    // runHere runs the task in the calling thread and hands each progress report to the lambda, so
    // the list holds the reports in order.
    const TaskResult result = TaskRunner::runHere(*task, [&](int p, const QString&) { percents.append(p); });
    ASSERT_TRUE(result.succeeded()) << result.message.toStdString();
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents.last(), 100);
    // Progress must end at exactly 100 and never step back.
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));

    // What browsers play: H.264 video and AAC audio in MP4, as long as the original.
    const MediaStreamInfo made = ProbeMedia(tools, first.copyPath);
    EXPECT_TRUE(made.formatName.contains(QStringLiteral("mp4"))) << made.formatName.toStdString();
    EXPECT_EQ(made.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(made.pixelFormat, QStringLiteral("yuv420p"));
    EXPECT_EQ(made.audioCodec, QStringLiteral("aac"));
    EXPECT_NEAR(made.durationMs, first.info.durationMs, 150);
    // The made copy must pass the same check that decided a copy was needed.
    EXPECT_FALSE(NeedsPlayableCopy(first.copyPath, made));
    EXPECT_EQ(cacheFiles(), QStringList{QFileInfo(first.copyPath).fileName()}); // no scratch files

    // A second look finds the copy.
    const PlayableMediaCopies::Lookup again = copies.lookup(source);
    EXPECT_EQ(again.state, State::Ready);
    EXPECT_EQ(again.copyPath, first.copyPath);
    EXPECT_EQ(copies.playableFile(source), first.copyPath);
    // A Ready lookup yields no task.
    EXPECT_FALSE(copies.copyTask(again));

    // A changed file needs a new copy; the old one goes once the new one is made.
    struct utimbuf times {1000000000, 1000000000};
    // Setting both times to a fixed past instant changes the file's timestamp without touching its
    // bytes. lookup() then treats it as a changed source with a new copy path.
    ASSERT_EQ(::utime(QFile::encodeName(source).constData(), &times), 0);
    const PlayableMediaCopies::Lookup changed = copies.lookup(source);
    ASSERT_EQ(changed.state, State::Needed);
    EXPECT_NE(changed.copyPath, first.copyPath);
    ASSERT_TRUE(TaskRunner::runHere(*copies.copyTask(changed)).succeeded());
    // Only the new copy remains; the copy made for the earlier timestamp is gone.
    EXPECT_EQ(cacheFiles(), QStringList{QFileInfo(changed.copyPath).fileName()});
}

TEST_F(WebMedia, WebReadyStreamsAreRemuxedAndMp4NeedsNothing)
{
    // An MP4 needs no copy, so playableFile gives an empty string rather than a path.
    EXPECT_EQ(copies.lookup(media("talk.mp4")).state, State::NotNeeded);
    EXPECT_EQ(copies.playableFile(media("talk.mp4")), QString());

    const PlayableMediaCopies::Lookup mkv = copies.lookup(media("talk.mkv"));
    ASSERT_EQ(mkv.state, State::Needed);
    EXPECT_EQ(mkv.plan.kind, PlayableCopyKind::Remux);
    ASSERT_TRUE(TaskRunner::runHere(*copies.copyTask(mkv)).succeeded());
    const MediaStreamInfo made = ProbeMedia(tools, mkv.copyPath);
    EXPECT_EQ(made.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(made.audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(copies.lookup(media("talk.mkv")).state, State::Ready);
}

TEST_F(WebMedia, CancelStopsTheEncoderAndLeavesNothing)
{
    const PlayableMediaCopies::Lookup l = copies.lookup(media("long.wmv"));
    ASSERT_EQ(l.state, State::Needed);
    TaskRunner runner;
    // The runner is also the connection's context object. The first report above zero cancels the
    // run, so the cancel happens mid-encode.
    QObject::connect(&runner, &TaskRunner::progressChanged, &runner, [&](int percent, const QString&) {
        if (percent > 0)
            runner.cancel();
    });
    const TaskResult result = runner.runAndWait(copies.copyTask(l));
    EXPECT_TRUE(result.cancelled()) << result.message.toStdString();
    // No partly written output may remain after a cancel.
    EXPECT_TRUE(cacheFiles().isEmpty()) << cacheFiles().join(QLatin1Char(' ')).toStdString();
    // A cancelled copy is no failure: it is offered again.
    EXPECT_EQ(copies.lookup(media("long.wmv")).state, State::Needed);
}

TEST_F(WebMedia, ACopyThatCannotBeMadeIsReportedOnce)
{
    const QString broken = s_dir->filePath(QStringLiteral("broken.wmv"));
    // Four KiB of the letter x under a .wmv name, which ffmpeg cannot read. The lookup still says
    // Needed, but the run fails.
    ASSERT_TRUE(test::writeTextFile(broken, QByteArray(4096, 'x')));
    const PlayableMediaCopies::Lookup l = copies.lookup(broken);
    ASSERT_EQ(l.state, State::Needed);
    const TaskResult result = TaskRunner::runHere(*copies.copyTask(l));
    ASSERT_TRUE(result.failed());
    // The failure message quotes the file name and carries ffmpeg's own output.
    EXPECT_TRUE(result.message.contains(QStringLiteral("\"broken.wmv\""))) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QStringLiteral("ffmpeg said:"))) << result.message.toStdString();
    EXPECT_TRUE(cacheFiles().isEmpty());

    // A failed copy is remembered: later lookups report Failed with the first run's message.
    const PlayableMediaCopies::Lookup later = copies.lookup(broken);
    EXPECT_EQ(later.state, State::Failed);
    EXPECT_EQ(later.message, result.message);
    EXPECT_FALSE(copies.copyTask(later)); // nothing to start, nothing more to report

    // Without ffmpeg the message says what to install.
    MediaTools none;
    none.ffmpeg = QStringLiteral("/nonexistent/ffmpeg");
    // Shares the cache directory but points ffmpeg at a path that does not exist.
    PlayableMediaCopies withoutFfmpeg(cache.path(), none);
    const TaskResult missing = TaskRunner::runHere(*withoutFfmpeg.copyTask(withoutFfmpeg.lookup(media("talk.wmv"))));
    EXPECT_TRUE(missing.message.contains(QStringLiteral("ffmpeg is not installed"))) << missing.message.toStdString();
}

TEST_F(WebMedia, MidiIsRenderedToAac)
{
    // Skipped rather than failed when timidity is not found on PATH.
    if (QStandardPaths::findExecutable(QStringLiteral("timidity")).isEmpty())
        GTEST_SKIP() << "timidity is not installed";
    // Four quarter notes at 120 beats a minute.
    QByteArray track;
    for (const char note : {60, 64, 67, 72})
        track.append(QByteArray::fromRawData("\x00\x90", 2)).append(note).append('\x64')
            .append("\x83\x60\x80", 3).append(note).append('\x00');
    track.append(QByteArray::fromRawData("\x00\xFF\x2F\x00", 4));
    QByteArray midi = QByteArray::fromRawData("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x01\xE0", 14);
    // The track length is written big-endian into the last two of its four length bytes, with the
    // first two zero. This layout therefore holds only for tracks under 65536 bytes.
    midi.append("MTrk").append(char(0)).append(char(0)).append(char(track.size() >> 8)).append(char(track.size() & 0xFF));
    midi.append(track);
    const QString tune = s_dir->filePath(QStringLiteral("tune.mid"));
    ASSERT_TRUE(test::writeTextFile(tune, midi));

    const PlayableMediaCopies::Lookup l = copies.lookup(tune);
    ASSERT_EQ(l.state, State::Needed);
    // A MIDI file is neither transcoded nor remuxed but rendered.
    EXPECT_EQ(l.plan.kind, PlayableCopyKind::RenderMidi);
    const TaskResult result = TaskRunner::runHere(*copies.copyTask(l));
    ASSERT_TRUE(result.succeeded()) << result.message.toStdString();
    const MediaStreamInfo made = ProbeMedia(tools, l.copyPath);
    EXPECT_EQ(made.audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(made.videoCodec, QString());
    // The rendering must give more than 1.5 seconds of sound and no video stream.
    EXPECT_GT(made.durationMs, 1500);
    EXPECT_EQ(cacheFiles().size(), 1); // the rendered sound is not left behind
}

TEST_F(WebMedia, DurationFromTheFile)
{
    // Reads the length from the file itself: about 4000 ms, within 200 ms. A file that does not
    // exist gives 0.
    EXPECT_NEAR(ProbedMediaDuration(media("talk.wmv")).GetMediaDuration(), 4000, 200);
    EXPECT_EQ(ProbedMediaDuration(s_dir->filePath(QStringLiteral("missing.wmv"))).GetMediaDuration(), 0);
}

} // namespace
