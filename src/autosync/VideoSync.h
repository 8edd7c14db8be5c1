#pragma once

#include "autosync/SlideProposals.h"
#include "util/Task.h"

#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

namespace kalvio {

class Project;
class Prompter;
class SyncCommands;
class SyncListController;

// Tools > "Synchronize from Video...": the slides of the deck are looked for in the project's video
// as a task (progress and Cancel), the author reviews what was found, and what is accepted is
// placed through the synchronization commands as one undo step. Nothing changes the project before
// the author accepts.
class VideoSyncController {
public:
    using RunTask = std::function<TaskResult(const std::shared_ptr<Task>&)>;

    VideoSyncController(Project& project, SyncCommands& commands, SyncListController& syncList, Prompter& prompter);

    // The name of the undo step.
    static QString stepName() { return QStringLiteral("Synchronize from Video"); }
    // Why the project cannot be synchronized from its video (no media, media that is sound
    // only by its name, no converted slides); "" when it can.
    static QString whyNot(Project& project);

    // Looks for the slides with `runTask`. The proposals in slide-list order, or nothing after the
    // author cancelled or after telling why it failed (the project is unchanged either way).
    std::optional<QVector<SlideProposal>> find(const RunTask& runTask);
    // Places the accepted proposals with a time, as one step; returns how many were placed.
    int accept(const QVector<SlideProposal>& proposals);

private:
    Project& m_project;
    SyncCommands& m_commands;
    SyncListController& m_syncList;
    Prompter& m_prompter;
};

} // namespace kalvio
