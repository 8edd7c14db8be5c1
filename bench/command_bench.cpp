// Whole-process start of the window-less commands: `kalvio info` of a one-item project beside the
// smallest Qt Core program built next to it (target: at most 2x), and `kalvio info` of a 5 000-
// and a 50 000-item project (targets: under 0.4 s and 1.5 s). Medians over RUNS runs, each in a
// fresh home folder, so the figures are those of a new user.
// Usage: command_bench [RUNS]
#include "BenchProject.h"
#include "projectfile/PasswordVault.h"
#include "projectfile/ProjectFileServices.h"
#include "projectfile/XmlProjectFile.h"
#include "resources/DeckConverter.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <sys/resource.h>
#include <vector>

using namespace kalvio;

namespace {

QTextStream out(stdout);

bool saveProject(int items, const QString& file)
{
    Project project;
    bench::buildProject(project, items);
    NoDeckConverter deck;
    ProjectPasswords passwords(nullptr, nullptr);
    ProjectFileServices services;
    services.deckConverter = &deck;
    services.passwords = &passwords;
    const SaveResult saved = SaveProjectXml(project, file, services);
    if (!saved.ok)
        out << "cannot save the " << items << "-item project: " << saved.error << Qt::endl;
    return saved.ok;
}

// The processor time (user and system) of the children that ended so far, in microseconds.
qint64 childrenCpuUs()
{
    rusage usage {};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000000LL + usage.ru_utime.tv_usec + usage.ru_stime.tv_usec;
}

struct Times {
    double wallMs = -1;
    double cpuMs = -1;
};

// The median wall and processor times of RUNS runs of a program, in milliseconds; -1 when a run
// fails. The processor time shows what the program costs when the machine is busy with others.
Times medianMs(const QString& program, const QStringList& args, int runs)
{
    std::vector<qint64> us, cpu;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("TMPDIR"), home.path());
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        const qint64 cpuBefore = childrenCpuUs();
        QElapsedTimer t;
        t.start();
        p.start(program, args);
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            out << program << " " << args.join(QLatin1Char(' ')) << " failed: " << p.readAllStandardError() << Qt::endl;
            return {};
        }
        us.push_back(t.nsecsElapsed() / 1000);
        cpu.push_back(childrenCpuUs() - cpuBefore);
    }
    std::sort(us.begin(), us.end());
    std::sort(cpu.begin(), cpu.end());
    return {us[us.size() / 2] / 1000.0, cpu[cpu.size() / 2] / 1000.0};
}

QString ms(double v)
{
    return QString::number(v, 'f', 1) + QStringLiteral(" ms");
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString kalvio = QStringLiteral(KALVIO_EXECUTABLE);
    const QString minimal = QStringLiteral(KALVIO_BINARY_DIR "/bench/minimal_qtcore");

    struct Size {
        int items;
        double budgetMs;
    };
    const Size sizes[] = {{1, 0}, {5000, 400}, {50000, 1500}};
    for (const Size& s : sizes) {
        if (!saveProject(s.items, dir.filePath(QStringLiteral("p%1.nct").arg(s.items))))
            return 2;
    }

    bool pass = true;
    const Times core = medianMs(minimal, {}, runs);
    const Times one = medianMs(kalvio, {QStringLiteral("info"), dir.filePath(QStringLiteral("p1.nct"))}, runs);
    if (core.wallMs < 0 || one.wallMs < 0)
        return 2;
    const double ratio = one.wallMs / core.wallMs;
    out << "minimal Qt Core program: " << ms(core.wallMs) << " (processor " << ms(core.cpuMs) << "); kalvio info, 1 item: "
        << ms(one.wallMs) << " (processor " << ms(one.cpuMs) << "); ratio " << QString::number(ratio, 'f', 2)
        << " (target at most 2.00) " << (ratio <= 2.0 ? "PASS" : "FAIL") << Qt::endl;
    pass = pass && ratio <= 2.0;
    for (const Size& s : sizes) {
        if (s.budgetMs <= 0)
            continue;
        const Times times = medianMs(kalvio, {QStringLiteral("info"), dir.filePath(QStringLiteral("p%1.nct").arg(s.items))},
                                     std::max(1, runs / 3));
        const double t = times.wallMs;
        if (t < 0)
            return 2;
        out << "kalvio info, " << s.items << " items: " << ms(t) << " (processor " << ms(times.cpuMs) << "; budget "
            << ms(s.budgetMs) << ") " << (t < s.budgetMs ? "PASS" : "FAIL") << Qt::endl;
        pass = pass && t < s.budgetMs;
    }
    return pass ? 0 : 1;
}
