// Times the browser-playable copy of a 10-minute WMV (WMV8 320x240 25 fps + WMA2, made here by
// ffmpeg) against plain ffmpeg run with the same settings, side by side: Kalvio's copy counts
// the probe, the progress report and the move into the cache. Budget: at most 1.1 times plain
// ffmpeg. The machine is shared, so wall time swings with the load of others: the verdict uses
// processor time (this process and every program it ran) of the least disturbed run of each
// side; wall times are shown beside it.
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
#include <sys/resource.h>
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

// Processor time, user and system, of this process and of the programs it has waited for.
double cpuSeconds()
{
    double total = 0;
    for (const int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        rusage u {};
        getrusage(who, &u);
        total += u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    return total;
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

    const PlayableCopyPlan plan = PlanPlayableCopy(source, ProbeMedia(MediaTools{}, source));
    // Plain ffmpeg with the settings the copy uses.
    auto plainRun = [&](double& wall, double& cpu) {
        const QString plainOut = dir.filePath(QStringLiteral("plain.mp4"));
        QStringList args{QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-nostats")};
        args += PlayableCopyArguments(plan, source, plainOut);
        const double cpuBefore = cpuSeconds();
        QElapsedTimer t;
        t.start();
        const bool ok = run(args);
        wall = t.nsecsElapsed() / 1e9;
        cpu = cpuSeconds() - cpuBefore;
        QFile::remove(plainOut);
        return ok ? QString() : QStringLiteral("plain ffmpeg failed");
    };
    // Kalvio's copy into an empty cache: probe, encode with progress, move into place.
    int reports = 0;
    qint64 copySize = 0;
    auto kalvioRun = [&](double& wall, double& cpu) {
        QTemporaryDir cache;
        PlayableMediaCopies copies(cache.path());
        reports = 0;
        const double cpuBefore = cpuSeconds();
        QElapsedTimer t;
        t.start();
        const PlayableMediaCopies::Lookup lookup = copies.lookup(source);
        const std::shared_ptr<PlayableCopyTask> task = copies.copyTask(lookup);
        const TaskResult result = task ? TaskRunner::runHere(*task, [&](int, const QString&) { ++reports; })
                                       : TaskResult::failure(QStringLiteral("no copy was needed"));
        wall = t.nsecsElapsed() / 1e9;
        cpu = cpuSeconds() - cpuBefore;
        copySize = QFileInfo(lookup.copyPath).size();
        return result.succeeded() && copySize > 0 ? QString() : QStringLiteral("copy failed: ") + result.message;
    };

    std::vector<double> plainS, kalvioS, plainCpu, kalvioCpu;
    for (int r = 0; r < rounds; ++r) {
        double pw = 0, pc = 0, kw = 0, kc = 0;
        // Each side goes first in every other round, so a drift of the load hits both alike.
        QString failed = r % 2 ? kalvioRun(kw, kc) : plainRun(pw, pc);
        if (failed.isEmpty())
            failed = r % 2 ? plainRun(pw, pc) : kalvioRun(kw, kc);
        if (!failed.isEmpty()) {
            out << failed << Qt::endl;
            return 2;
        }
        plainS.push_back(pw);
        plainCpu.push_back(pc);
        kalvioS.push_back(kw);
        kalvioCpu.push_back(kc);
        out << "round " << r + 1 << ": plain ffmpeg " << QString::number(pw, 'f', 2) << " s wall, "
            << QString::number(pc, 'f', 2) << " s cpu; Kalvio copy " << QString::number(kw, 'f', 2) << " s wall, "
            << QString::number(kc, 'f', 2) << " s cpu (" << reports << " progress reports, " << copySize / 1024
            << " KiB)" << Qt::endl;
    }
    // The least disturbed run of each side shows its own cost best.
    const auto least = [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); };
    const double cpuRatio = least(kalvioCpu) / least(plainCpu);
    out << "median wall: plain " << QString::number(median(plainS), 'f', 2) << " s, Kalvio "
        << QString::number(median(kalvioS), 'f', 2) << " s\nfastest wall: plain " << QString::number(least(plainS), 'f', 2)
        << " s, Kalvio " << QString::number(least(kalvioS), 'f', 2) << " s, ratio "
        << QString::number(least(kalvioS) / least(plainS), 'f', 3) << "\nleast cpu: plain "
        << QString::number(least(plainCpu), 'f', 2) << " s, Kalvio " << QString::number(least(kalvioCpu), 'f', 2)
        << " s, ratio " << QString::number(cpuRatio, 'f', 3) << " (budget 1.10) " << (cpuRatio <= 1.1 ? "PASS" : "FAIL")
        << Qt::endl;
    return cpuRatio <= 1.1 ? 0 : 1;
}
