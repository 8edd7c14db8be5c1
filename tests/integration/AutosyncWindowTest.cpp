// Tools > "Synchronize from Video..." in the running program: a project `kalvio make` wrote from a
// deck LibreOffice converts and a talk ffmpeg encodes from its slides is opened, the search runs
// with its progress window, and the review places what stays ticked; Cancel leaves the project.
#include "app/Application.h"
#include "integration/AutosyncTalks.h"
#include "model/Project.h"
#include "shell/MainActions.h"
#include "support/TempEnv.h"
#include "ui/AutosyncDialog.h"
#include "ui/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <functional>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

// Slide position (1-based) -> its time, -1 while unsynchronized.
QMap<int, int> slideTimes(const Project& project)
{
    QMap<int, int> times;
    for (const auto& item : project.colSlideSyn) {
        // Entries that are not slides are skipped, and an unsynchronized slide reads -1 whatever
        // its lngSynTime holds.
        if (item->isSlide())
            times.insert(item->intPPTIndex, item->blnSyn ? item->lngSynTime : -1);
    }
    return times;
}

} // namespace

TEST(AutosyncWindow, TheReviewPlacesTheTickedSlidesAndCancelChangesNothing)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    // The settings file is written before the Application is built, under the folder
    // XDG_CONFIG_HOME is about to name.
    ASSERT_TRUE(test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")),
                                    "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\nSavePptAS=png\n"));
    // Every per-user folder and the machine settings file are moved into the temporary home before
    // the Application is built.
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    test::ScopedEnv cache("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")));
    test::ScopedEnv state("XDG_STATE_HOME", home.filePath(QStringLiteral("state")));
    test::ScopedEnv runtime("XDG_RUNTIME_DIR", home.filePath(QStringLiteral("tmp")));
    test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    test::ScopedEnv tmp("TMPDIR", home.filePath(QStringLiteral("tmp")));

    const QString deck = test::TalkDeck(7);
    ASSERT_FALSE(deck.isEmpty());
    const QVector<QImage> slides = test::ConvertedSlides(deck);
    ASSERT_EQ(slides.size(), 7);
    // This talk uses full-frame slides and no sound, unlike the command test, which puts a camera
    // beside the slides.
    const TalkScript script = test::TypicalTalk(slides, TalkLayout::FullFrame);
    const QString talk = home.filePath(QStringLiteral("talk.mp4"));
    QString why;
    ASSERT_TRUE(MakeTalk(script, talk, &why)) << why.toStdString();
    const QString file = home.filePath(QStringLiteral("talk.nct"));
    QProcess make;
    // The real executable makes the project without --times, and up to five minutes are allowed
    // for it.
    make.start(QStringLiteral(KALVIO_EXECUTABLE),
               {QStringLiteral("make"), file, QStringLiteral("--media"), talk, QStringLiteral("--deck"), deck});
    ASSERT_TRUE(make.waitForFinished(300000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();

    // Whatever modal window comes up is handed to `answer`; message boxes are recorded and closed.
    QStringList messages;
    // The handler is set before each trigger. std::exchange clears it before it runs, so the
    // review is answered once even though the timer keeps firing every 20 ms while the review
    // stays open.
    std::function<void(AutosyncDialog*)> answer;
    QTimer watch;
    // The timer keeps firing inside the modal loops that trigger() enters, which is how the test
    // reaches windows that block the calling code.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            messages.append(box->text());
            box->accept();
        } else if (auto* review = qobject_cast<AutosyncDialog*>(modal); review && answer) {
            std::exchange(answer, nullptr)(review);
        }
    });
    watch.start(20);
    // The Application opens the file just written, and start() must succeed before the project is
    // read.
    Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), file);
    ASSERT_TRUE(app.start());
    Project& project = app.project();
    // Times before any placement, compared after Cancel and for the unticked slide.
    const QMap<int, int> before = slideTimes(project);
    ASSERT_EQ(before.size(), 7);
    QAction* fromVideo = app.mainWindow()->actions().action(QStringLiteral("mnuSyncFromVideo"));
    ASSERT_TRUE(fromVideo->isEnabled());

    // Cancel in the review: nothing placed, nothing to undo.
    int shown = 0;
    answer = [&](AutosyncDialog* review) {
        ++shown;
        // The review lists all seven slides.
        EXPECT_EQ(review->list()->topLevelItemCount(), 7);
        review->findChild<QPushButton*>(QStringLiteral("cmdCancel"))->click();
    };
    fromVideo->trigger();
    // trigger() returns only once the review has closed, so the count can be checked right away.
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(slideTimes(project), before);
    // Cancel must leave the project unmodified as well as untimed.
    EXPECT_FALSE(project.blnModified());

    // The second slide unticked; the rest placed where they first appear.
    answer = [&](AutosyncDialog* review) {
        ++shown;
        // When KALVIO_TEST_SHOTS is set, a picture of the review is saved in that folder.
        if (const QString shots = qEnvironmentVariable("KALVIO_TEST_SHOTS"); !shots.isEmpty())
            review->grab().save(shots + QStringLiteral("/autosync-review.png"));
        // Row 1 is the second slide, and it starts ticked.
        QTreeWidgetItem* second = review->list()->topLevelItem(1);
        EXPECT_EQ(second->checkState(0), Qt::Checked);
        second->setCheckState(0, Qt::Unchecked);
        review->findChild<QPushButton*>(QStringLiteral("cmdPlace"))->click();
    };
    fromVideo->trigger();
    // The timer is stopped before the checks so that no later window gets answered.
    watch.stop();
    EXPECT_EQ(shown, 2);
    // No message box came up in either run.
    EXPECT_EQ(messages, QStringList());
    const QMap<int, int> after = slideTimes(project);
    const QVector<double> truth = FirstAppearances(script);
    ASSERT_EQ(truth.size(), 7);
    for (int s = 0; s < truth.size(); ++s) {
        // The unticked second slide and any slide the talk never shows keep their earlier times;
        // every other slide must land within one second of its first appearance.
        if (s == 1 || truth[s] < 0)
            EXPECT_EQ(after.value(s + 1), before.value(s + 1)) << "slide " << s + 1 << " stays as it was";
        else
            EXPECT_NEAR(after.value(s + 1) / 1000.0, truth[s], 1.0) << "slide " << s + 1;
    }
    EXPECT_TRUE(project.blnModified());
    // The placement is recorded as an undo step named after the menu command.
    EXPECT_EQ(app.mainWindow()->actions().action(QStringLiteral("mnuUndo"))->text(),
              QStringLiteral("&Undo Synchronize from Video"));
}
