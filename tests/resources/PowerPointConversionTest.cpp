/*
 * Drives the deck converter on a fake backend. The Conversion helper builds one converter from a
 * fixed clock, a message log, support files in a program folder, an optional cache and a task
 * runner that runs each task in place and records its progress. Each test picks the output format
 * through project.strSavePptAs, calls ConvertPowerPoint on a small deck file, then checks the sync
 * items, slide list, stamp folder, messages and progress it left behind. A failed, cancelled,
 * refused or cached conversion is checked the same way, by what changed and what did not.
 */
#include "generate/SearchIndex.h"
#include "model/Project.h"
#include "resources/DeckCache.h"
#include "resources/DeckConversionTask.h"
#include "resources/DeckFakes.h"
#include "resources/PowerPointConverter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::test;

namespace {

// A converter on the fake backend with a fixed clock (5 January, 09:07:03); every task runs in
// place and its progress reports are kept.
struct Conversion {
    // Everything the tests write lies under this folder, removed when the Conversion is destroyed.
    QTemporaryDir dir;
    FakeDeckBackend backend;
    MessageLog messages;
    Project project;
    QVector<int> progress;
    QStringList labels;
    QStringList framePages;
    std::unique_ptr<DeckCache> cache;
    std::unique_ptr<PowerPointConverter> converter;

    explicit Conversion(bool withCache = false)
    {
        // The converter creates its stamp folder inside this data folder.
        project.udtProjectPaths_.strDataDir = dir.filePath(QStringLiteral("tempdata"));
        // Four support files, each holding "shared " plus its own name, so a copy can be traced to
        // its source, e.g. the htm output's script.js holds "shared script10.js".
        const QString shares = dir.filePath(QStringLiteral("program/shares/"));
        QDir().mkpath(shares);
        for (const char* f : {"pptview.htm", "ppttop.htm", "script.js", "script10.js"}) {
            QFile file(shares + QLatin1String(f));
            file.open(QIODevice::WriteOnly);
            file.write(QByteArray("shared ") + f);
        }
        // A title containing a carriage return with an advance of 12.5, then a slide with an empty
        // title; the tests expect "Results 2008" and "slide2".
        backend.deck.slides = {titledSlide(270, QStringLiteral("Results\r2008"), 12.5), titledSlide(256, QString())};
        if (withCache)
            cache = std::make_unique<DeckCache>(dir.filePath(QStringLiteral("cache")));
        DeckConverterServices s;
        s.backend = &backend;
        s.prompter = &messages;
        s.programDir = dir.filePath(QStringLiteral("program"));
        s.clock = [] { return QDateTime(QDate(2024, 1, 5), QTime(9, 7, 3)); };
        // Null unless withCache was passed.
        s.cache = cache.get();
        s.showFramePage = [this](const QString& page) { framePages.append(page); };
        // Checks the task's title, then runs it synchronously, keeping every percentage and label
        // reported.
        s.runTask = [this](const std::shared_ptr<Task>& task) {
            EXPECT_EQ(task->title(), QStringLiteral("PowerPoint Converting in Progress"));
            return TaskRunner::runHere(*task, [this](int percent, const QString& text) {
                progress.append(percent);
                labels.append(text);
            });
        };
        converter = std::make_unique<PowerPointConverter>(std::move(s));
    }

    // Always writes talk.pptx with the given bytes, so repeated calls name the same deck with the
    // same content.
    QString deck(const QByteArray& content = "deck bytes")
    {
        const QString path = dir.filePath(QStringLiteral("talk.pptx"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    }
    QString dataDir() const { return project.udtProjectPaths_.strDataDir; }
};

// The Part's steps appear in this order; finer steps may lie between them.
void expectSteps(const QVector<int>& reported, const QVector<int>& steps)
{
    // Each step is searched from where the previous one was found, so steps must appear in this
    // order; a missing one makes indexOf return -1 and the assertion fails.
    qsizetype at = 0;
    for (int step : steps) {
        at = reported.indexOf(step, at);
        ASSERT_GE(at, 0) << "progress " << step << " missing";
    }
    // Reports never go down and end at 100.
    EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end()));
    EXPECT_EQ(reported.last(), 100);
}

} // namespace

