// The waveform's peaks, its cache file and its background computation, with a decoder that writes
// known samples: silence where the samples are silent, the tone where they sound.
#include "timeline/WaveformController.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <cmath>
#include <vector>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

constexpr int kRate = 8000;

// One second of silence, one of a tone at half of full scale, one of silence, at `rate`.
QByteArray silenceToneSilence(int rate = kRate)
{
    QByteArray pcm(3 * rate * 2, '\0');
    for (int i = rate; i < 2 * rate; ++i) {
        const auto v = static_cast<qint16>(std::lround(16384 * std::sin(2 * M_PI * 440.0 * i / rate)));
        qToLittleEndian(v, pcm.data() + 2 * i);
    }
    return pcm;
}

} // namespace

TEST(WaveformPeaks, LoudestSampleOfEvery20MsAndTheCacheTextRoundTrip)
{
    const Waveform w = PeaksOfPcm(silenceToneSilence(), kRate);
    ASSERT_EQ(w.peaks.size(), 150);
    EXPECT_EQ(w.lengthMs(), 3000);
    EXPECT_EQ(w.peakBetween(0, 990), 0);
    EXPECT_NEAR(w.peakBetween(1000, 1020), 128, 1);
    EXPECT_EQ(w.peakBetween(2000, 2990), 0);
    EXPECT_EQ(w.peakBetween(5000, 6000), 0) << "past the end";

    EXPECT_EQ(ParseWaveform(SerializeWaveform(w)), w);
    EXPECT_FALSE(ParseWaveform(QByteArrayLiteral("not a waveform")).has_value());
}

// Samples that arrive in pieces of any size, a sample split between two of them included, give the
// peaks of the whole, at rates whose 20 ms are whole samples and at one whose are not.
TEST(WaveformPeaks, PiecesGiveThePeaksOfTheWhole)
{
    for (const int rate : {kRate, 22050, 44100, 11025}) {
        const QByteArray pcm = silenceToneSilence(rate) + QByteArray(7, '\x11');
        const Waveform whole = PeaksOfPcm(pcm, rate);
        EXPECT_EQ(whole.peaks.size(), static_cast<qsizetype>(std::ceil((pcm.size() / 2) * 50.0 / rate))) << rate;
        for (const qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(4096), qsizetype(999)}) {
            PeakMeter meter;
            meter.start(rate);
            for (qsizetype at = 0; at < pcm.size(); at += piece)
                meter.add(pcm.constData() + at, qMin(piece, pcm.size() - at));
            EXPECT_EQ(meter.finish(), whole) << rate << " Hz in pieces of " << piece;
        }
        // The same samples as a decoder's levels (fractions of full scale) give the same peaks.
        std::vector<float> levels;
        for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
            levels.push_back(qFromLittleEndian<qint16>(pcm.constData() + i) / 32768.0f);
        for (const qsizetype piece : {qsizetype(1), qsizetype(5), qsizetype(1024)}) {
            PeakMeter meter;
            meter.start(rate);
            for (qsizetype at = 0; at < qsizetype(levels.size()); at += piece)
                meter.addLevels(levels.data() + at, qMin(piece, qsizetype(levels.size()) - at));
            EXPECT_EQ(meter.finish(), whole) << rate << " Hz as levels in pieces of " << piece;
        }
    }
    PeakMeter unstarted;
    unstarted.add("\x01\x02", 2);
    EXPECT_TRUE(unstarted.finish().isEmpty());
}

TEST(WaveformController, ComputesInTheBackgroundOnceAndThenReadsTheCache)
{
    QTemporaryDir dir;
    const QString media = dir.filePath(QStringLiteral("talk.mp4"));
    QFile(media).open(QIODevice::WriteOnly);
    const QString cache = dir.filePath(QStringLiteral("cache"));
    int decodes = 0;
    auto decoder = [&decodes](const QString&, PeakMeter& meter, TaskContext&) {
        ++decodes;
        const QByteArray pcm = silenceToneSilence();
        meter.start(kRate);
        meter.add(pcm.constData(), pcm.size());
        return TaskResult::success();
    };

    WaveformController first;
    first.setCacheFolder(cache);
    first.setDecoder(decoder);
    first.follow(media);
    ASSERT_TRUE(first.computing());
    ASSERT_TRUE(QTest::qWaitFor([&first] { return !first.computing(); }, 20000));
    ASSERT_EQ(first.waveform().peaks.size(), 150);
    EXPECT_EQ(first.waveform().peakBetween(0, 990), 0);
    EXPECT_GE(first.waveform().peakBetween(1000, 1990), 127);
    EXPECT_TRUE(QFile::exists(WaveformCacheFile(cache, media)));

    WaveformController again;
    again.setCacheFolder(cache);
    again.setDecoder(decoder);
    again.follow(media);
    EXPECT_FALSE(again.computing());
    EXPECT_EQ(again.waveform(), first.waveform());
    EXPECT_EQ(decodes, 1);

    // A decoder that fails leaves no waveform and no cache file behind.
    const QString other = dir.filePath(QStringLiteral("other.mp4"));
    QFile(other).open(QIODevice::WriteOnly);
    again.setDecoder([](const QString&, PeakMeter&, TaskContext&) { return TaskResult::failure(QStringLiteral("no sound")); });
    again.follow(other);
    ASSERT_TRUE(QTest::qWaitFor([&again] { return !again.computing(); }, 20000));
    EXPECT_TRUE(again.waveform().isEmpty());
    EXPECT_FALSE(QFile::exists(WaveformCacheFile(cache, other)));
}
