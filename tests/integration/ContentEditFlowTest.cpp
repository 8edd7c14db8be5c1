/*
 * Drives the real main window, built by AppParts over an in-memory project, to check that editing
 * an entry of the synchronization list goes through the content dialog. The fixture adds image
 * entries through the session's commands, so the list is timed and sorted as in normal use.
 * answerDialog queues a zero-delay timer before the click, so the answer runs inside the dialog's
 * modal loop, and it reports whether a dialog came.
 */
#include "app/AppParts.h"
#include "model/Project.h"
#include "timeline/TimelineSession.h"
#include "ui/ContentAddDialog.h"
#include "ui/MainWindow.h"
#include "ui/SynchronizationUi.h"
#include "util/SettingsStore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// The main window as the application builds it: "&Edit" beside the synchronization list and a
// double click on an entry open "Synchronize Content" for that entry; the dialog is answered here
// as the author would, while it is open.
class ContentEditFlow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Project project;
    SettingsStore settings{dir.filePath(QStringLiteral("user.conf")), dir.filePath(QStringLiteral("machine.conf"))};
    // Members are built in declaration order, so project and settings exist before AppParts uses
    // them, and the window reference is taken only after `parts` is built.
    AppParts parts{project, settings, QStringLiteral(KALVIO_BINARY_DIR) + QStringLiteral("/bin"), {}};
    MainWindow& window = *parts.window;
    QAbstractItemView* lvw = nullptr;

    void SetUp() override
    {
        // The window is sized and shown because row rectangles and mouse clicks need a laid-out,
        // visible list.
        window.resize(1200, 900);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.tabs()->setCurrentIndex(MainWindow::PropertyTab);
        lvw = window.findChild<QAbstractItemView*>(QStringLiteral("LvwContent"));
        ASSERT_TRUE(lvw);
    }
    clsSlideSyn* image(const char* topic, qint32 ms, qint16 level)
    {
        // An empty file is enough, since the entry only needs a path that exists.
        const QString path = dir.filePath(QString::fromLatin1(topic) + QStringLiteral(".png"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        clsSlideSyn s;
        s.strSynTopic = QString::fromLatin1(topic);
        s.strSynFile = path;
        s.intPPTNum = KindImage;
        s.nLevel = level;
        // The entry's list number is the row it gets in slideList, which is appended just below.
        s.intListNum = static_cast<qint16>(project.slideList.count());
        project.slideList.appendRow(s.strSynTopic);
        clsSlideSyn* item = project.colSlideSyn.Add(s);
        // Synchronizing at `ms` and then sorting puts the entry where its time places it in the
        // list.
        parts.session.commands.SyncAtTime(*item, ms);
        parts.session.syncList.SortSyncList();
        return item;
    }
    // Runs `answer` on the content dialog once it is the modal window; false when none came.
    bool answerDialog(const std::function<void()>& trigger, const std::function<void(ContentAddDialog&)>& answer)
    {
        bool seen = false;
        // This runs once trigger() has entered the dialog's modal loop; it waits up to 3 s for the
        // dialog and leaves `seen` false if none came.
        QTimer::singleShot(0, [&] {
            const auto modal = [] { return qobject_cast<ContentAddDialog*>(QApplication::activeModalWidget()); };
            if (!QTest::qWaitFor([&] { return modal() != nullptr; }, 3000))
                return;
            if (auto* dialog = qobject_cast<ContentAddDialog*>(QApplication::activeModalWidget())) {
                seen = true;
                answer(*dialog);
            }
        });
        // trigger() returns only after the dialog has closed, so `seen` is final here.
        trigger();
        return seen;
    }
    QPoint centreOfRow(int row) const { return lvw->visualRect(project.syncList.index(row, 0)).center(); }
};

TEST_F(ContentEditFlow, DoubleClickEditsTheEntry)
{
    image("Opening", 1000, 1);
    image("Chart", 2000, 2);
    clsSlideSyn* detail = image("Detail", 3000, 3);
    // Each level below 1 adds four spaces of indent, so level 3 gives eight.
    ASSERT_EQ(project.syncList.row(2).contents, QStringLiteral("        Detail"));

    QString shownTopic;
    const bool opened = answerDialog(
        [&] {
            // A single click selects the row before the double click opens it.
            QTest::mouseClick(lvw->viewport(), Qt::LeftButton, {}, centreOfRow(2));
            QTest::mouseDClick(lvw->viewport(), Qt::LeftButton, {}, centreOfRow(2));
        },
        [&](ContentAddDialog& dialog) {
            shownTopic = dialog.txtFileTopic()->text();
            dialog.txtFileTopic()->setText(QStringLiteral("Details"));
            // A time of 1.5 s moves Detail ahead of Chart, which sits at 2 s, so Detail ends up in
            // row 1.
            dialog.MaskEdBox1()->setText(QStringLiteral("00:00:01.500"));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
        });
    ASSERT_TRUE(opened);
    EXPECT_EQ(shownTopic, QStringLiteral("Detail"));
    EXPECT_EQ(detail->lngSynTime, 1500);
    EXPECT_EQ(project.slideList.rowText(2), QStringLiteral("Details"));
    // Moved above "Chart" under a level-1 entry: the outline repairs it to level 2 after the edit.
    EXPECT_EQ(detail->nLevel, 2);
    EXPECT_EQ(project.syncList.row(1).contents, QStringLiteral("    Details"));
    EXPECT_EQ(project.syncList.row(1).time, QStringLiteral("00:00:01.500"));
    EXPECT_TRUE(project.blnModified());
}

TEST_F(ContentEditFlow, EditButtonThenCancelChangesNothing)
{
    image("Opening", 1000, 1);
    // The modified flag is cleared so that the final check sees only what the dialog did.
    project.setModified(false);
    // Row 0 is selected so that the Edit button has an entry to open.
    QTest::mouseClick(lvw->viewport(), Qt::LeftButton, {}, centreOfRow(0));
    auto* edit = window.findChild<QAbstractButton*>(QStringLiteral("cmdLvwEdit"));
    ASSERT_TRUE(edit);
    const bool opened = answerDialog([&] { QTest::mouseClick(edit, Qt::LeftButton); },
                                     [](ContentAddDialog& dialog) {
                                         dialog.txtFileTopic()->setText(QStringLiteral("Changed"));
                                         QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdCancel")),
                                                           Qt::LeftButton);
                                     });
    ASSERT_TRUE(opened);
    EXPECT_EQ(project.syncList.row(0).contents, QStringLiteral("Opening"));
    EXPECT_EQ(project.slideList.rowText(0), QStringLiteral("Opening"));
    EXPECT_FALSE(project.blnModified());
}

} // namespace
