// Times the timeline's waveform of a talk (default one hour: a test picture and speech-like
// bursts of tone, H.264 + AAC made here by ffmpeg) against plain `ffmpeg -i TALK -vn -f null -`,
// which decodes the same sound and throws it away, side by side in one run: budget at most 1.2
// times. Then the second opening, which reads the kept peaks: budget under 100 ms.
// Usage: waveform_bench [MINUTES] [ROUNDS]
#include "platform/LibavWaveformDecoder.h"
#include "timeline/WaveformController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace kalvio;

namespace {

bool ffmpeg(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("ffmpeg"), args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct QuietContext : TaskContext {
    void progress(int, const QString&) override {}
    bool cancelRequested() const override { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int minutes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;
    const int rounds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 3;
    QTemporaryDir dir;
    const QString talk = dir.filePath(QStringLiteral("talk.mp4"));
    const QString seconds = QString::number(minutes * 60);
    std::printf("making a %d-minute talk with ffmpeg...\n", minutes);
    std::fflush(stdout);
    if (!ffmpeg({QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("testsrc=size=320x240:rate=5:duration=") + seconds, QStringLiteral("-f"),
                 QStringLiteral("lavfi"), QStringLiteral("-i"),
                 QStringLiteral("aevalsrc=0.6*sin(2*PI*220*t)*gt(sin(2*PI*0.3*t)\\,0):s=44100:d=") + seconds,
                 QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                 QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), talk})) {
        std::fprintf(stderr, "ffmpeg could not make the talk\n");
        return 2;
    }

    // Alternating rounds, best of each side: a round slowed by another process says nothing.
    std::vector<double> plain, ours;
    const WaveformController::Decoder decoder = LibavWaveformDecoder();
    QuietContext context;
    QElapsedTimer t;
    for (int r = 0; r < rounds; ++r) {
        t.start();
        if (!ffmpeg({QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"), QStringLiteral("-i"), talk,
                     QStringLiteral("-vn"), QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")}))
            return 2;
        plain.push_back(t.elapsed() / 1000.0);
        const QString cacheFile = dir.filePath(QStringLiteral("round%1.peaks").arg(r));
        t.start();
        const TaskResult result = ComputeWaveform(decoder, talk, cacheFile, context);
        ours.push_back(t.elapsed() / 1000.0);
        if (!result.succeeded()) {
            std::fprintf(stderr, "the waveform failed: %s\n", qPrintable(result.message));
            return 2;
        }
    }
    const double bestPlain = *std::min_element(plain.begin(), plain.end());
    const double bestOurs = *std::min_element(ours.begin(), ours.end());
    std::printf("plain ffmpeg decoding the sound:    %.2f s (best of %d)\n", bestPlain, rounds);
    std::printf("waveform computed and kept:         %.2f s (best of %d)\n", bestOurs, rounds);
    std::printf("ratio %.2f (budget 1.2) %s\n", bestOurs / bestPlain, bestOurs / bestPlain <= 1.2 ? "OK" : "SLOW");

    // The second opening: the window follows the same media and reads its kept peaks.
    const QString cache = dir.filePath(QStringLiteral("cache"));
    {
        WaveformController first;
        first.setCacheFolder(cache);
        first.setDecoder(decoder);
        first.follow(talk);
        while (first.computing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::processEvents();
        if (first.waveform().isEmpty())
            return 2;
    }
    std::vector<double> reopen;
    for (int r = 0; r < 20; ++r) {
        WaveformController again;
        again.setCacheFolder(cache);
        t.start();
        again.follow(talk);
        reopen.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        if (again.waveform().isEmpty())
            return 2;
    }
    std::sort(reopen.begin(), reopen.end());
    std::printf("reopening from the kept peaks:      median %.1f ms, worst %.1f ms (budget 100 ms) %s\n",
                reopen[reopen.size() / 2], reopen.back(), reopen[reopen.size() / 2] < 100 ? "OK" : "SLOW");
    return 0;
}
