// Edit > Undo and Redo in the running window: the entries name the step, the keys reach them from
// a text box, and the project's unsaved mark follows the history.
#include "app/AppParts.h"
#include "model/Project.h"
#include "shell/MainActions.h"
#include "ui/MainWindow.h"
#include "util/SettingsStore.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace kalvio;

TEST(EditMenu, UndoAndRedoByMenuKeysAndButtonsFollowTheHistory)
{
    QTemporaryDir dir;
    Project project;
    SettingsStore settings(dir.filePath(QStringLiteral("user.conf")), dir.filePath(QStringLiteral("machine.conf")));
    AppParts parts(project, settings, QStringLiteral(KALVIO_BINARY_DIR) + QStringLiteral("/bin"), {});
    MainWindow& window = *parts.window;
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    QAction* undo = window.actions().action(QStringLiteral("mnuUndo"));
    QAction* redo = window.actions().action(QStringLiteral("mnuRedo"));
    QMenu* edit = nullptr;
    for (QAction* a : window.menuBar()->actions())
        edit = a->text() == QLatin1String("&Edit") ? a->menu() : edit;
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->actions(), (QList<QAction*>{undo, redo}));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    window.tabs()->setCurrentIndex(MainWindow::PropertyTab);
    auto* title = window.findChild<QLineEdit*>(QStringLiteral("strTitle"));
    ASSERT_NE(title, nullptr);
    title->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([title] { return title->hasFocus(); }, 2000));
    const QString first = title->text(); // a new project's title
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Talk"));
    ASSERT_EQ(project.infoBoxes.values().strTitle, QStringLiteral("Talk"));
    EXPECT_TRUE(project.blnModified());
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Edit Title"));

    // Ctrl+Z from inside the box takes the project's step back, not the box's own typing alone.
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title->text(), first);
    EXPECT_EQ(project.infoBoxes.values().strTitle, first);
    EXPECT_FALSE(project.blnModified()) << "undone back to the saved state";
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo Edit Title"));

    QTest::keyClick(title, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(title->text(), QStringLiteral("Talk"));
    EXPECT_TRUE(project.blnModified());
    undo->trigger(); // the menu entry
    EXPECT_EQ(title->text(), first);
    QTest::keyClick(title, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(title->text(), QStringLiteral("Talk"));

    // The tool-bar buttons are the same two actions.
    auto* undoButton = window.findChild<QToolButton*>(QStringLiteral("Toolbar1_Undo"));
    ASSERT_NE(undoButton, nullptr);
    EXPECT_EQ(undoButton->defaultAction(), undo);
    undoButton->click();
    EXPECT_EQ(title->text(), first);
    EXPECT_TRUE(window.findChild<QToolButton*>(QStringLiteral("Toolbar1_Redo"))->isEnabled());
}
