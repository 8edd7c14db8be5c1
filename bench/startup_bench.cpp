// Measures how long Kalvio takes from process start to its main window being shown, without the
// splash pause, over several cold starts with a fresh settings store each time.
//
//   build/bench/startup_bench [runs]        (QT_QPA_PLATFORM decides offscreen or a display)

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // A non-numeric argument gives 0, which is raised to 1; the default is 7 runs.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 7;
    QTextStream out(stdout);
    std::vector<qint64> samples;
    for (int i = 0; i < runs; ++i) {
        // A new temporary home each run, so every start meets a settings store written just for
        // it.
        QTemporaryDir home;
        QDir().mkpath(home.filePath(QStringLiteral("tmp")));
        QDir().mkpath(home.filePath(QStringLiteral("config/Kalvio")));
        QFile conf(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")));
        conf.open(QIODevice::WriteOnly);
        // The same seeded settings are written before every start.
        conf.write("[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n");
        conf.close();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("KALVIO_MACHINE_SETTINGS"), home.filePath(QStringLiteral("machine.conf")));
        env.insert(QStringLiteral("KALVIO_STARTUP_REPORT"), QStringLiteral("exit"));
        // Offscreen only when neither a platform nor a display is given; otherwise the caller's
        // choice stands.
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")) && !env.contains(QStringLiteral("DISPLAY")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

        QProcess p;
        p.setProcessEnvironment(env);
        QElapsedTimer clock;
        // Started before the process is launched, so process creation is part of the measured
        // time.
        clock.start();
        p.start(QStringLiteral(KALVIO_EXECUTABLE), {});
        QByteArray err;
        qint64 shownAt = -1;
        // Reads stderr until the process has ended and nothing is left unread. Each wait lasts at
        // most 50 ms, and after 60 s the loop gives up.
        while (p.state() != QProcess::NotRunning || p.bytesAvailable()) {
            p.waitForReadyRead(50);
            err += p.readAllStandardError();
            if (shownAt < 0 && err.contains("kalvio-startup: shown"))
                shownAt = clock.elapsed();
            if (clock.elapsed() > 60000)
                break;
        }
        p.waitForFinished(5000);
        // The pause length is taken from the same stderr text as the shown marker.
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("pause-ms=(\\d+)")).match(QString::fromUtf8(err));
        if (shownAt < 0 || !m.hasMatch()) {
            out << "run " << i + 1 << ": no start-up report\n" << err << Qt::endl;
            return 1;
        }
        // For example, shown at 1 420 ms with pause-ms=1000 gives 420 ms.
        const qint64 withoutPause = shownAt - m.captured(1).toLongLong();
        samples.push_back(withoutPause);
        out << "run " << i + 1 << ": " << withoutPause << " ms to the main window (pause excluded)" << Qt::endl;
    }
    // After sorting, the middle entry is the median (upper middle for an even count) and the last
    // entry is the worst.
    std::sort(samples.begin(), samples.end());
    out << "median " << samples[samples.size() / 2] << " ms, worst " << samples.back() << " ms over " << runs
        << " runs (target: under 350 ms)" << Qt::endl;
    return samples[samples.size() / 2] < 350 ? 0 : 1;
}
