// Times opening and saving a large project: 5 000 material items, 2 000 of them synchronized,
// no deck. Budgets on this machine: open under 300 ms, save under 150 ms (median of the runs).
// Then the same at 50 000 items: opening and saving stay linear, at most 1.5 times the time per
// item of the small project.
// Usage: project_bench [RUNS]
#include "BenchProject.h"
#include "projectfile/PasswordVault.h"
#include "projectfile/ProjectFileServices.h"
#include "projectfile/XmlProjectFile.h"
#include "resources/DeckConverter.h"
#include "util/FileHelpers.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace kalvio;

namespace {

qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Timing {
    double openMs = -1;
    double saveMs = -1;
};

// Saves and reopens a project of `items` items RUNS times; medians. A reopened project that
// differs from the saved one fails the bench. The slide list holds at most 32 767 rows (16-bit
// row numbers): a larger project opens with its first 32 767 listed items.
Timing measure(int items, int runs, const QString& file)
{
    Project source;
    bench::buildProject(source, items);
    const int kept = std::min(items, 32767);
    int synced = 0;
    for (int i = 0; i < kept; ++i)
        synced += source.colSlideSyn.Item(i + 1)->lngSynTime >= 0 ? 1 : 0;

    NoDeckConverter deck;
    ProjectPasswords passwords(nullptr, nullptr);
    ProjectFileServices services;
    services.deckConverter = &deck;
    services.passwords = &passwords;

    std::vector<qint64> saveUs, openUs;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        const SaveResult saved = SaveProjectXml(source, file, services);
        saveUs.push_back(t.nsecsElapsed() / 1000);
        if (!saved.ok) {
            QTextStream(stderr) << "save failed: " << saved.error << Qt::endl;
            return {};
        }
        Project opened;
        t.restart();
        ResetProject(opened, ResetServices{});
        PrjOpenXML(opened, file, services);
        openUs.push_back(t.nsecsElapsed() / 1000);
        if (opened.colSlideSyn.Count() != kept || opened.syncList.count() != synced) {
            QTextStream(stderr) << "reopened project differs: " << opened.colSlideSyn.Count() << " items, "
                                << opened.syncList.count() << " synchronized" << Qt::endl;
            return {};
        }
    }
    QTextStream(stdout) << "project: " << items << " items, " << synced << " synchronized, no deck; " << runs
                        << " runs; file " << QFileInfo(file).size() << " bytes" << Qt::endl;
    return {median(openUs) / 1000.0, median(saveUs) / 1000.0};
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const Timing small = measure(5000, runs, dir.filePath(QStringLiteral("small.nct")));
    const Timing big = measure(50000, std::max(1, runs / 3), dir.filePath(QStringLiteral("big.nct")));
    if (small.openMs < 0 || big.openMs < 0)
        return 2;
    QTextStream out(stdout);
    out << "open   5000 items median " << QString::number(small.openMs, 'f', 1) << " ms (budget 300 ms) "
        << (small.openMs < 300 ? "PASS" : "FAIL") << "\n";
    out << "save   5000 items median " << QString::number(small.saveMs, 'f', 1) << " ms (budget 150 ms) "
        << (small.saveMs < 150 ? "PASS" : "FAIL") << "\n";
    // Per item, the large project against the small one: 1.0 is exactly linear.
    const double openGrowth = (big.openMs / 50000) / (small.openMs / 5000);
    const double saveGrowth = (big.saveMs / 50000) / (small.saveMs / 5000);
    out << "open  50000 items median " << QString::number(big.openMs, 'f', 1) << " ms, per item x"
        << QString::number(openGrowth, 'f', 2) << " of 5000 (budget x1.50) " << (openGrowth <= 1.5 ? "PASS" : "FAIL") << "\n";
    out << "save  50000 items median " << QString::number(big.saveMs, 'f', 1) << " ms, per item x"
        << QString::number(saveGrowth, 'f', 2) << " of 5000 (budget x1.50) " << (saveGrowth <= 1.5 ? "PASS" : "FAIL") << "\n";
    return small.openMs < 300 && small.saveMs < 150 && openGrowth <= 1.5 && saveGrowth <= 1.5 ? 0 : 1;
}
