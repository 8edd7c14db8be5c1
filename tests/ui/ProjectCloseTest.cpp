#include "model/Project.h"
#include "model/ProjectReset.h"
#include "projectfile/ProjectCommands.h"
#include "shell/SettingsStore.h"
#include "ui/MainWindow.h"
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

// The main window asks the project commands before it closes; the placement is kept either way.
TEST(ProjectClose, CancelKeepsTheWindowAndNoClosesItWithThePlacementSaved)
{
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("u.conf")), dir.filePath(QStringLiteral("m.conf")));
    Project project;
    ResetProject(project, ResetServices{});
    OneAnswer prompter;
    ProjectCommands commands(project, settings, prompter, ProjectFileServices{}, ResetServices{});
    MainWindow window(project, settings, dir.path());
    window.setProjectCommands(&commands);
    window.setCloseGuard([&] { return commands.closeRequested(); });
    QObject::connect(&commands, &ProjectCommands::exitRequested, &window, &QWidget::close);
    window.show();
    EXPECT_TRUE(window.actions().contains(commands.saveAction()));

    clsSlideSyn item;
    item.intPPTNum = KindImage;
    project.colSlideSyn.Add(item);
    project.setModified(true);

    prompter.answer = PromptAnswer::Cancel;
    commands.exitAction()->trigger();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(settings.setting(QStringLiteral("Width")), QString());
    EXPECT_EQ(project.colSlideSyn.Count(), 1);

    prompter.answer = PromptAnswer::No;
    commands.exitAction()->trigger();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(prompter.asked, QStringList(2, ProjectCommands::askToSaveText()));
    EXPECT_FALSE(settings.setting(QStringLiteral("Width")).isEmpty());
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.nct")}).isEmpty());
}
