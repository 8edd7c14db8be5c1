// The waveform's decoder: the start of the WAV stream ffmpeg writes to a pipe, and ffmpeg itself on
// media made here, with sound, with two channels, and without any.
#include "platform/FfmpegWaveformDecoder.h"
#include "util/Task.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

QByteArray le32(quint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

QByteArray le16(quint16 v)
{
    QByteArray b(2, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

// The start of a WAV stream as a pipe gets it: sizes unknown, a chunk of text before the samples.
QByteArray wavHead(quint16 format, quint16 channels, quint32 rate, quint16 bits)
{
    const QByteArray fmt = le16(format) + le16(channels) + le32(rate) + le32(rate * channels * bits / 8)
                           + le16(quint16(channels * bits / 8)) + le16(bits);
    return "RIFF" + le32(0xFFFFFFFF) + "WAVE" + "fmt " + le32(quint32(fmt.size())) + fmt + "LIST" + le32(5)
           + "INFOx" + '\0' + "data" + le32(0xFFFFFFFF);
}

struct QuietContext : TaskContext {
    void progress(int, const QString&) override {}
    bool cancelRequested() const override { return false; }
};

bool ffmpeg(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} + args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

} // namespace

TEST(WaveformDecoder, TheWavStartGivesTheRateAndWhereTheSamplesBegin)
{
    const QByteArray mono = wavHead(1, 1, 44100, 16);
    const std::optional<WavStart> start = ParseWavStart(mono + QByteArray(10, '\x7f'));
    ASSERT_TRUE(start);
    EXPECT_EQ(start->sampleRate, 44100);
    EXPECT_EQ(start->dataOffset, mono.size());
    // Too short yet: more bytes are wanted, at every length before the samples.
    for (qsizetype n = 0; n < mono.size(); ++n)
        EXPECT_FALSE(ParseWavStart(mono.left(n))) << n;
    // Not a mono 16-bit PCM WAV: refused, not waited for.
    const struct {
        const char* what;
        QByteArray head;
    } refused[] = {
        {"two channels", wavHead(1, 2, 44100, 16)},
        {"8-bit", wavHead(1, 1, 44100, 8)},
        {"floating point", wavHead(3, 1, 44100, 32)},
        {"no rate", wavHead(1, 1, 0, 16)},
        {"not RIFF", QByteArray("ID3\x04\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00", 14)},
        {"samples before the format", "RIFF" + le32(0) + "WAVE" + "data" + le32(0)},
    };
    for (const auto& r : refused) {
        const std::optional<WavStart> s = ParseWavStart(r.head);
        ASSERT_TRUE(s) << r.what;
        EXPECT_EQ(s->sampleRate, 0) << r.what;
    }
}

TEST(WaveformDecoder, FfmpegFeedsTheSoundOfAnyMediaAndRefusesMediaWithout)
{
    QTemporaryDir dir;
    // Stereo at 48 kHz: two seconds of silence, then one of a tone on the left channel only.
    const QString talk = dir.filePath(QStringLiteral("talk.mkv"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("aevalsrc=if(lt(t\\,2)\\,0\\,0.5*sin(2*PI*440*t))|0:s=48000:d=3"),
                        QStringLiteral("-c:a"), QStringLiteral("flac"), talk}));
    const QString picture = dir.filePath(QStringLiteral("picture.mp4"));
    ASSERT_TRUE(ffmpeg({QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                        QStringLiteral("testsrc=size=160x120:rate=5:duration=2"), picture}));

    const WaveformController::Decoder decode = FfmpegWaveformDecoder();
    QuietContext context;
    PeakMeter meter;
    const TaskResult sound = decode(talk, meter, context);
    ASSERT_TRUE(sound.succeeded()) << sound.message.toStdString();
    EXPECT_EQ(meter.sampleRate(), 48000);
    const Waveform w = meter.finish();
    EXPECT_NEAR(w.lengthMs(), 3000, 40);
    EXPECT_EQ(w.peakBetween(0, 1950), 0);
    // Both channels mixed into one: the tone at about a quarter of full scale or more.
    EXPECT_GE(w.peakBetween(2100, 2900), 40);

    PeakMeter none;
    const TaskResult silent = decode(picture, none, context);
    EXPECT_TRUE(silent.failed());
    EXPECT_TRUE(silent.message.contains(QStringLiteral("picture.mp4"))) << silent.message.toStdString();
    const TaskResult missing = decode(dir.filePath(QStringLiteral("gone.mp4")), none, context);
    EXPECT_TRUE(missing.failed());
}
