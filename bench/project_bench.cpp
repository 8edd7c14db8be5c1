// Times opening and saving a large project: 5 000 material items, 2 000 of them synchronized,
// no deck. Budgets on this machine: open under 300 ms, save under 150 ms (median of the runs).
// Usage: project_bench [RUNS]
#include "model/Project.h"
#include "projectfile/ProjectReset.h"
#include "model/TimeValues.h"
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

void buildProject(Project& project)
{
    ResetProject(project, ResetServices{});
    static const qint16 kinds[] = {KindImage, KindHtml, KindFlash, KindUrl};
    static const char* extensions[] = {".jpg", ".htm", ".swf", ""};
    for (int i = 0; i < 5000; ++i) {
        const int k = i % 4;
        clsSlideSyn item;
        item.intPPTNum = kinds[k];
        item.strSynTopic = QStringLiteral("Item %1 of the talk").arg(i);
        item.strSynFile = k == 3 ? QStringLiteral("http://example.org/page/%1").arg(i)
                                 : QStringLiteral("/home/author/material/file%1%2").arg(i).arg(QLatin1String(extensions[k]));
        item.strTKey = project.nextNodeKey();
        item.intListNum = static_cast<qint16>(project.slideList.count());
        project.slideList.appendRow(item.strSynTopic);
        project.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(item.intPPTNum), item.strTKey,
                                      k == 3 ? item.strSynFile : FileNameOf(item.strSynFile));
        // Two items of every five are synchronized: 2 000 in all, spread over the talk.
        if (i % 5 < 2) {
            item.lngSynTime = 1000 + i * 1370;
            item.blnSyn = true;
            item.nLevel = static_cast<qint16>(1 + i % 3);
        }
        project.colSlideSyn.Add(item);
    }
}

qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 9;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("big.nct"));

    Project source;
    buildProject(source);
    int synced = 0;
    for (const auto& item : source.colSlideSyn)
        synced += item->lngSynTime >= 0 ? 1 : 0;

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
            return 2;
        }
        Project opened;
        t.restart();
        ResetProject(opened, ResetServices{});
        PrjOpenXML(opened, file, services);
        openUs.push_back(t.nsecsElapsed() / 1000);
        if (opened.colSlideSyn.Count() != 5000 || opened.syncList.count() != synced) {
            QTextStream(stderr) << "reopened project differs: " << opened.colSlideSyn.Count() << " items, "
                                << opened.syncList.count() << " synchronized" << Qt::endl;
            return 2;
        }
    }
    const double openMs = median(openUs) / 1000.0;
    const double saveMs = median(saveUs) / 1000.0;
    QTextStream out(stdout);
    out << "project: 5000 items, " << synced << " synchronized, no deck; " << runs << " runs; file "
        << QFileInfo(file).size() << " bytes\n";
    out << "open  median " << QString::number(openMs, 'f', 1) << " ms (budget 300 ms) "
        << (openMs < 300 ? "PASS" : "FAIL") << "\n";
    out << "save  median " << QString::number(saveMs, 'f', 1) << " ms (budget 150 ms) "
        << (saveMs < 150 ? "PASS" : "FAIL") << "\n";
    return openMs < 300 && saveMs < 150 ? 0 : 1;
}
