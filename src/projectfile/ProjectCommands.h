#pragma once

#include "projectfile/ProjectReset.h"
#include "projectfile/ProjectFileServices.h"
#include "projectfile/RecentProjects.h"

#include <QObject>

namespace kalvio {

class Project;
class Prompter;
class SettingsStore;

// The project commands of the File menu and the tool bar: New, Open, Save, Save As, the recent
// entries and Exit, with the question before unsaved work is dropped. The window's command table
// runs them; the window asks closeRequested() before it closes.
class ProjectCommands : public QObject {
    Q_OBJECT
public:
    // Declined: the author chose not to replace a file that held no project; nothing was written.
    enum class SaveOutcome { Saved, Cancelled, Failed, Declined };

    static QString fileFilter() { return QStringLiteral("Tessaran Kalvio Project files (*.nct)"); }
    static QString saveTitle() { return QStringLiteral("Save project"); }
    static QString askToSaveText() { return QStringLiteral("Save current changes?"); }
    // Shown when a project file cannot be written; %1 is the path, %2 the system's reason.
    static QString saveFailedText() { return QStringLiteral("The project could not be saved to %1:\n%2"); }
    // Asked before Save replaces a file in which nothing was recognised as a project; %1 the file.
    static QString replaceUnrecognisedText()
    {
        return QStringLiteral("%1 was not recognised as a Kalvio project when it was opened.\n"
                              "Replace its contents with this project?");
    }

    // `files.recent` is set to this controller's recent list when it is null.
    ProjectCommands(Project& project, SettingsStore& settings, Prompter& prompter, ProjectFileServices files,
                    ResetServices reset, QObject* parent = nullptr);
    ~ProjectCommands() override;

    RecentProjects& recent() { return m_recent; }
    ProjectFileServices& fileServices() { return m_files; }

    void New();
    void Open();
    SaveOutcome Save();
    SaveOutcome SaveAs();
    void OpenRecent(const QString& path);
    // Exit: asks the window to close (which asks closeRequested()).
    void Exit();

    // "Save current changes?" when the project has unsaved changes: Yes saves, No goes on,
    // Cancel stops. Returns false when the command must stop: Cancel, a save that failed or one
    // the author declined (the work would otherwise be lost).
    bool AskToSave();
    // Save, then reset (the player switch). When the project was not saved (the save failed, its
    // file dialog was cancelled, or the author declined to replace a file that held no project) it
    // is kept and false is returned.
    bool SaveAndInit();
    // The window is about to close: asks to save; true when it may close (the project's items are
    // then released).
    bool closeRequested();

    // Opens a project handed over by a second copy of the program: like a recent entry.
    void openHandedOver(const QString& path);

signals:
    void exitRequested();
    // The project reached the disk under `path` (it is now first among the recent projects).
    void saved(const QString& path);
    // The window is closing for good (the question was answered): the parts that hold windows,
    // thumbnails or the player page release them now.
    void unloading();

private:
    void resetProject();
    SaveOutcome saveTo(const QString& path);

    Project& m_project;
    SettingsStore& m_settings;
    Prompter& m_prompter;
    RecentProjects m_recent;
    ProjectFileServices m_files;
    ResetServices m_reset;
};

} // namespace kalvio
