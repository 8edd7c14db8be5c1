#include "projectfile/ProjectCommands.h"

#include "model/Project.h"
#include "util/FileSystemNames.h"
#include "projectfile/XmlProjectFile.h"
#include "util/Prompter.h"

namespace kalvio {

ProjectCommands::ProjectCommands(Project& project, SettingsStore& settings, Prompter& prompter,
                                 ProjectFileServices files, ResetServices reset, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_settings(settings)
    , m_prompter(prompter)
    , m_recent(settings)
    , m_files(std::move(files))
    , m_reset(std::move(reset))
{
    if (!m_files.recent)
        m_files.recent = &m_recent;
    if (!m_files.prompter)
        m_files.prompter = &m_prompter;
}

ProjectCommands::~ProjectCommands() = default;

void ProjectCommands::resetProject()
{
    ResetProject(m_project, m_reset);
}

bool ProjectCommands::AskToSave()
{
    if (!m_project.blnModified())
        return true;
    const PromptAnswer answer = m_prompter.message(askToSaveText(), PromptButtons::YesNoCancel, PromptIcon::Question,
                                                   m_project.caption());
    if (answer == PromptAnswer::Yes) {
        const SaveOutcome saved = Save();
        return saved == SaveOutcome::Saved || saved == SaveOutcome::Cancelled;
    }
    return answer == PromptAnswer::No;
}

void ProjectCommands::New()
{
    if (!AskToSave())
        return;
    resetProject();
}

void ProjectCommands::Open()
{
    if (!AskToSave())
        return;
    FileDialogRequest request;
    request.filter = fileFilter();
    request.confirmOverwrite = false;
    const FileDialogResult chosen = m_prompter.openFile(request);
    if (chosen.cancelled())
        return;
    resetProject();
    PrjOpenXML(m_project, chosen.path, m_files);
}

void ProjectCommands::OpenRecent(const QString& path)
{
    if (!AskToSave())
        return;
    resetProject();
    PrjOpenXML(m_project, path, m_files);
}

void ProjectCommands::openHandedOver(const QString& path)
{
    if (path.isEmpty())
        return;
    OpenRecent(path);
}

ProjectCommands::SaveOutcome ProjectCommands::saveTo(const QString& path)
{
    const SaveResult result = SaveProjectXml(m_project, path, m_files);
    if (!result.ok) {
        // The project stays marked: it has not reached the disk.
        m_prompter.message(saveFailedText().arg(displayFileName(path), result.error), PromptButtons::Ok, PromptIcon::Critical,
                           m_project.caption());
        return SaveOutcome::Failed;
    }
    m_project.setModified(false);
    emit saved(path);
    return SaveOutcome::Saved;
}

ProjectCommands::SaveOutcome ProjectCommands::Save()
{
    const QString current = m_project.strProjectFile;
    if (!current.isEmpty() && current != Project::untitledFile()) {
        if (m_project.projectFileUnrecognised
            && m_prompter.message(replaceUnrecognisedText().arg(displayFileName(current)), PromptButtons::YesNo,
                                  PromptIcon::Warning, m_project.caption())
                != PromptAnswer::Yes)
            return SaveOutcome::Declined;
        return saveTo(current);
    }
    FileDialogRequest request;
    request.title = saveTitle();
    request.filter = fileFilter();
    request.initialName = Project::untitledFile();
    request.confirmOverwrite = true;
    const FileDialogResult chosen = m_prompter.saveFile(request);
    if (chosen.cancelled())
        return SaveOutcome::Cancelled;
    return saveTo(chosen.path);
}

ProjectCommands::SaveOutcome ProjectCommands::SaveAs()
{
    FileDialogRequest request;
    request.title = saveTitle();
    request.filter = fileFilter();
    request.initialName = QStringLiteral("Untitled");
    request.confirmOverwrite = true;
    const FileDialogResult chosen = m_prompter.saveFile(request);
    if (chosen.cancelled())
        return SaveOutcome::Cancelled;
    // The path as the dialog gives it: the dialog adds ".nct" to a name typed without an extension
    // (the filter's one type), so that Open finds it; this command adds nothing of its own.
    return saveTo(chosen.path);
}

bool ProjectCommands::SaveAndInit()
{
    // A save that failed, was cancelled or was declined keeps the project: resetting now would drop
    // work that is on no disk.
    if (Save() != SaveOutcome::Saved)
        return false;
    resetProject();
    return true;
}

void ProjectCommands::Exit()
{
    emit exitRequested();
}

bool ProjectCommands::closeRequested()
{
    if (!AskToSave())
        return false;
    m_project.colSlideSyn.Clear();
    emit unloading();
    return true;
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_ProjectCommands.cpp"