TEST(PowerPointConversion, PicturesGoIntoTheStampFolderAndBecomeSlideItems)
{
    Conversion c;
    c.project.strSavePptAs = QStringLiteral("png");
    ASSERT_TRUE(c.converter->ConvertPowerPoint(c.project, c.deck()));

    EXPECT_TRUE(c.messages.shown.isEmpty());
    // The stamp follows from the fixed clock, so the folder name is known in advance.
    EXPECT_EQ(c.project.strConvertStamp, QStringLiteral("/0105090703G"));
    const QString folder = c.dataDir() + QStringLiteral("/0105090703G");
    ASSERT_EQ(c.project.colSlideSyn.Count(), 2);
    const struct {
        const char* topic;
        const char* file;
        qint16 id;
        float advance;
    } expected[] = {{"Results 2008", "/slide1.png", 270, 12.5f}, {"slide2", "/slide2.png", 256, 0}};
    for (int i = 0; i < 2; ++i) {
        const clsSlideSyn* item = c.project.colSlideSyn.Item(i + 1);
        EXPECT_EQ(item->strSynTopic, QLatin1String(expected[i].topic));
        EXPECT_EQ(item->strSynFile, folder + QLatin1String(expected[i].file));
        EXPECT_TRUE(QFileInfo::exists(item->strSynFile)) << item->strSynFile.toStdString();
        EXPECT_EQ(item->intPPTNum, expected[i].id);
        EXPECT_EQ(item->intPPTIndex, i + 1);
        // The slide list was empty, so the rows are 0 and 1.
        EXPECT_EQ(item->intListNum, i);
        EXPECT_EQ(item->lngSynTime, -1);
        EXPECT_EQ(item->sngAdvTime, expected[i].advance);
    }
    EXPECT_EQ(c.project.slideList.rows(), (QStringList{"Results 2008", "slide2"}));
    // The words of each slide are kept beside its picture, for the search of the published page.
    const QHash<QString, QString> words = ReadSlideTexts(folder);
    EXPECT_EQ(words.value(QStringLiteral("slide1.png")), QStringLiteral("Results 2008"));
    EXPECT_TRUE(words.contains(QStringLiteral("slide2.png")));
    EXPECT_EQ(words.value(QStringLiteral("slide2.png")), QString());
    expectSteps(c.progress, {5, 20, 30, 70, 95, 100});
    EXPECT_EQ(c.labels.first(), QStringLiteral("Kalvio is converting PowerPoint File , please wait..."));
    EXPECT_TRUE(c.framePages.isEmpty());
    // No row is selected after a picture conversion, unlike the htm case.
    EXPECT_EQ(c.project.slideList.currentRow(), -1);
}

