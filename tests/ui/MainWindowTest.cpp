/*
 * Builds one main window over its project, settings, template library and actions, and checks what
 * the author sees and touches: menus, tool bars, shortcuts, the title, the layout at several
 * sizes, placement on the screen and the two-way bindings of the Property and Publish tabs.
 * Commands the window passes on land in the CommandRecorder as their names, and tab switches are
 * written into the same list, so a test can check the exact order in which keys, clicks and tab
 * changes happened. Controls are found by object name, which the layout test shows to be unique.
 */
#include "model/Project.h"
#include "shell/MainActions.h"
#include "shell/WindowPlacement.h"
#include "support/CommandRecorder.h"
#include "support/TemplateLibraryFixture.h"
#include "templates/TemplateLibrary.h"
#include "util/SettingsStore.h"
#include "ui/MainWindow.h"
#include "ui/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QWindow>

#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// Members are built in declaration order, not initializer order: dir must come before settings,
// whose two files live in it, and project, settings, templates and actions must all exist before
// window takes them.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
        : settings(dir.filePath(QStringLiteral("Kalvio.conf")), dir.filePath(QStringLiteral("machine.conf")))
        , templates(project, prompter, QStringLiteral(KALVIO_BINARY_DIR "/bin"))
        , window(project, settings, QStringLiteral(KALVIO_BINARY_DIR "/bin"), actions, templates)
        , commands(actions)
    {
        // Puts tab changes into commands.calls beside the recorded commands, as "tab
        // previous>current", so one list shows both kinds of event in the order they happened.
        QObject::connect(&window, &MainWindow::tabChanged, &commands, [this](int previous, int current) {
            commands.calls << QStringLiteral("tab %1>%2").arg(previous).arg(current);
        });
    }

    // Keyboard tests need the window shown and active, or QTest key clicks never reach the focused
    // box and its shortcuts.
    void showActive()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    template <typename W>
    W* control(const char* name)
    {
        // findChild searches the whole tree and returns nullptr when no control has that name; the
        // tests dereference the result, so a renamed control fails as a crash rather than as a
        // message.
        return window.findChild<W*>(QString::fromLatin1(name));
    }

    // The scratch folder holding both settings files; it has to be declared first because settings
    // reads its paths from it.
    QTemporaryDir dir;
    SettingsStore settings;
    Project project;
    templatetest::MessageRecorder prompter;
    TemplateLibrary templates;
    MainActions actions;
    MainWindow window;
    // Every command the window does not handle itself is written down here.
    CommandRecorder commands;
};

// The visible entries of a menu, one line each: the caption, a tab and the shortcut when there is
// one; "-" for a separator; a submenu as its caption followed by its entries indented.
QStringList describe(const QMenu* menu, const QString& indent = QString())
{
    // Walks the actions in menu order; invisible ones are skipped entirely, so recent-file entries
    // that are hidden produce no line.
    QStringList lines;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible())
            continue;
        if (a->isSeparator()) {
            lines << indent + QStringLiteral("-");
            continue;
        }
        QString line = indent + a->text();
        if (!a->shortcut().isEmpty())
            line += QLatin1Char('\t') + a->shortcut().toString(QKeySequence::PortableText);
        lines << line;
        if (a->menu())
            lines << describe(a->menu(), indent + QStringLiteral("  "));
    }
    return lines;
}

} // namespace

