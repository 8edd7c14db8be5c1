/*
 * Runs the preview without a window. It opens the project through a headless project that uses a
 * console prompter, then requires the project's template folder to hold default.htm and reads its
 * details.xml when one is there. It then builds the preview inputs, using the media length probed
 * from the media file itself, and writes the preview files through a preview-mode generation
 * context. Refusals and every problem the context records go to standard error. The page address
 * goes to standard output.
 */
#include "app/PreviewCommand.h"

#include "app/CommandLineDeck.h"
#include "app/ConsolePrompter.h"
#include "app/HeadlessProject.h"
#include "generate/GenerationContext.h"
#include "generate/PreviewFiles.h"
#include "platform/FfmpegTranscoder.h"
#include "templates/TemplateDescriptor.h"
#include "util/FileHelpers.h"

#include <QTextStream>

namespace kalvio {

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
    ConsolePrompter prompter;
    QTextStream err(stderr);
    HeadlessProject headless(prompter, programDir, CommandLineDeckConverter);
    // The preview goes into this user's work folders, as the window's would.
    if (!headless.workFolderError().isEmpty()) {
        err << headless.workFolderError() << Qt::endl;
        return 1;
    }
    Project& project = headless.project;
    const SettingsStore& settings = headless.settings;
    // The player kind of the settings; a first run has Windows Media.
    const QString player = settings.setting(QStringLiteral("objPlayer")).toLower();
    // The value is lower-cased first, so an empty setting or "MediaPlayer" in any case gives true.
    // Any other value gives false. This is set before the project is opened.
    project.blnWindowsMedia = player.isEmpty() || player == QLatin1String("mediaplayer");
    if (!headless.open(projectPath))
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
    // The descriptor is cleared first, so a template without details.xml leaves no description
    // behind from the project just opened.
    ClearTemplateInfo(project.udtTemplateInfo_);
    if (FileExists(templateDir + QStringLiteral("/details.xml")))
        ReadTemplateDescriptor(templateDir, project.udtTemplateInfo_);

    // Without a player the media's length is read from the file.
    const ProbedMediaDuration duration(project.strMediaFile);
    QString error;
    // When no inputs can be built, error holds the one message that is printed before returning 1.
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
    // The address is printed even when something went wrong. A single recorded problem or shown
    // warning still makes the exit status 1.
    return context.problems.isEmpty() && context.warningsShown == 0 ? 0 : 1;
}

} // namespace kalvio
