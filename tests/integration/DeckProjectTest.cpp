/*
 * Builds a project from a deck fixture in memory, synchronizes two of its slides and saves it,
 * then checks that both the window and a separate `info` process reopen it with the same sync rows
 * and times. The config, cache, state and temporary folders all point into one temporary home. Its
 * settings file asks for jpg slides while the project was converted to png, so each reopen has to
 * convert the deck again into its own work folder. rowsJson turns sync rows into JSON, so the rows
 * held in memory, the rows after reopening and the rows the command prints can each be compared as
 * one value. addDeckEntry runs before ConvertPowerPoint is handed the same deck.
 */
#include "app/Application.h"
#include "integration/DeckFixtures.h"
#include "model/TimeValues.h"
#include "platform/OfficeDeckConverter.h"
#include "projectfile/XmlProjectFile.h"
#include "resources/DeckConversionTask.h"
#include "shell/WorkFolders.h"
#include "support/TempEnv.h"
#include "support/TimelineFakes.h"
#include "util/FileHelpers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageBox>
#include <QProcess>
#include "ui/TaskProgressDialog.h"
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

// The keys contents, time and tooltip have to match the ones the `info` command prints under
// syncList, because the test compares that printed array with this one directly.
QJsonArray rowsJson(const QVector<SyncRow>& rows)
{
    QJsonArray a;
    for (const SyncRow& r : rows)
        a.append(QJsonObject{{QStringLiteral("contents"), r.contents},
                             {QStringLiteral("time"), r.time},
                             {QStringLiteral("tooltip"), r.tooltip}});
    return a;
}

// The deck entry of a project, as an import makes it before the deck is converted.
void addDeckEntry(Project& project, const QString& deck)
{
    // Gives the deck entry a fresh node key, then files it both in the slide collection and in the
    // resource tree under that key, labelled with the deck's file name; the project's deck path is
    // set last, to the same file.
    clsSlideSyn entry;
    entry.intPPTNum = KindDeck;
    entry.strSynFile = deck;
    entry.intListNum = -1;
    entry.strTKey = project.nextNodeKey();
    project.colSlideSyn.Add(entry);
    project.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(KindDeck), entry.strTKey, FileNameOf(deck));
    project.udtProjectPaths_.strPptFile = deck;
}

} // namespace