TEST_F(MainWindowTest, MenusHoldEveryEntryWithItsCaptionShortcutAndOrder)
{
    // File1 names a file that is never created, while File2 names one created empty below; only
    // File2 may show up in the menu.
    settings.setValue(QStringLiteral("Recent Files"), QStringLiteral("File1"), dir.filePath(QStringLiteral("gone.nct")));
    const QString kept = dir.filePath(QStringLiteral("kept.nct"));
    // Opening for writing creates the empty file; the temporary QFile closes it when the statement
    // ends.
    QFile(kept).open(QIODevice::WriteOnly);
    settings.setValue(QStringLiteral("Recent Files"), QStringLiteral("File2"), kept);
    window.fillRecentMenu();

    // One pair per menu-bar entry in bar order: the top-level caption and the lines describe()
    // should give for its menu.
    const std::pair<const char*, QStringList> table[] = {
        {"&File",
         {QStringLiteral("&New\tCtrl+N"), QStringLiteral("&Open\tCtrl+O"), QStringLiteral("&Save Project\tCtrl+S"),
          QStringLiteral("Save &As\tCtrl+Shift+S"), QStringLiteral("-"), QStringLiteral("&Import"), QStringLiteral("  AVFile"),
          QStringLiteral("  PowerPoint Presentations"), QStringLiteral("  Image"), QStringLiteral("  HTML"),
          QStringLiteral("  Flash"), QStringLiteral("  URL"), QStringLiteral("-"),
          // Only the recent project whose file exists is listed.
          kept, QStringLiteral("-"), QStringLiteral("&Exit\tCtrl+E")}},
        {"&Edit", {QStringLiteral("&Undo\tCtrl+Z"), QStringLiteral("&Redo\tCtrl+Shift+Z")}},
        {"&View",
         {QStringLiteral("&Template Tab\tCtrl+T"), QStringLiteral("&Synchronize Tab"), QStringLiteral("P&roperty Tab"),
          QStringLiteral("&Preview Tab\tCtrl+P"), QStringLiteral("P&ublish Tab\tCtrl+U"), QStringLiteral("Zoom Timeline In"),
          QStringLiteral("Zoom Timeline Out"), QStringLiteral("&Fit Timeline\tCtrl+0")}},
        {"&Tools", {QStringLiteral("&Options"), QStringLiteral("&Batch Importing"), QStringLiteral("&Automatic Timing"),
                    QStringLiteral("Synchronize from &Video...")}},
        {"&Help", {QStringLiteral("Tessaran Kalvio &Help\tF1"), QStringLiteral("&Get more templates"),
                   QStringLiteral("Open &Sample Presentation"), QStringLiteral("&About Kalvio")}},
    };
    const QList<QAction*> bar = window.menuBar()->actions();
    // Checked first so the loop below never indexes table past its end.
    ASSERT_EQ(bar.size(), static_cast<int>(std::size(table)));
    for (int i = 0; i < bar.size(); ++i) {
        EXPECT_EQ(bar[i]->text(), QString::fromLatin1(table[i].first));
        EXPECT_EQ(describe(bar[i]->menu()), table[i].second) << table[i].first;
    }
    // The resource popup never shows in the menu bar.
    EXPECT_EQ(describe(window.resourcePopup()), QStringList{QStringLiteral("&Delete")});

    // Tabs with their captions, in order.
    QStringList tabs;
    for (int i = 0; i < window.tabs()->count(); ++i)
        tabs << window.tabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("Te&mplate"), QStringLiteral("Import / &Synchonize"), QStringLiteral("P&roperty"),
                                 QStringLiteral("&Preview"), QStringLiteral("P&ublish")}));
}

