#include "ProjectTestKit.h"

#include "projectfile/BinaryProjectFile.h"
#include "projectfile/XmlProjectFile.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <sys/resource.h>

using namespace kalvio;
using namespace kalvio::pftest;

namespace {

long peakRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// Files of 100 MB open in bounded time and memory: random bytes (binary reader) and one XML
// document of many entries and a huge text.
TEST(LargeProjectFiles, HundredMegabytesOpenWithoutHangOrRunawayMemory)
{
    TempSettings settings;
    NoDeckConverter deck;
    ProjectFileServices services;
    services.deckConverter = &deck;
    constexpr qsizetype kSize = 100 * 1024 * 1024;

    QByteArray random(kSize, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(random.data()), kSize / 4);
    // A material section whose length claims the whole file, pairs of strings inside it.
    QByteArray header("\xF7\xF9\xF8\xBF\xFF\xFF\xFF\x7F", 8);
    random.replace(1000, header.size(), header);
    const QString randomFile = settings.path(QStringLiteral("random.nct"));
    writeAll(randomFile, random);
    random = QByteArray();

    QByteArray xml = "<KalvioPrj><MaterialFilePath>";
    const QByteArray entry = "<MFPath><SynTopic>t</SynTopic><SynFile>/m/a.png</SynFile></MFPath>";
    while (xml.size() < kSize / 2)
        xml += entry;
    xml += "</MaterialFilePath><PresenterInfo><Title>";
    xml += QByteArray(kSize / 2, 'x');
    xml += "</Title></PresenterInfo></KalvioPrj>";
    const QString xmlFile = settings.path(QStringLiteral("big.nct"));
    writeAll(xmlFile, xml);
    xml = QByteArray();

    const long before = peakRssMb();
    for (const QString& file : {randomFile, xmlFile}) {
        SCOPED_TRACE(file.toStdString());
        Project project;
        resetHeadless(project);
        QElapsedTimer timer;
        timer.start();
        PrjOpenXML(project, file, services);
        EXPECT_LT(timer.elapsed(), 60000);
        EXPECT_EQ(project.strProjectFile, file);
        // The slide list and marker numbers are 16-bit: entries beyond them are skipped.
        EXPECT_LE(project.slideList.count(), 32767);
    }
    // Far below "everything at once": a few times the file at most.
    EXPECT_LT(peakRssMb() - before, 2500) << "peak " << peakRssMb() << " MB";
}

} // namespace
