#include "shell/MainActions.h"
#include "shell/MainCommands.h"
#include "support/RecordingMainCommands.h"

#include <QAction>
#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kalvio;


TEST(MainActions, EveryEntryAndButtonRunsItsCommand)
{
    RecordingMainCommands commands;
    MainActions actions(commands);
    QSignalSpy tabs(&actions, &MainActions::tabRequested);

    const std::pair<const char*, const char*> cases[] = {
        {"mnuNew", "newProject"},
        {"mnuOpen", "openProject"},
        {"mnuSave", "saveProject"},
        {"mnuSaveAS", "saveAs"},
        {"mnuVideo", "import 0"},
        {"mnuPowerpoint", "import 1"},
        {"mnuImage", "import 2"},
        {"mnuWWW", "import 3"},
        {"mnuFlash", "import 4"},
        {"mnuURL", "import 5"},
        {"mnuExit", "exitApp"},
        {"mnuZoomIn", "zoomIn"},
        {"mnuZoomOut", "zoomOut"},
        {"mnuOptions", "options"},
        {"mnuBatchImport", "batchImport"},
        {"mnuAutoTiming", "autoTiming"},
        {"mnuHelpContents", "help /introduction.htm"},
        {"mnuGetTemplates", "getMoreTemplates"},
        {"mnuAbout", "about"},
        {"mnuDelete", "deleteResource"},
        {"Toolbar1.New", "newProject"},
        {"Toolbar1.Open", "openProject"},
        {"Toolbar1.Save", "saveProject"},
        {"Toolbar1.Input", "loadFiles"},
        {"Toolbar1.Media", "switchToWM"},
        {"Toolbar1.Real", "switchToReal"},
        {"Toolbar1.Autotiming", "autoTiming"},
        {"Toolbar1.Help", "help /introduction.htm"},
        {"InputMenu.AVFile", "import 0 toolbar"},
        {"InputMenu.PptFile", "import 1 toolbar"},
        {"InputMenu.ImgFile", "import 2 toolbar"},
        {"InputMenu.HTML", "import 3 toolbar"},
        {"InputMenu.Flash", "import 4 toolbar"},
        {"InputMenu.URL", "import 5 toolbar"},
        {"Toolbar2.ZoomIn", "zoomIn"},
        {"Toolbar2.ZoomOut", "zoomOut"},
    };
    for (const auto& [name, expected] : cases) {
        commands.calls.clear();
        QAction* a = actions.action(QString::fromLatin1(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
        EXPECT_EQ(commands.calls, QStringList{QString::fromLatin1(expected)}) << name;
    }
    EXPECT_EQ(tabs.count(), 0);

    // The View entries and the "Preview" button ask for their tab and run no command themselves.
    commands.calls.clear();
    const char* views[] = {"mnuViewTemplate", "mnuViewSynchronize", "mnuViewProperty", "mnuViewPreview", "mnuViewPublish",
                           "Toolbar1.Preview"};
    for (const char* v : views)
        actions.action(QString::fromLatin1(v))->trigger();
    EXPECT_TRUE(commands.calls.isEmpty());
    QList<int> requested;
    for (const QList<QVariant>& args : tabs)
        requested << args.at(0).toInt();
    EXPECT_EQ(requested, (QList<int>{0, 1, 2, 3, 4, 3}));
}

TEST(MainActions, InputMenuKeysAndTheHelpKey)
{
    RecordingMainCommands commands;
    EXPECT_TRUE(RunInputMenuKey(QStringLiteral("PptFile"), commands));
    // "Help" opens the introduction without going through an import.
    EXPECT_TRUE(RunInputMenuKey(QStringLiteral("Help"), commands));
    EXPECT_FALSE(RunInputMenuKey(QStringLiteral("Preview"), commands));
    EXPECT_EQ(commands.calls, (QStringList{QStringLiteral("import 1 toolbar"), QStringLiteral("help /introduction.htm")}));
}

TEST(MainActions, PlayerButtonsFollowThePlayerInUse)
{
    RecordingMainCommands commands;
    MainActions actions(commands);
    QAction* media = actions.toolbarAction(QStringLiteral("Media"));
    QAction* real = actions.toolbarAction(QStringLiteral("Real"));
    actions.setPlayerKind(true);
    EXPECT_FALSE(media->isEnabled());
    EXPECT_TRUE(real->isEnabled());
    actions.setPlayerKind(false);
    EXPECT_TRUE(media->isEnabled());
    EXPECT_FALSE(real->isEnabled());
}

TEST(MainActions, RecentEntriesKeepTheirNumberAndHideGaps)
{
    RecordingMainCommands commands;
    MainActions actions(commands);
    QAction* separator = actions.action(QStringLiteral("mnuRecentSep"));
    EXPECT_FALSE(separator->isVisible());

    actions.setRecentEntries({QStringLiteral("/p/a.nct"), QString(), QStringLiteral("/p/c.nct")});
    EXPECT_TRUE(separator->isVisible());
    EXPECT_TRUE(actions.action(QStringLiteral("mnuRecent1"))->isVisible());
    EXPECT_FALSE(actions.action(QStringLiteral("mnuRecent2"))->isVisible());
    EXPECT_TRUE(actions.action(QStringLiteral("mnuRecent3"))->isVisible());
    EXPECT_FALSE(actions.action(QStringLiteral("mnuRecent5"))->isVisible());

    actions.action(QStringLiteral("mnuRecent3"))->trigger();
    EXPECT_EQ(commands.calls, QStringList{QStringLiteral("openRecent 3 /p/c.nct")});

    actions.setRecentEntries({});
    EXPECT_FALSE(separator->isVisible());
    EXPECT_FALSE(actions.action(QStringLiteral("mnuRecent1"))->isVisible());
}