// A project whose synchronized slides come from a deck LibreOffice wrote: saved, then opened by
// the window and by `kalvio info`, each converting the deck again through the real converter in
// the format the settings name. The slides find their items and keep their times.
TEST(DeckProject, ReopensWithItsSynchronizedSlidesInTheWindowAndOnTheCommandLine)
{
    // An empty path means the fixture could not be found, and the test stops there.
    const QString deck = test::DeckFixture(QStringLiteral("libreoffice-titles.pptx"));
    ASSERT_FALSE(deck.isEmpty());
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    // The settings ask for jpg slides while the project below is converted to png; the reopened
    // slides are expected as .jpg, so the reopen follows these settings rather than the png used
    // when the project was made.
    ASSERT_TRUE(test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")),
                                    "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\nSavePptAS=jpg\n"));
    // Config, cache, state, machine settings and temporary files all go under home, so both the
    // window and the child `info` process read the settings written above; the child sees these
    // variables because QProcess passes on the parent's environment by default.
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    test::ScopedEnv cache("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")));
    test::ScopedEnv state("XDG_STATE_HOME", home.filePath(QStringLiteral("state")));
    test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    test::ScopedEnv tmp("TMPDIR", home.filePath(QStringLiteral("tmp")));
    // The folder where the reopen is expected to write its converted slides, tmp/<work
    // root>/tempdata/ under home, reached through TMPDIR.
    const QString workData = home.filePath(QStringLiteral("tmp/") + WorkRootName() + QStringLiteral("/tempdata/"));

    // The project: the deck converted to png, "Results 2008" and "Timed" synchronized, saved.
    const QString file = home.filePath(QStringLiteral("talk.nct"));
    QJsonArray rows;
    {
        // The rig and its project live only in this block, so everything later starts from the
        // saved file alone.
        TimelineRig rig;
        Project& project = rig.project;
        project.strSavePptAs = QStringLiteral("png");
        project.udtProjectPaths_.strDataDir = home.filePath(QStringLiteral("made"));
        ASSERT_TRUE(QDir().mkpath(project.udtProjectPaths_.strDataDir));
        OfficeDeckConverter::Setup setup;
        setup.prompter = &rig.prompter;
        setup.programDir = QStringLiteral(KALVIO_BINARY_DIR "/bin");
        setup.cacheFolder.clear(); // the window's conversion below runs LibreOffice too
        OfficeDeckConverter converter(std::move(setup));
        addDeckEntry(project, deck);
        ASSERT_TRUE(converter.ConvertPowerPoint(project, deck)) << rig.prompter.messages.join(u'\n').toStdString();
        ASSERT_EQ(project.slideList.count(), 6);
        // Slides 256 and 260 are synchronized at 2000 and 65000; the second row checked below is
        // the 65000 one, titled Timed.
        rig.session->commands.SyncAtTime(*project.colSlideSyn.findSlideById(256), 2000);
        rig.session->commands.SyncAtTime(*project.colSlideSyn.findSlideById(260), 65000);
        // Kept as JSON so it can be compared with the reopened project and with the command's
        // output.
        rows = rowsJson(project.syncList.rows());
        ASSERT_EQ(rows.size(), 2);
        ASSERT_EQ(rows[1].toObject()[QStringLiteral("contents")].toString(), QStringLiteral("Timed"));
        // Saved with an empty set of services.
        ProjectFileServices none;
        ASSERT_TRUE(SaveProjectXml(project, file, none).ok);
    }

    // The window, with its runner and progress window; any message box is recorded and closed.
    {
        QStringList messages;
        QString progressShown;
        QTimer watch;
        // Polled every 20 ms while start() runs; accepting each message box keeps the start from
        // waiting on a click, and noting the progress window's title shows that a conversion ran.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                messages.append(box->text());
                box->accept();
            } else if (auto* progress = qobject_cast<TaskProgressDialog*>(modal)) {
                progressShown = progress->windowTitle();
            }
        });
        watch.start(20);
        Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), file);
        ASSERT_TRUE(app.start());
        watch.stop();
        const Project& opened = app.project();
        // No message box appeared at all while the project opened.
        EXPECT_EQ(messages, QStringList());
        // The deck was converted again during the open, under the conversion task's caption.
        EXPECT_EQ(progressShown, DeckConversionTask::caption());
        EXPECT_EQ(opened.strProjectFile, file);
        EXPECT_EQ(opened.slideList.count(), 6);
        // No sync record was set aside, so each one found its slide.
        EXPECT_TRUE(opened.keptSyncRecords.isEmpty());
        EXPECT_EQ(rowsJson(opened.syncList.rows()), rows);
        const clsSlideSyn* timed = opened.colSlideSyn.findSlideById(260);
        ASSERT_TRUE(timed);
        EXPECT_TRUE(timed->blnSyn);
        EXPECT_EQ(timed->lngSynTime, 65000);
        // The slide file was made again in the work folder, as jpg the way the settings ask, and
        // it exists on disk.
        EXPECT_TRUE(timed->strSynFile.startsWith(workData)) << timed->strSynFile.toStdString();
        EXPECT_TRUE(timed->strSynFile.endsWith(QStringLiteral(".jpg"))) << timed->strSynFile.toStdString();
        EXPECT_TRUE(QFileInfo(timed->strSynFile).isFile());
        // Opening, converting and matching the times leave the project unmodified.
        EXPECT_FALSE(opened.blnModified());
    }

    // `kalvio info` on the same settings: the synchronized slides are listed with their times.
    QProcess info;
    // Runs the built executable's info command on the saved file and waits up to 300000 ms, five
    // minutes, because this process converts the deck again as well.
    info.start(QStringLiteral(KALVIO_EXECUTABLE), {QStringLiteral("info"), file});
    ASSERT_TRUE(info.waitForFinished(300000));
    ASSERT_EQ(info.exitCode(), 0) << info.readAllStandardError().toStdString();
    const QJsonObject printed = QJsonDocument::fromJson(info.readAllStandardOutput()).object();
    EXPECT_EQ(printed[QStringLiteral("syncList")].toArray(), rows);
    EXPECT_EQ(printed[QStringLiteral("slideList")].toArray().size(), 6);
    bool found = false;
    // Only the item with intPPTNum 256 is checked; found fails the test if that item is missing
    // from the list.
    for (const QJsonValue& v : printed[QStringLiteral("items")].toArray()) {
        const QJsonObject item = v.toObject();
        if (item[QStringLiteral("intPPTNum")].toInt() != 256)
            continue;
        found = true;
        EXPECT_EQ(item[QStringLiteral("lngSynTime")].toInt(), 2000);
        EXPECT_TRUE(item[QStringLiteral("blnSyn")].toBool());
        const QString slide = item[QStringLiteral("strSynFile")].toString();
        EXPECT_TRUE(slide.startsWith(workData) && slide.endsWith(QStringLiteral(".jpg"))) << slide.toStdString();
        EXPECT_TRUE(QFileInfo(slide).isFile()) << slide.toStdString();
    }
    EXPECT_TRUE(found);
}
