/*
 * Drives the Exit menu action of a MainWindow that is wired to ProjectCommands through
 * ShellCommands and a close guard, with a modified project holding one slide. OneAnswer gives
 * every question the same preset answer and records its text, while its file dialogs and text
 * input return nothing. Cancel keeps the window, the slide and an empty Width setting. No closes
 * the window, stores its placement in the settings and writes no project file.
 */
#include "model/Project.h"
#include "projectfile/ProjectReset.h"
#include "projectfile/ProjectCommands.h"
#include "util/SettingsStore.h"
#include "shell/MainActions.h"
#include "templates/TemplateLibrary.h"
#include "ui/MainWindow.h"
#include "ui/ShellCommands.h"
#include "util/Prompter.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

class OneAnswer : public Prompter {
public:
    PromptAnswer answer = PromptAnswer::Cancel;
    QStringList asked;
    // Every question is recorded, whatever its buttons or icon, and gets the preset answer.
    PromptAnswer message(const QString& text, PromptButtons, PromptIcon, const QString&) override
    {
        asked.append(text);
        return answer;
    }
    FileDialogResult openFile(const FileDialogRequest&) override { return {}; }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    QString BrowseForFolder(const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

} // namespace

// The menu's Exit reaches the project commands' question through the main window's close guard;
// the placement is kept when the window closes.
TEST(ProjectClose, CancelKeepsTheWindowAndNoClosesItWithThePlacementSaved)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("u.conf")), dir.filePath(QStringLiteral("m.conf")));
    Project project;
    ResetProject(project, ResetServices{});
    OneAnswer prompter;
    ProjectCommands commands(project, settings, prompter, ProjectFileServices{}, ResetServices{});
    TemplateLibrary templates(project, prompter, dir.path());
    MainActions actions;
    MainWindow window(project, settings, dir.path(), actions, templates);
    ShellCommands::Parts parts;
    parts.window = &window;
    parts.projectCommands = &commands;
    ShellCommands shell(project, settings, prompter, dir.path(), parts);
    // Binding connects the menu actions, Exit among them, to the shell commands.
    shell.bind(actions);
    // Closing the window consults this guard, which hands the decision to the project commands.
    window.setCloseGuard([&] { return commands.closeRequested(); });
    window.show();
    QAction* exit = actions.action(QStringLiteral("mnuExit"));
    ASSERT_NE(exit, nullptr);

    clsSlideSyn item;
    item.intPPTNum = KindImage;
    project.colSlideSyn.Add(item);
    // A slide plus the modified flag make closing ask whether to save.
    project.setModified(true);

    prompter.answer = PromptAnswer::Cancel;
    exit->trigger();
    EXPECT_TRUE(window.isVisible());
    // No Width is stored yet, because the window did not close.
    EXPECT_EQ(settings.setting(QStringLiteral("Width")), QString());
    EXPECT_EQ(project.colSlideSyn.Count(), 1);

    prompter.answer = PromptAnswer::No;
    exit->trigger();
    EXPECT_FALSE(window.isVisible());
    // Each of the two Exits asked the same save question once.
    EXPECT_EQ(prompter.asked, QStringList(2, ProjectCommands::askToSaveText()));
    EXPECT_FALSE(settings.setting(QStringLiteral("Width")).isEmpty());
    // Answering No closed the window without writing a project file into the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.nct")}).isEmpty());
}
