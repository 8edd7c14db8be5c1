/*
 * Starts the whole application against a temporary home, pointing its user settings, machine
 * settings and temporary folder there through environment variables, then checks what the first
 * window shows and what it stores. Dialogs that open inside the blocking start() call or a
 * triggered action are answered by a QTimer that fires every 50 ms, inspects the active modal
 * widget and clicks or rejects it. That timer has to be started before the blocking call and
 * stopped right after it. Tests that should not see the welcome dialog first write a settings file
 * with FirstRun=1 and StartWithLoadProWin=0.
 */
#include "app/Application.h"
#include "shell/MainActions.h"
#include "shell/WorkFolders.h"
#include "templates/TemplateLibrary.h"
#include "ui/TemplateTabPage.h"
#include "timeline/TimelineSession.h"
#include "ui/MainWindow.h"
#include "ui/SynchronizationUi.h"

#include "support/TempEnv.h"
#include "support/WithoutFileOverride.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kalvio;

TEST(ApplicationStart, FirstStartShowsAnUntitledProjectWithFiveTabs)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    // These variables place the user settings, the machine settings file and the work folders
    // inside the temporary home, so the test neither reads nor changes the real ones.
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    test::ScopedEnv tmp("TMPDIR", home.filePath(QStringLiteral("tmp")));

    // The first start offers the welcome dialog; Cancel keeps the untitled project.
    bool welcomeOffered = false;
    // The welcome dialog is modal and opens inside start(), so only a timer started beforehand can
    // answer it. The objectName check leaves any other modal widget alone.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog && dialog->objectName() == QLatin1String("frmLoadProject")) {
            welcomeOffered = true;
            dialog->reject();
        }
    });
    answer.start(50);

    Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
    ASSERT_TRUE(app.start());
    // Stopping the timer once start() returns keeps it from answering dialogs opened later in the
    // test.
    answer.stop();
    EXPECT_TRUE(welcomeOffered);
    MainWindow* w = app.mainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowHandle()->title(), QStringLiteral("Untitled-Kalvio"));
    QStringList captions;
    for (int i = 0; i < w->tabs()->count(); ++i)
        captions << w->tabs()->tabText(i);
    // Qt tab captions keep their ampersands, which mark the keyboard mnemonics, so the expected
    // texts include them as written.
    EXPECT_EQ(captions, (QStringList{"Te&mplate", "Import / &Synchonize", "P&roperty", "&Preview", "P&ublish"}));
    EXPECT_EQ(w->tabs()->currentIndex(), 0);

    // The settings file records that the first start has happened, and it keeps the welcome dialog
    // enabled for later starts.
    const QByteArray stored = test::readFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")));
    EXPECT_TRUE(stored.contains("FirstRun=1")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("StartWithLoadProWin=1"));
    // The work folders are made under TMPDIR, inside a folder named by WorkRootName().
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("tmp/") + WorkRootName() + QStringLiteral("/tempdata"))).exists());
}

