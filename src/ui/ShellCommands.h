#pragma once

#include "shell/CommandArguments.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

namespace kalvio {

class AboutWindow;
class ComponentVersionProbe;
class HelpWindow;
class ImportUi;
class MainActions;
class MainWindow;
class Project;
class ProjectCommands;
class Prompter;
class SettingsStore;
class SynchronizationUi;
class TaskRunner;
class TimelineSession;

// The handlers of the main window's commands. The shell's own commands (Exit, Options, Help,
// About, the logo box) are carried out here; for every other command this is the one place that
// connects it to the controller of its subsystem.
class ShellCommands : public QObject {
    Q_OBJECT
public:
    // The parts the commands reach. A part that is missing leaves its commands waiting: they log
    // that they are not connected yet and do nothing.
    struct Parts {
        MainWindow* window = nullptr;
        ProjectCommands* projectCommands = nullptr;        // New, Open, Save, Save As, recent entries
        TimelineSession* session = nullptr;                // zoom, the player switch
        SynchronizationUi* sync = nullptr;                 // the automatic timing dialog
        const ComponentVersionProbe* versions = nullptr;  // what the about window shows
        ImportUi* import = nullptr;                        // import, resource tree, batch import
        TaskRunner* tasks = nullptr;                       // long work, with its progress over the window
        // Makes (or finds) the sample presentation; returns its project file, or "" with the reason
        // in `error` ("" when the author stopped it).
        std::function<QString(QString* error)> makeSample;
    };

    ShellCommands(Project& project, SettingsStore& settings, Prompter& prompter, QString programDir, Parts parts,
                  QObject* parent = nullptr);
    ~ShellCommands() override;

    // Connects every command of the table to its handler, and the enabled states of the player
    // and zoom commands to the controllers that decide them.
    void bind(MainActions& actions);

    HelpWindow* helpWindow() const;
    AboutWindow* aboutWindow() const;

    // A project named outside the menus (a second start hands it over): opened like a recent
    // entry, after the question about unsaved changes.
    void openProjectFile(const QString& path);

    void newProject();
    void openProject();
    void saveProject();
    void saveAs();
    void openRecent(const QString& path);
    // File > "&Import" entry, or the tool bar's import menu (fromToolbarMenu sets blnFromToolbarMenu).
    void importKind(ImportKind kind, bool fromToolbarMenu);
    // The import button: the "Input" tool-bar button and "Load  Files" (cmdLoadFile).
    void loadFiles();
    // "&Exit": closes the main window as its close box does.
    void exitApp();
    void zoomIn();
    void zoomOut();
    // View > "&Fit Timeline": the whole media across the strip.
    void zoomToFit();
    // Edit > Undo and Redo: the project's history one step back or forward.
    void undo();
    void redo();
    bool inTheMiddleOfAnEdit() const;
    void options();
    void batchImport();
    void autoTiming();
    // Tools > "Synchronize from Video...": the slides found in the video, reviewed, then placed.
    void synchronizeFromVideo();
    void help(const QString& topic);
    void getMoreTemplates();
    void about();
    // Help > "Open Sample Presentation": after the question about unsaved changes, makes the
    // sample (or finds the one made before) and opens it as a project.
    void openSample();
    void switchToWM();
    void switchToReal();
    // The resource tree's "&Delete" (popup entry and cmdTvwDel).
    void deleteResource();
    // "&Browse" beside the logo box of "Presentation Info".
    void browseLogo();
    void browseCaptions();

private:
    // A command whose subsystem has not been connected yet.
    void waiting(const char* command) const;

    Project& m_project;
    SettingsStore& m_settings;
    Prompter& m_prompter;
    QString m_programDir;
    Parts m_parts;
    QPointer<HelpWindow> m_help;
    QPointer<AboutWindow> m_about;
};

} // namespace kalvio
