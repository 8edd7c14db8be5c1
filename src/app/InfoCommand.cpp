#include "app/InfoCommand.h"

#include "app/CommandLineProgress.h"
#include "model/Project.h"
#include "platform/OfficeDeckConverter.h"
#include "projectfile/ProjectReset.h"
#include "projectfile/PasswordVault.h"
#include "projectfile/ProjectInfoJson.h"
#include "projectfile/XmlProjectFile.h"
#include "shell/WorkFolders.h"
#include "util/SettingsStore.h"
#include "util/Prompter.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QTextStream>

namespace kalvio {

namespace {

// Messages go to standard error; questions are answered with Cancel (nothing is asked anyway).
class ConsolePrompter : public Prompter {
public:
    PromptAnswer message(const QString& text, PromptButtons buttons, PromptIcon, const QString&) override
    {
        QTextStream(stderr) << text << Qt::endl;
        switch (buttons) {
        case PromptButtons::Ok: return PromptAnswer::Ok;
        case PromptButtons::YesNo: return PromptAnswer::No;
        default: return PromptAnswer::Cancel;
        }
    }
    FileDialogResult openFile(const FileDialogRequest&) override { return {}; }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    QString BrowseForFolder(const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

} // namespace

int runInfoCommand(const QString& projectPath, const QString& programDir)
{
    ConsolePrompter prompter;
    SettingsStore settings(SettingsStore::defaultUserFile(), SettingsStore::defaultMachineFile());
    // The project's deck is converted as the window converts it, but in place (progress on a
    // terminal only): its slides come back and its synchronized slides find them again.
    OfficeDeckConverter::Setup deckSetup;
    deckSetup.prompter = &prompter;
    deckSetup.programDir = programDir;
    deckSetup.runTask = [](const std::shared_ptr<Task>& task) { return CommandLineProgress::run(*task); };
    OfficeDeckConverter deck(std::move(deckSetup));
    // No keyring is asked from the command line: passwords are masked in the output anyway.
    ProjectPasswords passwords(nullptr, nullptr);

    Project project;
    ResetProject(project, ResetServices{nullptr, nullptr, programDir});
    // The slides go into this user's work folder, in the format the settings choose.
    const WorkFolders folders = PrepareWorkFolders(GetTempDirectory());
    if (!folders.error.isEmpty())
        QTextStream(stderr) << folders.error << Qt::endl;
    project.udtProjectPaths_.strDataDir = folders.tempData;
    const QString format = settings.setting(QStringLiteral("SavePptAS")).toLower();
    project.strSavePptAs = format.isEmpty() ? QStringLiteral("htm") : format;
    ProjectFileServices services;
    services.prompter = &prompter;
    services.deckConverter = &deck;
    services.passwords = &passwords;
    const QString codePage = settings.setting(QStringLiteral("ProjectCodePage"));
    if (!codePage.isEmpty())
        services.codePage = codePage;

    if (!projectWasRead(PrjOpenXML(project, projectPath, services)))
        return 1;
    QTextStream(stdout) << QJsonDocument(projectInfoJson(project)).toJson(QJsonDocument::Indented);
    return 0;
}

} // namespace kalvio