TEST(ApplicationStart, MenuCommandsReachTheTimelineAndThePlayerSwitch)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    ASSERT_TRUE(test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")),
                                    "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n"));
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    test::ScopedEnv tmp("TMPDIR", home.filePath(QStringLiteral("tmp")));

    Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
    ASSERT_TRUE(app.start());
    MainWindow* w = app.mainWindow();
    ASSERT_NE(w, nullptr);
    const TimelineController& timeline = app.synchronization()->session().timeline;
    // Zoom out doubles intZoomLevel and zoom in halves it again. Comparing against the starting
    // value keeps the test independent of the default factor.
    const int before = timeline.geometry().intZoomLevel;
    w->actions().action(QStringLiteral("mnuZoomOut"))->trigger();
    EXPECT_EQ(timeline.geometry().intZoomLevel, before * 2);
    w->actions().action(QStringLiteral("mnuZoomIn"))->trigger();
    EXPECT_EQ(timeline.geometry().intZoomLevel, before);

    // The tool bar's player button runs the real switch, which asks first; Cancel keeps the player.
    QString question;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&question] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            question = box->text();
            box->button(QMessageBox::Cancel)->click();
        }
    });
    answer.start(50);
    w->actions().action(QStringLiteral("SetReal"))->trigger();
    answer.stop();
    EXPECT_EQ(question, QStringLiteral("Save current changes and create a new project?"));
    // The player flag still being set, with SetReal enabled and SetWM disabled, shows that
    // cancelling left both the player and the tool bar as they were.
    EXPECT_TRUE(app.project().blnWindowsMedia);
    EXPECT_TRUE(w->actions().action(QStringLiteral("SetReal"))->isEnabled());
    EXPECT_FALSE(w->actions().action(QStringLiteral("SetWM"))->isEnabled());

    // Yes saves first; a save whose dialog is cancelled keeps the unsaved project and the player.
    app.project().infoBoxes.setTitle(QStringLiteral("Unsaved work"));
    app.project().setModified(true);
    QStringList seen;
    // The first handler must be removed; otherwise it would also click Cancel on the question this
    // part answers with Yes.
    QObject::disconnect(&answer, nullptr, nullptr, nullptr);
    QObject::connect(&answer, &QTimer::timeout, [&seen] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            seen << box->text();
            box->button(QMessageBox::Yes)->click();
        } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            seen << files->windowTitle();
            files->reject();
        }
    });
    answer.start(50);
    w->actions().action(QStringLiteral("SetReal"))->trigger();
    answer.stop();
    // The order shows that the question came first and the save dialog second. Rejecting the save
    // dialog ends the switch before a new project is made.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Save current changes and create a new project?"), QStringLiteral("Save project")}));
    EXPECT_TRUE(app.project().blnWindowsMedia);
    EXPECT_TRUE(app.project().blnModified());
    EXPECT_EQ(app.project().infoBoxes.values().strTitle, QStringLiteral("Unsaved work"));
    app.project().setModified(false);

    // Every command of the table reaches a handler.
    EXPECT_EQ(w->actions().unhandled(), QStringList());
}

TEST(ApplicationStart, TheShippedDefaultTemplateIsChosenAndFramed)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    ASSERT_TRUE(test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")),
                                    "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n"));
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    test::ScopedEnv tmp("TMPDIR", home.filePath(QStringLiteral("tmp")));

    Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
    ASSERT_TRUE(app.start());
    const TemplateLibrary& library = app.mainWindow()->templatePage()->library();
    // The index is checked against the list's size before it is used to index astrTemplateDirs.
    const int chosen = library.intTemplateIndex();
    ASSERT_GE(chosen, 0);
    ASSERT_LT(chosen, library.astrTemplateDirs().size());
    EXPECT_EQ(library.astrTemplateDirs().at(chosen), QStringLiteral("default"));
    EXPECT_TRUE(app.project().strCurTemplate.endsWith(QStringLiteral("/TemplateLib/default")));
    EXPECT_EQ(app.project().udtTemplateInfo_.PageFormat, QStringLiteral("CSS"));
    // Exactly one thumbnail shows its frame, the one at the chosen index. All the others stay
    // unframed.
    for (size_t i = 0; i < library.thumbnails().size(); ++i)
        EXPECT_EQ(library.thumbnails()[i].frameVisible, static_cast<int>(i) == chosen) << i;
}

// The work folders cannot be made (the temporary folder is closed to this user): the author is
// told so once the window shows, and the program goes on.
TEST(ApplicationStart, WorkFoldersThatCannotBeMadeAreReported)
{
    QTemporaryDir home;
    const QString tmp = home.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(tmp));
    ASSERT_TRUE(test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")),
                                    "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n"));
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    test::ScopedEnv tmpEnv("TMPDIR", tmp);
    // Mode 0555 removes write permission from the temporary folder, so the work folders cannot be
    // created inside it.
    ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 0555), 0);
    // A super-user could still write into the read-only folder and no error would appear. When
    // that right cannot be given up, the test is skipped.
    test::WithoutFileOverride held;
    if (!held.active())
        GTEST_SKIP() << "cannot give up the super-user's right to write every folder";

    QString told;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&told] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            told = box->text();
            box->accept();
        }
    });
    answer.start(50);
    Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
    ASSERT_TRUE(app.start());
    answer.stop();
    ::chmod(QFile::encodeName(tmp).constData(), 0755);
    // The message names the folder first and carries the system's error text, here the one for a
    // refused write.
    EXPECT_TRUE(told.startsWith(QStringLiteral("The work folder ") + tmp)) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Permission denied"))) << told.toStdString();
    EXPECT_TRUE(app.mainWindow()->isVisible());
}
