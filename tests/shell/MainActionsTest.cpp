#include "shell/MainActions.h"
#include "support/CommandRecorder.h"

#include <QAction>
#include <QKeySequence>
#include <QSet>

#include <gtest/gtest.h>

using namespace kalvio;

// Every command is one action with its caption, shortcut, tool-bar text and tooltip; the menus and
// tool bars name only commands of the table, and no command shows twice where the author meets it.
TEST(MainActions, OneActionPerCommandWithItsTexts)
{
    MainActions actions;
    struct Row {
        const char* name;
        const char* caption;
        const char* shortcut;
        const char* button;
        const char* tooltip;
    };
    const Row rows[] = {
        {"mnuNew", "&New", "Ctrl+N", "New", "New project"},
        {"mnuSave", "&Save Project", "Ctrl+S", "Save", "Save Project"},
        {"mnuSaveAS", "Save &As", "Ctrl+Shift+S", "", ""},
        {"mnuExit", "&Exit", "Ctrl+E; Ctrl+Q", "", ""}, // the menu shows the first
        {"mnuViewPreview", "&Preview Tab", "Ctrl+P", "Preview", "Preview "},
        {"mnuViewPublish", "P&ublish Tab", "Ctrl+U", "", ""},
        {"mnuZoomIn", "Zoom Timeline In", "", "Zoom In", "Zoom TimeLine In"},
        {"mnuZoomOut", "Zoom Timeline Out", "", "Zoom Out", "Zoom Timeline Out"},
        {"mnuZoomFit", "&Fit Timeline", "Ctrl+0", "", ""},
        {"mnuUndo", "&Undo", "Ctrl+Z", "Undo", "Undo"},
        {"mnuRedo", "&Redo", "Ctrl+Shift+Z; Ctrl+Y", "Redo", "Redo"},
        {"mnuAutoTiming", "&Automatic Timing", "", "Auto Timing", "AutoTiming Using Rehearse Timings"},
        {"mnuHelpContents", "Tessaran Kalvio &Help", "F1", "Help", "Help"},
        {"cmdLoadFile", "Load  Files", "", "Import", "Import Media files"},
        {"SetWM", "Windows Media", "", "Windows Media", "Windows Media"},
        {"InputMenu.PptFile", "PowerPoint", "", "", ""},
    };
    for (const Row& r : rows) {
        QAction* a = actions.action(QString::fromLatin1(r.name));
        ASSERT_NE(a, nullptr) << r.name;
        EXPECT_EQ(a->text(), QString::fromLatin1(r.caption)) << r.name;
        EXPECT_EQ(QKeySequence::listToString(a->shortcuts(), QKeySequence::PortableText), QString::fromLatin1(r.shortcut))
            << r.name;
        if (*r.button) {
            EXPECT_EQ(a->iconText(), QString::fromLatin1(r.button)) << r.name;
        }
        if (*r.tooltip) {
            EXPECT_EQ(a->toolTip().section(QLatin1Char('\n'), 0, 0), QString::fromLatin1(r.tooltip)) << r.name;
        }
    }

    // Every name the menus and tool bars use is a command (or the recent entries' separator).
    QStringList used;
    for (const MenuLayout& menu : MainActions::menus()) {
        for (const QString& entry : menu.entries) {
            if (entry != QLatin1String("-") && !entry.startsWith(QLatin1Char('>')))
                used << entry;
        }
    }
    for (const ToolButtonEntry& b : MainActions::toolbar1() + MainActions::toolbar2()) {
        if (b.key != QLatin1String("-"))
            used << b.command;
    }
    for (const QString& key : MainActions::inputMenuKeys())
        used << QStringLiteral("InputMenu.") + key;
    const QStringList names = actions.names();
    for (const QString& name : used)
        EXPECT_TRUE(names.contains(name) || name == QLatin1String("mnuRecentSep")) << name.toStdString();
    // No command is listed twice, and no two commands share a shortcut.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    QStringList shortcuts;
    for (const QString& name : names) {
        for (const QKeySequence& key : actions.action(name)->shortcuts())
            shortcuts << key.toString();
    }
    EXPECT_EQ(QSet<QString>(shortcuts.begin(), shortcuts.end()).size(), shortcuts.size());
    // A tool-bar button's tooltip says below its own text what the button does.
    for (const ToolButtonEntry& b : MainActions::toolbar1() + MainActions::toolbar2()) {
        if (b.key == QLatin1String("-"))
            continue;
        const QStringList lines = actions.action(b.command)->toolTip().split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 2) << b.key.toStdString();
        EXPECT_GT(lines.at(1).size(), lines.at(0).trimmed().size()) << b.key.toStdString();
    }
    EXPECT_EQ(actions.action(QStringLiteral("SetWM"))->toolTip(),
              QStringLiteral("Windows Media\nPlay the project's media with the Windows Media player (starts a new project)"));
    // The View menu and the zoom tool bar show the same two zoom actions.
    EXPECT_EQ(MainActions::toolbar2()[0].command, QStringLiteral("mnuZoomIn"));
}

