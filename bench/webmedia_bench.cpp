// Times the browser-playable copy of a 10-minute WMV (WMV8 320x240 25 fps + WMA2, made here by
// ffmpeg) against plain ffmpeg run with the same settings, side by side: Kalvio's copy counts
// the probe, the progress report and the move into the cache. Budget: at most 1.1 times plain
// ffmpeg (median of the rounds).
// Usage: webmedia_bench [ROUNDS] [MINUTES]
#include "generate/PlayableMedia.h"
#include "platform/FfmpegTranscoder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace kalvio;

namespace {

bool run(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QStringLiteral("ffmpeg"), args);
    return p.waitForFinished(-1) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2.0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int minutes = argc > 2 ? std::max(1, atoi(argv[2])) : 10;
    QTextStream out(stdout);
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("lecture.wmv"));
    const QString length = QString::number(minutes * 60);

    QElapsedTimer timer;
    timer.start();
    if (!run({"-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
              QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(length), "-f", "lavfi", "-i",
              QStringLiteral("sine=frequency=440:sample_rate=44100:duration=%1").arg(length), "-c:v", "wmv2", "-b:v",
              "400k", "-c:a", "wmav2", "-b:a", "64k", "-f", "asf", source})) {
        out << "could not make the WMV" << Qt::endl;
        return 2;
    }
    out << "source: " << minutes << "-minute WMV, " << QFileInfo(source).size() / 1024 << " KiB, made in "
        << timer.elapsed() / 1000.0 << " s" << Qt::endl;

    std::vector<double> plainS, kalvioS;
    for (int r = 0; r < rounds; ++r) {
        // Plain ffmpeg with the settings the copy uses.
        const PlayableCopyPlan plan = PlanPlayableCopy(source, ProbeMedia(MediaTools{}, source));
        const QString plainOut = dir.filePath(QStringLiteral("plain.mp4"));
        QStringList args{QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-nostats")};
        args += PlayableCopyArguments(plan, source, plainOut);
        timer.restart();
        if (!run(args)) {
            out << "plain ffmpeg failed" << Qt::endl;
            return 2;
        }
        plainS.push_back(timer.nsecsElapsed() / 1e9);
        QFile::remove(plainOut);

        // Kalvio's copy into an empty cache: probe, encode with progress, move into place.
        QTemporaryDir cache;
        PlayableMediaCopies copies(cache.path());
        int reports = 0;
        timer.restart();
        const PlayableMediaCopies::Lookup lookup = copies.lookup(source);
        const std::shared_ptr<PlayableCopyTask> task = copies.copyTask(lookup);
        const TaskResult result = task ? TaskRunner::runHere(*task, [&](int, const QString&) { ++reports; })
                                       : TaskResult::failure(QStringLiteral("no copy needed?"));
        kalvioS.push_back(timer.nsecsElapsed() / 1e9);
        if (!result.succeeded() || !QFileInfo(lookup.copyPath).isFile()) {
            out << "copy failed: " << result.message << Qt::endl;
            return 2;
        }
        out << "round " << r + 1 << ": plain ffmpeg " << QString::number(plainS.back(), 'f', 2) << " s, Kalvio copy "
            << QString::number(kalvioS.back(), 'f', 2) << " s (" << reports << " progress reports, "
            << QFileInfo(lookup.copyPath).size() / 1024 << " KiB)" << Qt::endl;
    }
    const double plain = median(plainS);
    const double kalvio = median(kalvioS);
    const double ratio = kalvio / plain;
    out << "median: plain " << QString::number(plain, 'f', 2) << " s, Kalvio " << QString::number(kalvio, 'f', 2)
        << " s, ratio " << QString::number(ratio, 'f', 3) << " (budget 1.10) " << (ratio <= 1.1 ? "PASS" : "FAIL")
        << Qt::endl;
    return ratio <= 1.1 ? 0 : 1;
}