TEST_F(MainWindowTest, ToolbarsHoldTheirButtonsTooltipsSeparatorsAndTheInputMenu)
{
    // Each separator becomes "-" and each button "Name=first tooltip line", where the name loses
    // its "Toolbar1_" prefix: "Toolbar1_New" gives "New".
    auto* bar = control<QToolBar>("Toolbar1");
    ASSERT_NE(bar, nullptr);
    QStringList buttons;
    for (QAction* a : bar->actions()) {
        if (a->isSeparator()) {
            buttons << QStringLiteral("-");
            continue;
        }
        auto* button = bar->widgetForAction(a);
        // The tooltip's first line is the button's own; the second says what it does.
        const QStringList tip = a->toolTip().split(QLatin1Char('\n'));
        buttons << button->objectName().mid(QStringLiteral("Toolbar1_").size()) + QLatin1Char('=') + tip.first();
        EXPECT_EQ(tip.size(), 2) << button->objectName().toStdString();
        // The button shows the same two-line tooltip its action carries.
        EXPECT_EQ(button->toolTip(), a->toolTip());
        EXPECT_FALSE(a->icon().isNull()) << button->objectName().toStdString();
    }
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("-"), QStringLiteral("New=New project"), QStringLiteral("Open=Open Project"),
                                    QStringLiteral("Save=Save Project"), QStringLiteral("Undo=Undo"), QStringLiteral("Redo=Redo"),
                                    QStringLiteral("Input=Import Media files"),
                                    QStringLiteral("-"), QStringLiteral("Preview=Preview "), QStringLiteral("Media=Windows Media"),
                                    QStringLiteral("Real=Real Media"),
                                    QStringLiteral("Autotiming=AutoTiming Using Rehearse Timings"), QStringLiteral("Help=Help"),
                                    QStringLiteral("-")}));
    // A button and its menu entry are one action: "New" on the tool bar is File > "&New".
    EXPECT_EQ(bar->actions().at(1), window.actions().action(QStringLiteral("mnuNew")));

    auto* input = control<QToolButton>("Toolbar1_Input");
    ASSERT_NE(input, nullptr);
    // MenuButtonPopup splits the button in two: clicking the body runs the default import, and the
    // arrow opens the menu checked below.
    EXPECT_EQ(input->popupMode(), QToolButton::MenuButtonPopup);
    QStringList entries;
    for (QAction* a : input->menu()->actions())
        entries << a->text();
    EXPECT_EQ(entries, (QStringList{QStringLiteral("AV Files"), QStringLiteral("PowerPoint"), QStringLiteral("Images"),
                                    QStringLiteral("HTML Files"), QStringLiteral("Flash"), QStringLiteral("URL")}));
    // The button itself runs the import, as "Load  Files" does; an entry of its menu runs that
    // kind from the tool bar.
    input->click();
    control<QPushButton>("cmdLoadFile")->click();
    input->menu()->actions().at(1)->trigger();
    EXPECT_EQ(commands.calls, (QStringList{QStringLiteral("cmdLoadFile"), QStringLiteral("cmdLoadFile"),
                                           QStringLiteral("InputMenu.PptFile")}));

    QStringList zoom;
    for (QAction* a : window.zoomToolbar()->actions())
        zoom << a->toolTip().section(QLatin1Char('\n'), 0, 0);
    EXPECT_EQ(zoom, (QStringList{QStringLiteral("Zoom TimeLine In"), QStringLiteral("Zoom Timeline Out")}));
}

