/*
 * Checks whether the project can be synchronized from its video, runs the slide search as a task,
 * and places what the author accepts. find calls whyNot first, then gives an AutosyncTask built
 * from the media path and the project's slides to the caller's runTask, and reads the proposals
 * from the task only after it succeeded. accept applies them while an EditStep named stepName() is
 * alive. The controller holds references to the project, commands, sync list and prompter, so
 * these must outlive it.
 */
#include "autosync/VideoSync.h"

#include "autosync/AutosyncTask.h"
#include "model/Project.h"
#include "undo/ProjectHistory.h"
#include "util/Prompter.h"

#include <QFileInfo>

namespace kalvio {

namespace {

// Media that is sound only by its name; anything else is asked of the file when the task runs.
bool soundOnlyByName(const QString& path)
{
    // Built once. The suffix is lower-cased before the lookup, so "Talk.MP3" counts as sound,
    // while a name without a suffix gives an empty suffix and passes on to the task.
    static const QStringList sound = {QStringLiteral("mp3"), QStringLiteral("wav"), QStringLiteral("wma"),
                                      QStringLiteral("ra"),  QStringLiteral("mpa"), QStringLiteral("m4a"),
                                      QStringLiteral("aac"), QStringLiteral("flac"), QStringLiteral("opus"),
                                      QStringLiteral("mid"), QStringLiteral("midi")};
    return sound.contains(QFileInfo(path).suffix().toLower());
}

} // namespace

VideoSyncController::VideoSyncController(Project& project, SyncCommands& commands, SyncListController& syncList,
                                         Prompter& prompter)
    : m_project(project)
    , m_commands(commands)
    , m_syncList(syncList)
    , m_prompter(prompter)
{
}

QString VideoSyncController::whyNot(Project& project)
{
    if (project.strMediaFile.isEmpty())
        return QStringLiteral("Import the video of the talk first: the slides are looked for in its picture.");
    if (soundOnlyByName(project.strMediaFile))
        return QStringLiteral("The media has no picture (it is audio only): slides cannot be found in it.");
    if (slidesOfProject(project).isEmpty())
        return QStringLiteral("Import the deck of the talk first: its slides are what is looked for in the video.");
    return QString();
}

std::optional<QVector<SlideProposal>> VideoSyncController::find(const RunTask& runTask)
{
    const QString why = whyNot(m_project);
    if (!why.isEmpty()) {
        m_prompter.message(why, PromptButtons::Ok, PromptIcon::Warning);
        return std::nullopt;
    }
    // The task is held in a shared pointer here too, so its proposals can still be read after
    // runTask returns.
    const auto task = std::make_shared<AutosyncTask>(m_project.strMediaFile, slidesOfProject(m_project));
    const TaskResult result = runTask(task);
    // Cancellation is tested before success, so a cancelled run returns nothing without a message.
    if (result.cancelled())
        return std::nullopt;
    if (!result.succeeded()) {
        m_prompter.message(result.message, PromptButtons::Ok, PromptIcon::Warning);
        return std::nullopt;
    }
    return task->proposals();
}

int VideoSyncController::accept(const QVector<SlideProposal>& proposals)
{
    // The step object lives until the function returns, so every placement made by applyProposals
    // happens inside it.
    const EditStep step(m_project, stepName());
    return applyProposals(proposals, m_commands, m_syncList);
}

} // namespace kalvio