TEST(PowerPointConversion, PagesComeWithTheFramePagesAndShowTheFirstSlide)
{
    Conversion c;
    c.project.strSavePptAs = QStringLiteral("htm");
    // Slide names decide the page file names: "Slide12" gives slide0012.htm, the number padded to
    // four digits.
    c.backend.deck.slides[0].Name = QStringLiteral("Slide12");
    c.backend.deck.slides[1].Name = QStringLiteral("Slide3");
    // A picture listed before the deck keeps row 0; the first slide is on row 1.
    c.project.slideList.appendRow(QStringLiteral("picture"));
    clsSlideSyn picture;
    picture.intPPTNum = KindImage;
    picture.intListNum = 0;
    c.project.colSlideSyn.Add(picture);

    ASSERT_TRUE(c.converter->ConvertPowerPoint(c.project, c.deck()));
    // The htm format adds "_files" to the stamp.
    EXPECT_EQ(c.project.strConvertStamp, QStringLiteral("/0105090703G_files"));
    const QString folder = c.dataDir() + QStringLiteral("/0105090703G_files");
    EXPECT_EQ(c.project.colSlideSyn.Item(2)->strSynFile, folder + QStringLiteral("/slide0012.htm"));
    EXPECT_EQ(c.project.colSlideSyn.Item(3)->strSynFile, folder + QStringLiteral("/slide0003.htm"));
    const struct {
        const char* file;
        const char* content;
    } support[] = {{"pptview.htm", "shared pptview.htm"}, {"ppttop.htm", "shared ppttop.htm"}, {"script.js", "shared script10.js"}};
    for (const auto& s : support) {
        QFile f(folder + QLatin1Char('/') + QLatin1String(s.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << s.file;
        EXPECT_EQ(f.readAll(), QByteArray(s.content));
    }
    // The frame page shown is ppttop.htm inside the stamp folder.
    EXPECT_EQ(c.framePages, QStringList{folder + QStringLiteral("/ppttop.htm")});
    EXPECT_EQ(c.project.slideList.currentRow(), 1);
    expectSteps(c.progress, {5, 30, 50, 80, 95, 100});
    // The backend received the chosen format and the stamp folder.
    EXPECT_EQ(c.backend.jobs.at(0).format, QStringLiteral("htm"));
    EXPECT_EQ(c.backend.jobs.at(0).folder, folder);
}

TEST(PowerPointConversion, AFailedConversionSaysWhyAndLeavesNothing)
{
    Conversion c;
    c.project.strSavePptAs = QStringLiteral("jpg");
    // The backend's error text is appended to the message shown.
    c.backend.error = QStringLiteral("The presentation has no slides.");
    EXPECT_FALSE(c.converter->ConvertPowerPoint(c.project, c.deck()));
    ASSERT_EQ(c.messages.shown.size(), 1);
    EXPECT_EQ(c.messages.shown.at(0).text, QStringLiteral("\"talk.pptx\" could not be converted. The presentation has no slides."));
    EXPECT_EQ(c.messages.shown.at(0).icon, PromptIcon::Warning);
    EXPECT_EQ(c.project.colSlideSyn.Count(), 0);
    EXPECT_EQ(c.project.slideList.count(), 0);
    EXPECT_EQ(c.project.strConvertStamp, QString());
    // No stamp folder is left behind.
    EXPECT_FALSE(QFileInfo::exists(c.dataDir() + QStringLiteral("/0105090703G")));

    // Without LibreOffice the deck is not even opened.
    Conversion missing;
    // Without the office backend no conversion is attempted, only a warning shown.
    missing.backend.office = false;
    EXPECT_FALSE(missing.converter->ConvertPowerPoint(missing.project, missing.deck()));
    ASSERT_EQ(missing.messages.shown.size(), 1);
    EXPECT_EQ(missing.messages.shown.at(0).text,
              QStringLiteral("Powerpoint is not installed on this computer,file can't be converted."));
    EXPECT_EQ(missing.messages.shown.at(0).icon, PromptIcon::Warning);
    EXPECT_EQ(missing.backend.conversions, 0);

    // A cancelled conversion is not a failure to tell about.
    Conversion cancelled;
    // A cancel shows no message and adds nothing.
    cancelled.backend.cancel = true;
    EXPECT_FALSE(cancelled.converter->ConvertPowerPoint(cancelled.project, cancelled.deck()));
    EXPECT_TRUE(cancelled.messages.shown.isEmpty());
    EXPECT_EQ(cancelled.project.colSlideSyn.Count(), 0);
}

TEST(PowerPointConversion, SlidesBeyondATooLargeIdentifierAreToldAbout)
{
    Conversion c;
    c.project.strSavePptAs = QStringLiteral("gif");
    // A slide with identifier 40000 placed second: only the slide before it is kept, and the
    // message names the identifier.
    c.backend.deck.slides.insert(1, titledSlide(40000, QStringLiteral("Big")));
    EXPECT_TRUE(c.converter->ConvertPowerPoint(c.project, c.deck()));
    EXPECT_EQ(c.project.colSlideSyn.Count(), 1);
    ASSERT_EQ(c.messages.shown.size(), 1);
    EXPECT_TRUE(c.messages.shown.at(0).text.contains(QLatin1String("40000"))) << c.messages.shown.at(0).text.toStdString();
}

TEST(PowerPointConversion, ASecondConversionWhileOneRunsIsRefused)
{
    Conversion c;
    c.project.strSavePptAs = QStringLiteral("png");
    const QString deck = c.deck();
    bool nested = true;
    // Called from inside the running conversion; this nested call must return false.
    c.backend.during = [&] { nested = c.converter->ConvertPowerPoint(c.project, deck); };
    EXPECT_TRUE(c.converter->blnConverting() == false);
    EXPECT_TRUE(c.converter->ConvertPowerPoint(c.project, deck));
    EXPECT_FALSE(nested);
    // The backend ran once, for the outer call.
    EXPECT_EQ(c.backend.conversions, 1);
    EXPECT_EQ(c.project.colSlideSyn.Count(), 2);
}

TEST(PowerPointConversion, AnUnchangedDeckComesFromTheCache)
{
    Conversion c(true);
    c.project.strSavePptAs = QStringLiteral("png");
    const QString deck = c.deck();
    ASSERT_TRUE(c.converter->ConvertPowerPoint(c.project, deck));
    const QString first = c.project.colSlideSyn.Item(1)->strSynFile;

    // Another project, another data folder, the same deck and format.
    Project again;
    again.strSavePptAs = QStringLiteral("png");
    again.udtProjectPaths_.strDataDir = c.dir.filePath(QStringLiteral("other"));
    ASSERT_TRUE(c.converter->ConvertPowerPoint(again, deck));
    EXPECT_EQ(c.backend.conversions, 1);
    ASSERT_EQ(again.colSlideSyn.Count(), 2);
    const QString second = again.colSlideSyn.Item(1)->strSynFile;
    // Cached pictures are placed in this project's own stamp folder.
    EXPECT_EQ(second, again.udtProjectPaths_.strDataDir + QStringLiteral("/0105090703G/slide1.png"));
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
    // Items match the first conversion except for the file path.
    for (int i = 1; i <= 2; ++i) {
        clsSlideSyn fresh = *c.project.colSlideSyn.Item(i);
        clsSlideSyn cached = *again.colSlideSyn.Item(i);
        cached.strSynFile = fresh.strSynFile;
        EXPECT_EQ(cached, fresh);
    }

    // Another format is another entry.
    Project pages;
    pages.strSavePptAs = QStringLiteral("htm");
    pages.udtProjectPaths_.strDataDir = c.dir.filePath(QStringLiteral("pages"));
    ASSERT_TRUE(c.converter->ConvertPowerPoint(pages, deck));
    EXPECT_EQ(c.backend.conversions, 2);
}