TEST_F(MainWindowTest, ShortcutsReachTheirCommandsAndTabsReportThePreviousTab)
{
    showActive();
    window.tabs()->setCurrentIndex(MainWindow::PropertyTab);
    // Cleared after switching to the Property tab, so the "tab 0>2" of that switch is not in the
    // list checked at the end.
    commands.calls.clear();
    // From inside a text box of the window, too.
    auto* title = control<QLineEdit>("strTitle");
    title->setFocus();

    QTest::keyClick(title, Qt::Key_U, Qt::ControlModifier);
    // Ctrl+U while typing in the title box goes to Publish, recorded as "tab 2>4".
    EXPECT_EQ(window.tabs()->currentIndex(), static_cast<int>(MainWindow::PublishTab));

    QTest::keyClick(window.tabs()->currentWidget(), Qt::Key_P, Qt::ControlModifier);
    // Ctrl+P from Publish moves to Preview, recorded as "tab 4>3".
    EXPECT_EQ(window.tabs()->currentIndex(), static_cast<int>(MainWindow::PreviewTab));
    // The preview covers the timeline: the zoom bar is gone until another tab is chosen.
    EXPECT_TRUE(window.zoomToolbar()->isHidden());
    const QRect previewTabs = window.tabs()->geometry();
    const QRect strip = control<QWidget>("Picture1")->geometry();
    // The Preview tab's area reaches below the top of the timeline strip, and the point at the
    // strip's middle belongs to the tabs, so the preview covers the timeline rather than sitting
    // beside it.
    EXPECT_GT(previewTabs.bottom(), strip.top());
    QWidget* onTop = window.centralWidget()->childAt(strip.center());
    EXPECT_TRUE(onTop && (onTop == window.tabs() || window.tabs()->isAncestorOf(onTop)));

    // F1 records mnuHelpContents and leaves the Preview tab in place, so the zoom bar stays
    // hidden.
    QTest::keyClick(window.tabs()->currentWidget(), Qt::Key_F1);
    EXPECT_TRUE(window.zoomToolbar()->isHidden());

    QTest::keyClick(window.tabs()->currentWidget(), Qt::Key_T, Qt::ControlModifier);
    EXPECT_EQ(window.tabs()->currentIndex(), static_cast<int>(MainWindow::TemplateTab));
    EXPECT_FALSE(window.zoomToolbar()->isHidden());
    // Back on the Template tab the tabs end above the strip again.
    EXPECT_LT(window.tabs()->geometry().bottom(), control<QWidget>("Picture1")->geometry().top());

    // The keys other programs use beside the window's own: Ctrl+Shift+S saves as, Ctrl+Q exits as
    // Ctrl+E does, from a text box as well.
    QTest::keyClick(window.tabs()->currentWidget(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    window.tabs()->setCurrentIndex(MainWindow::PropertyTab);
    title->setFocus();
    QTest::keyClick(title, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(title, Qt::Key_E, Qt::ControlModifier);

    // The full trace: Ctrl+U, Ctrl+P, F1, Ctrl+T, Ctrl+Shift+S, the direct switch back to
    // Property, then Ctrl+Q and Ctrl+E, which both record mnuExit.
    EXPECT_EQ(commands.calls, (QStringList{QStringLiteral("tab 2>4"), QStringLiteral("tab 4>3"),
                                           QStringLiteral("mnuHelpContents"), QStringLiteral("tab 3>0"),
                                           QStringLiteral("mnuSaveAS"), QStringLiteral("tab 0>2"),
                                           QStringLiteral("mnuExit"), QStringLiteral("mnuExit")}));
}

// On an X11 display a one-line box binds Ctrl+U (erase the line) and Ctrl+E (end of line) for
// itself: the window's shortcuts must still win in every box the author can type in.
TEST_F(MainWindowTest, WindowShortcutsWinInEveryTextBox)
{
    // FTP publishing with a separate media place shows the FTP frames, so their text boxes are
    // also visible and get tried.
    project.publishPanel.optWebFTP_Click();
    project.publishPanel.chkVideoToAnothor_Click(true);
    showActive();
    QList<QWidget*> boxes;
    // Every one-line and multi-line box under the central widget, on any tab.
    for (QWidget* w : window.centralWidget()->findChildren<QWidget*>()) {
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
            boxes << w;
    }
    int tried = 0;
    for (QWidget* box : boxes) {
        int tab = -1;
        for (int i = 0; i < window.tabs()->count(); ++i)
            tab = window.tabs()->widget(i)->isAncestorOf(box) ? i : tab;
        if (tab < 0)
            continue;
        // The tab is selected before the visibility check, because boxes on a hidden page never
        // report themselves as visible.
        window.tabs()->setCurrentIndex(tab);
        if (!box->isVisible() || !box->isEnabled() || box->focusPolicy() == Qt::NoFocus)
            continue;
        ++tried;
        const std::string name = box->objectName().toStdString();
        box->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([box] { return box->hasFocus(); }, 2000)) << name;
        auto* line = qobject_cast<QLineEdit*>(box);
        auto* text = qobject_cast<QPlainTextEdit*>(box);
        const QString before = line ? line->text() : text->toPlainText();

        QTest::keyClick(box, Qt::Key_E, Qt::ControlModifier);
        // Each box tried adds exactly one mnuExit, so after the third box the count must be 3.
        EXPECT_EQ(commands.calls.count(QStringLiteral("mnuExit")), tried) << name << ": Ctrl+E did not reach Exit";
        QTest::keyClick(box, Qt::Key_U, Qt::ControlModifier);
        // Ctrl+U must switch to Publish, and the box's text must be unchanged, so the key did not
        // erase the line; the next box chooses its own tab again.
        EXPECT_EQ(window.tabs()->currentIndex(), static_cast<int>(MainWindow::PublishTab)) << name;
        EXPECT_EQ(line ? line->text() : text->toPlainText(), before) << name << ": the box took the key";
    }
    // At least ten boxes must have been tried, so a loop that skipped nearly everything cannot
    // pass.
    EXPECT_GE(tried, 10);
}

// The title bar shows the caption the project commands set, with the desktop's mark of unsaved
// changes in front while there are any; a "[*]" in a file name stays text.
TEST_F(MainWindowTest, TheTitleMarksUnsavedChangesInFrontOfTheCaption)
{
    showActive();
    QWindow* shown = window.windowHandle();
    ASSERT_NE(shown, nullptr);
    // The shown title is read from the platform window, which is what the desktop actually
    // displays.
    EXPECT_EQ(shown->title(), QStringLiteral("Untitled-Kalvio"));
    project.setModified(true);
    EXPECT_TRUE(window.isWindowModified());
    // The mark comes from the window's modified state and sits in front; project.caption() keeps
    // the bare text.
    EXPECT_EQ(shown->title(), QStringLiteral("*Untitled-Kalvio"));
    EXPECT_EQ(project.caption(), QStringLiteral("Untitled-Kalvio"));

    // Qt treats "[*]" in a widget title as the place of the modified mark, so this checks that a
    // caption's own "[*]" reaches the title as plain text.
    project.setCaption(QStringLiteral("talk [*] draft.nct-Kalvio"));
    EXPECT_EQ(shown->title(), QStringLiteral("*talk [*] draft.nct-Kalvio"));
    project.setModified(false);
    EXPECT_EQ(shown->title(), QStringLiteral("talk [*] draft.nct-Kalvio"));
    EXPECT_EQ(project.caption(), QStringLiteral("talk [*] draft.nct-Kalvio"));
}

// The layout places controls by name: each name it places is exactly one control of the window.
TEST_F(MainWindowTest, EveryLaidOutNameIsExactlyOneControl)
{
    // Lays the window out now, so lastLayout holds a fresh result without the window being shown.
    window.applyLayout();
    const LayoutResult& layout = window.lastLayout();
    // More than 50 names, so an empty layout cannot pass the loop below without checking anything.
    ASSERT_GT(layout.controls.size(), 50);
    for (auto it = layout.controls.constBegin(); it != layout.controls.constEnd(); ++it)
        EXPECT_EQ(window.centralWidget()->findChildren<QWidget*>(it.key()).size(), 1) << it.key().toStdString();
}

// At the smallest size the window allows, every control lies wholly inside the control that holds
// it, whatever the heights of the platform's menu bar, tool bars, tabs and status bar.
TEST_F(MainWindowTest, NothingIsClippedAtTheSmallestSize)
{
    project.publishPanel.optWebFTP_Click();
    project.publishPanel.chkVideoToAnothor_Click(true);
    showActive();
    // Events are processed after the resize so the layout has run before anything is measured.
    window.resize(window.minimumSize());
    QApplication::processEvents();
    for (int tab = 0; tab < window.tabs()->count(); ++tab) {
        window.tabs()->setCurrentIndex(tab);
        QApplication::processEvents();
        // Switching tabs must not make the window grow beyond its minimum.
        EXPECT_EQ(window.size(), window.minimumSize());
        const LayoutResult& layout = window.lastLayout();
        for (auto it = layout.controls.constBegin(); it != layout.controls.constEnd(); ++it) {
            // The controls of this tab and those of the form; the others are not shown.
            QWidget* w = window.centralWidget()->findChild<QWidget*>(it.key());
            if (!w || !w->isVisible())
                continue;
            // The parent's rect and the child's geometry share the parent's coordinates, so
            // containment means the control is wholly inside what holds it.
            const QRect room = w->parentWidget()->rect();
            EXPECT_TRUE(room.contains(w->geometry()))
                << it.key().toStdString() << " on tab " << tab << ": " << w->geometry().x() << "," << w->geometry().y() << " "
                << w->width() << "x" << w->height() << " in " << room.width() << "x" << room.height();
            // A caption on one line is not cut off either.
            auto* label = qobject_cast<QLabel*>(w);
            if (label && !label->wordWrap() && !label->text().isEmpty()) {
                // The text's width in the label's own font must fit the label's contents width, or
                // the caption would be cut off.
                EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
                    << it.key().toStdString() << ": " << label->text().toStdString();
            }
        }
    }
}

TEST_F(MainWindowTest, HelpIconsOnTheTabsOpenTheirTopics)
{
    // Neither help icon is handled by the window itself, so both clicks appear as their names, in
    // click order.
    control<QToolButton>("imgHelp")->click();
    control<QToolButton>("ImgVideoURLHelp")->click();
    EXPECT_EQ(commands.calls, (QStringList{QStringLiteral("imgHelp"), QStringLiteral("ImgVideoURLHelp")}));
}

TEST_F(MainWindowTest, PlayerButtonOfThePlayerInUseIsDisabled)
{
    QAction* media = window.actions().action(QStringLiteral("SetWM"));
    QAction* real = window.actions().action(QStringLiteral("SetReal"));
    // true disables the Media button and leaves Real enabled; false does the opposite.
    window.loadPlayer(true);
    EXPECT_FALSE(media->isEnabled());
    EXPECT_TRUE(real->isEnabled());
    window.loadPlayer(false);
    EXPECT_TRUE(media->isEnabled());
    EXPECT_FALSE(real->isEnabled());
    // A disabled button does not run its command.
    media->setEnabled(false);
    control<QToolButton>("Toolbar1_Media")->click();
    control<QToolButton>("Toolbar1_Real")->click();
    EXPECT_TRUE(commands.calls.isEmpty());
}

TEST_F(MainWindowTest, ResizingFollowsTheLayoutAndTheSlideViewKeeps4To3)
{
    showActive();
    // Three sizes, including a wide but low one, all checked against the same rules.
    for (const QSize size : {QSize(1000, 700), QSize(1500, 1000), QSize(1600, 560)}) {
        window.resize(size);
        QApplication::processEvents();
        const LayoutResult& layout = window.lastLayout();
        // The twips width is rounded to the nearest whole twip (adding 0.5, then truncating) and
        // never below kMinWindowWidth: 14999.6 twips becomes 15000.
        EXPECT_EQ(layout.windowWidth, std::max(kMinWindowWidth, static_cast<int>(pixelsToTwips(window.width(), &window) + 0.5)));
        const LayoutRect slide = layout.rect(QStringLiteral("ImgPPT"));
        // 4:3 within 2 twips: a slide 3000 twips high must be about 4000 wide.
        EXPECT_NEAR(slide.height * 4.0 / 3.0, slide.width, 2.0);
        const QRect shown = control<QWidget>("ImgPPT")->geometry();
        // The slide view's pixel rect is each twips field of the layout converted separately.
        EXPECT_EQ(shown, QRect(twipsToPixels(slide.left, &window), twipsToPixels(slide.top, &window),
                               twipsToPixels(slide.width, &window), twipsToPixels(slide.height, &window)));
        // The timeline ends 200 twips before the window's right edge.
        const QRect strip = control<QWidget>("Picture1")->geometry();
        // QRect::right() is the last pixel inside the rect, so width minus right minus one is the
        // gap; a 1000-pixel window whose strip ends at 985 leaves 14 pixels. One pixel of slack
        // allows for rounding.
        EXPECT_NEAR(window.width() - strip.right() - 1, twipsToPixels(200, &window), 1);
    }
    // The window cannot be made smaller than 9800 x 7600 twips.
    window.resize(100, 100);
    QApplication::processEvents();
    // A request of 100 x 100 pixels is raised to at least the minimum in both directions.
    EXPECT_GE(window.width(), twipsToPixels(kMinWindowWidth, &window));
    EXPECT_GE(window.height(), twipsToPixels(kMinWindowHeight, &window));
}

TEST_F(MainWindowTest, PlacementKeepsTheWholeWindowInsideTheFreeArea)
{
    // The available geometry leaves out the panels and task bars of the desktop.
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    // pos() is the frame's corner: the title bar is inside when it is.
    auto inside = [&] { return avail.contains(QRect(window.pos(), window.size())); };
    EXPECT_TRUE(inside()) << "the first window";

    struct Case {
        const char* name;
        float left;
        float top;
    };
    const Case cases[] = {
        {"title bar above the screen", 1500.0f, -300.0f},
        {"off every screen", -200000.0f, 300000.0f},
        {"past the right and bottom edges", 1.0e6f, 1.0e6f},
    };
    for (const Case& c : cases) {
        TwipsPlacement p;
        p.left = c.left;
        p.top = c.top;
        // Each case uses the smallest window, which always fits, so only the corner can push it
        // out of the area.
        p.width = static_cast<float>(kMinWindowWidth);
        p.height = static_cast<float>(kMinWindowHeight);
        window.applyPlacement(p);
        EXPECT_TRUE(inside()) << c.name << ": " << window.x() << "," << window.y();
    }

    // A place inside the area is kept as it is.
    TwipsPlacement onScreen;
    // avail.left() + 10 pixels converted to twips and placed again must land on exactly that
    // pixel, so the round trip through twips loses nothing here.
    onScreen.left = static_cast<float>(pixelsToTwips(avail.left() + 10, &window));
    onScreen.top = static_cast<float>(pixelsToTwips(avail.top() + 10, &window));
    window.applyPlacement(onScreen);
    EXPECT_EQ(window.pos(), avail.topLeft() + QPoint(10, 10));
}

TEST_F(MainWindowTest, PresentationInfoBoxesAreBoundBothWays)
{
    auto* title = control<QLineEdit>("strTitle");
    auto* presenter = control<QPlainTextEdit>("strPresenter");
    // The boxes start with the model's texts; CR LF shows as a plain line end.
    EXPECT_EQ(title->text(), QStringLiteral("Title Here"));
    EXPECT_EQ(presenter->toPlainText(), QStringLiteral("Presenter Info Here\n"));

    // The line edit's cursor starts at the end of its text, so the typed "!" is appended to the
    // title.
    QTest::keyClicks(title, QStringLiteral("!"));
    EXPECT_EQ(project.infoBoxes.values().strTitle, QStringLiteral("Title Here!"));
    presenter->setPlainText(QStringLiteral("Ada\nLondon"));
    // A line end typed in the box is stored in the model as CR LF.
    EXPECT_EQ(project.infoBoxes.values().strPresenter, QStringLiteral("Ada\r\nLondon"));

    // Setting all values at once updates every box, and an empty title empties the title box.
    project.infoBoxes.setValues({QString(), QString(), QStringLiteral("/p/logo.png"), QStringLiteral("a\r\nb"), QString()});
    EXPECT_EQ(title->text(), QString());
    EXPECT_EQ(control<QLineEdit>("strLogoPath")->text(), QStringLiteral("/p/logo.png"));
    EXPECT_EQ(control<QPlainTextEdit>("strIntro")->toPlainText(), QStringLiteral("a\nb"));

    control<QPushButton>("cmdLogoBrowse")->click();
    // Browsing for a logo is not handled by the window; it is only recorded.
    EXPECT_EQ(commands.calls, QStringList{QStringLiteral("cmdLogoBrowse")});
}

TEST_F(MainWindowTest, PublishPanelFollowsItsStateAndWritesEditsBack)
{
    auto* ftp = control<QRadioButton>("optWebFTP");
    auto* separate = control<QCheckBox>("chkVideoToAnothor");
    // The defaults: Local disk chosen, the FTP frame hidden, the separate media place disabled and
    // port 21 shown.
    EXPECT_TRUE(control<QRadioButton>("OptWebNative")->isChecked());
    EXPECT_TRUE(control<QGroupBox>("WebFTPFrame")->isHidden());
    EXPECT_FALSE(separate->isEnabled());
    EXPECT_EQ(control<QLineEdit>("strWebPort")->text(), QStringLiteral("21"));

    ftp->click();
    EXPECT_TRUE(project.publishPanel.values().optWebFTP);
    EXPECT_FALSE(control<QGroupBox>("WebFTPFrame")->isHidden());
    EXPECT_TRUE(control<QGroupBox>("WebSaveFrame")->isHidden());
    EXPECT_TRUE(separate->isEnabled());
    // Anonymous login keeps the login boxes disabled until it is unticked.
    auto* user = control<QLineEdit>("strWebUserName");
    EXPECT_FALSE(user->isEnabled());
    // Anonymous login starts ticked, so this click unticks it and enables the login boxes.
    control<QCheckBox>("chkWebAnonymous")->click();
    EXPECT_TRUE(user->isEnabled());

    separate->click();
    EXPECT_TRUE(project.publishPanel.values().chkVideoToAnothor);
    EXPECT_FALSE(control<QGroupBox>("MediaFTPFrame")->isHidden());

    QTest::keyClicks(control<QLineEdit>("strWebSite"), QStringLiteral("ftp.example.com"));
    EXPECT_EQ(project.publishPanel.values().strWebSite, QStringLiteral("ftp.example.com"));
    // Typing the media server's site marks the project changed.
    EXPECT_FALSE(project.blnModified());
    QTest::keyClicks(control<QLineEdit>("strMediaSite"), QStringLiteral("m"));
    EXPECT_TRUE(project.blnModified());

    // Back to "Local disk": the separate place is unticked and disabled again.
    control<QRadioButton>("OptWebNative")->click();
    EXPECT_FALSE(separate->isChecked());
    EXPECT_FALSE(separate->isEnabled());
    EXPECT_TRUE(control<QGroupBox>("MediaFTPFrame")->isHidden());
}

TEST_F(MainWindowTest, PlaceholderIsReplacedByTheRealWidgetInItsPlace)
{
    showActive();
    // The Synchronize tab is shown first, so the placeholder has been laid out and has a real
    // geometry.
    window.tabs()->setCurrentIndex(MainWindow::SynchronizeTab);
    const QRect place = control<QWidget>("PicVideo")->geometry();
    auto* host = new QWidget;
    // The new widget takes the placeholder's name, geometry and parent, and is returned on
    // success.
    EXPECT_EQ(window.replacePlaceholder(QStringLiteral("PicVideo"), host), host);
    EXPECT_EQ(control<QWidget>("PicVideo"), host);
    EXPECT_EQ(host->geometry(), place);
    EXPECT_EQ(host->parentWidget(), window.tabs()->widget(MainWindow::SynchronizeTab));
    // An unknown name gives nullptr and leaves host where it is, now owned by the Synchronize
    // page.
    EXPECT_EQ(window.replacePlaceholder(QStringLiteral("NoSuchControl"), host), nullptr);
}
