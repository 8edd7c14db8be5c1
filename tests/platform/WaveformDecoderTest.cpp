// The waveform's decoder on media made here by ffmpeg: with sound, with two channels, without any,
// and a playlist that names a server, which must not be reached.
#include "platform/LibavWaveformDecoder.h"
#include "util/Task.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

struct Context : TaskContext {
    void progress(int, const QString&) override {}
    bool cancelRequested() const override { return cancel; }
    bool cancel = false;
};

bool ffmpeg(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

} // namespace

TEST(WaveformDecoder, FeedsTheSoundOfAnyMediaAndRefusesMediaWithout)
{
    QTemporaryDir dir;
    // Stereo at 48 kHz: two seconds of silence, then one of a tone on the left channel only, beside
    // a picture stream that is skipped.
    const QString talk = dir.filePath(QStringLiteral("talk.mkv"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc=size=160x120:rate=5:duration=3"), QStringLiteral("-f"),
                        QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("aevalsrc=if(lt(t\\,2)\\,0\\,0.5*sin(2*PI*440*t))|0:s=48000:d=3"),
                        QStringLiteral("-c:a"), QStringLiteral("flac"), talk}));
    const QString aac = dir.filePath(QStringLiteral("voice 50% #1.m4a"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("aevalsrc=if(lt(t\\,1)\\,0.8*sin(2*PI*300*t)\\,0):s=22050:d=2"),
                        QStringLiteral("-c:a"), QStringLiteral("aac"), aac}));
    const QString picture = dir.filePath(QStringLiteral("picture.mp4"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc=size=160x120:rate=5:duration=2"), picture}));

    const WaveformController::Decoder decode = LibavWaveformDecoder();
    Context context;
    PeakMeter meter;
    const TaskResult sound = decode(talk, meter, context);
    ASSERT_TRUE(sound.succeeded()) << sound.message.toStdString();
    EXPECT_EQ(meter.sampleRate(), 48000);
    Waveform w = meter.finish();
    EXPECT_NEAR(w.lengthMs(), 3000, 40);
    EXPECT_EQ(w.peakBetween(0, 1950), 0);
    // Both channels mixed into one: the tone at half scale on one channel is a quarter of it.
    EXPECT_NEAR(w.peakBetween(2100, 2900), 64, 3);

    // Compressed sound in planar floating point, at its own rate, in a file named oddly.
    const TaskResult compressed = decode(aac, meter, context);
    ASSERT_TRUE(compressed.succeeded()) << compressed.message.toStdString();
    EXPECT_EQ(meter.sampleRate(), 22050);
    w = meter.finish();
    EXPECT_NEAR(w.lengthMs(), 2000, 100);
    EXPECT_NEAR(w.peakBetween(100, 900), 204, 8);
    EXPECT_LE(w.peakBetween(1200, 1900), 2);

    PeakMeter none;
    const TaskResult silent = decode(picture, none, context);
    EXPECT_TRUE(silent.failed());
    EXPECT_TRUE(silent.message.contains(QStringLiteral("picture.mp4"))) << silent.message.toStdString();
    EXPECT_TRUE(silent.message.contains(QStringLiteral("no sound"))) << silent.message.toStdString();
    const TaskResult missing = decode(dir.filePath(QStringLiteral("gone.mp4")), none, context);
    EXPECT_TRUE(missing.failed());
    QFile text(dir.filePath(QStringLiteral("notes.mp3")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not sound at all\n");
    text.close();
    EXPECT_TRUE(decode(text.fileName(), none, context).failed());

    context.cancel = true;
    EXPECT_TRUE(decode(talk, none, context).cancelled());
}

// A media file is a stranger's: a playlist inside it that names a server is not followed.
TEST(WaveformDecoder, APlaylistNamingAServerIsNotFollowed)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QTemporaryDir dir;
    const QString playlist = dir.filePath(QStringLiteral("talk.m3u8"));
    QFile file(playlist);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nhttp://127.0.0.1:%1/part.ts\n"
                              "#EXT-X-ENDLIST\n")
                   .arg(server.serverPort())
                   .toUtf8());
    file.close();

    // Were it followed, the read would wait for the server, which never answers: give up then.
    struct Deadline : Context {
        QElapsedTimer clock;
        bool cancelRequested() const override { return clock.elapsed() > 5000; }
    } context;
    context.clock.start();
    PeakMeter meter;
    const TaskResult result = LibavWaveformDecoder()(playlist, meter, context);
    EXPECT_TRUE(result.failed());
    EXPECT_FALSE(server.waitForNewConnection(200)) << "the decoder reached the server the playlist names";
}
