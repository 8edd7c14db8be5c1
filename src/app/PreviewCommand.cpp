#include "app/PreviewCommand.h"

#include "app/CommandLineProgress.h"
#include "generate/GenerationContext.h"
#include "generate/PreviewFiles.h"
#include "model/Project.h"
#include "platform/FfmpegTranscoder.h"
#include "platform/OfficeDeckConverter.h"
#include "projectfile/PasswordVault.h"
#include "projectfile/ProjectReset.h"
#include "projectfile/XmlProjectFile.h"
#include "shell/WorkFolders.h"
#include "templates/TemplateDescriptor.h"
#include "util/FileHelpers.h"
#include "util/Prompter.h"
#include "util/SettingsStore.h"

#include <QTextStream>

namespace kalvio {

namespace {

// Messages go to standard error; questions are answered with Cancel (nothing is asked anyway).
class StderrPrompter : public Prompter {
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

QString NoTemplateSelectedMessage()
{
    return QStringLiteral("No template is selected for this project. Choose one on the Template tab and save the "
                          "project.");
}

QString TemplateMissingMessage(const QString& templateDir)
{
    return QStringLiteral("The template of this project cannot be found: %1 has no default.htm.").arg(templateDir);
}

int runPreviewCommand(const QString& projectPath, const QString& programDir)
{
    StderrPrompter prompter;
    QTextStream err(stderr);
    SettingsStore settings(SettingsStore::defaultUserFile(), SettingsStore::defaultMachineFile());
    OfficeDeckConverter::Setup deckSetup;
    deckSetup.prompter = &prompter;
    deckSetup.programDir = programDir;
    deckSetup.runTask = [](const std::shared_ptr<Task>& task) { return CommandLineProgress::run(*task); };
    OfficeDeckConverter deck(std::move(deckSetup));
    ProjectPasswords passwords(nullptr, nullptr);

    Project project;
    ResetProject(project, ResetServices{nullptr, nullptr, programDir});
    // The preview goes into this user's work folders, as the window's would.
    const WorkFolders folders = PrepareWorkFolders(GetTempDirectory());
    if (!folders.error.isEmpty()) {
        err << folders.error << Qt::endl;
        return 1;
    }
    project.strWorkRoot = folders.root;
    project.udtProjectPaths_.strDataDir = folders.tempData;
    // The player kind of the settings; a first run has Windows Media.
    const QString player = settings.setting(QStringLiteral("objPlayer")).toLower();
    project.blnWindowsMedia = player.isEmpty() || player == QLatin1String("mediaplayer");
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

    // The template the project names, described as the picker describes it.
    const QString templateDir = project.udtProjectPaths_.strTemplateDir;
    if (templateDir.isEmpty()) {
        err << NoTemplateSelectedMessage() << Qt::endl;
        return 1;
    }
    if (!FileExists(templateDir + QStringLiteral("/default.htm"))) {
        err << TemplateMissingMessage(templateDir) << Qt::endl;
        return 1;
    }
    ClearTemplateInfo(project.udtTemplateInfo_);
    if (FileExists(templateDir + QStringLiteral("/details.xml")))
        ReadTemplateDescriptor(templateDir, project.udtTemplateInfo_);

    // Without a player the media's length is read from the file.
    const ProbedMediaDuration duration(project.strMediaFile);
    QString error;
    std::optional<PreviewInputs> inputs = PreviewInputsFromProject(project, settings, duration, programDir, &error);
    if (!inputs) {
        err << error << Qt::endl;
        return 1;
    }
    GenerationContext context =
        GenerationContext::forMode(GenerationMode::Preview, inputs->strWorkRoot, inputs->pageFormat, &prompter);
    const PreviewPage page = WritePreviewFiles(context, *inputs);
    for (const QString& problem : std::as_const(context.problems))
        err << problem << Qt::endl;
    QTextStream(stdout) << page.address << Qt::endl;
    return context.problems.isEmpty() && context.warningsShown == 0 ? 0 : 1;
}

} // namespace kalvio