// Undo and Redo start disabled and name the step they would take back or make again, in the menu
// and on the first line of the button's tooltip; the button keeps its short text.
TEST(MainActions, UndoAndRedoNameTheirStep)
{
    MainActions actions;
    QAction* undo = actions.action(QStringLiteral("mnuUndo"));
    QAction* redo = actions.action(QStringLiteral("mnuRedo"));
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    actions.setUndoState(true, QStringLiteral("Move Marker"), true, QStringLiteral("Edit Title"));
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Move Marker"));
    EXPECT_EQ(undo->iconText(), QStringLiteral("Undo"));
    EXPECT_EQ(undo->toolTip(), QStringLiteral("Undo Move Marker\nTake back the last change to the project"));
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo Edit Title"));

    // Nothing to redo: the bare verb, whatever name came with it.
    actions.setUndoState(true, QStringLiteral("Demote"), false, QStringLiteral("Edit Title"));
    EXPECT_EQ(undo->text(), QStringLiteral("&Undo Demote"));
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(redo->text(), QStringLiteral("&Redo"));
    EXPECT_EQ(redo->toolTip(), QStringLiteral("Redo\nMake the change last taken back again"));
}

TEST(MainActions, HandlersRunOnceAndAreReplacedNotAdded)
{
    MainActions actions;
    QStringList calls;
    {
        QObject first;
        EXPECT_TRUE(actions.handle(QStringLiteral("mnuNew"), &first, [&] { calls << QStringLiteral("first"); }));
        EXPECT_TRUE(actions.isHandled(QStringLiteral("mnuNew")));
        QObject second;
        EXPECT_TRUE(actions.handle(QStringLiteral("mnuNew"), &second, [&] { calls << QStringLiteral("second"); }));
        actions.action(QStringLiteral("mnuNew"))->trigger();
        EXPECT_EQ(calls, QStringList{QStringLiteral("second")});
    }
    // The handler's object is gone: the command is unhandled again and triggering it is harmless.
    EXPECT_FALSE(actions.isHandled(QStringLiteral("mnuNew")));
    EXPECT_TRUE(actions.unhandled().contains(QStringLiteral("mnuNew")));
    actions.action(QStringLiteral("mnuNew"))->trigger();
    EXPECT_EQ(calls.size(), 1);

    QObject context;
    EXPECT_FALSE(actions.handle(QStringLiteral("mnuNoSuchCommand"), &context, [] {}));
    EXPECT_FALSE(actions.handle(QStringLiteral("mnuRecentSep"), &context, [] {}));
}

TEST(MainActions, InputMenuKeysAndTheHelpKey)
{
    MainActions actions;
    CommandRecorder recorder(actions);
    EXPECT_TRUE(RunInputMenuKey(QStringLiteral("PptFile"), actions));
    // "Help" opens the introduction without going through an import.
    EXPECT_TRUE(RunInputMenuKey(QStringLiteral("Help"), actions));
    EXPECT_FALSE(RunInputMenuKey(QStringLiteral("Preview"), actions));
    EXPECT_EQ(recorder.calls, (QStringList{QStringLiteral("InputMenu.PptFile"), QStringLiteral("mnuHelpContents")}));
}

TEST(MainActions, PlayerButtonsAndZoomFollowTheirState)
{
    MainActions actions;
    QAction* media = actions.action(QStringLiteral("SetWM"));
    QAction* real = actions.action(QStringLiteral("SetReal"));
    actions.setPlayerKind(true);
    EXPECT_FALSE(media->isEnabled());
    EXPECT_TRUE(real->isEnabled());
    actions.setPlayerKind(false);
    EXPECT_TRUE(media->isEnabled());
    EXPECT_FALSE(real->isEnabled());

    actions.setZoomState(false, true);
    EXPECT_FALSE(actions.action(QStringLiteral("mnuZoomIn"))->isEnabled());
    EXPECT_TRUE(actions.action(QStringLiteral("mnuZoomOut"))->isEnabled());
}

TEST(MainActions, RecentEntriesKeepTheirNumberAndHideGaps)
{
    MainActions actions;
    CommandRecorder recorder(actions);
    QAction* separator = actions.action(QStringLiteral("mnuRecentSep"));
    EXPECT_FALSE(separator->isVisible());

    actions.setRecentEntries({{1, QStringLiteral("/p/a.nct")}, {3, QStringLiteral("/p/c.nct")}});
    EXPECT_TRUE(separator->isVisible());
    const bool shown[] = {true, false, true, false, false};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(actions.action(QStringLiteral("mnuRecent%1").arg(i + 1))->isVisible(), shown[i]) << i + 1;
    EXPECT_EQ(actions.action(QStringLiteral("mnuRecent3"))->text(), QStringLiteral("/p/c.nct"));
    EXPECT_EQ(actions.action(QStringLiteral("mnuRecent3"))->data().toString(), QStringLiteral("/p/c.nct"));

    // Filled again (another list): nothing of the first filling is left.
    actions.setRecentEntries({{2, QStringLiteral("/p/b.nct")}});
    EXPECT_FALSE(actions.action(QStringLiteral("mnuRecent1"))->isVisible());
    EXPECT_EQ(actions.action(QStringLiteral("mnuRecent3"))->data().toString(), QString());
    EXPECT_TRUE(actions.action(QStringLiteral("mnuRecent2"))->isVisible());

    actions.setRecentEntries({});
    EXPECT_FALSE(separator->isVisible());
    EXPECT_FALSE(actions.action(QStringLiteral("mnuRecent2"))->isVisible());
}
