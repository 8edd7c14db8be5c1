#pragma once

#include "shell/MainCommands.h"
#include "shell/SettingPlayerSwitcher.h"

#include <QPointer>
#include <QString>

namespace kalvio {

class AboutWindow;
class HelpWindow;
class MainWindow;
class Project;
class ProjectCommands;
class Prompter;
class SettingsStore;
class SynchronizationUi;

// The main window's commands as the application runs them. The commands of the shell itself
// (Exit, Options, Help, About, the player buttons, the logo box) are carried out here; every
// other entry point is the place where its subsystem's controller is called.
class ShellCommands : public MainCommands {
public:
    ShellCommands(Project& project, SettingsStore& settings, Prompter& prompter, QString programDir);
    ~ShellCommands() override;

    // The window the commands act on; set once it exists.
    void setWindow(MainWindow* window) { m_window = window; }
    HelpWindow* helpWindow() const;
    AboutWindow* aboutWindow() const;
    PlayerSwitcher& playerSwitcher();
    // The File commands (New, Open, Save, Save As, recent entries, projects named from outside).
    void setProjectCommands(ProjectCommands* commands) { m_projectCommands = commands; }
    // The player, timeline and synchronization part; its player switch replaces the plain one.
    void setSynchronization(SynchronizationUi* sync) { m_sync = sync; }

    void newProject() override;
    void openProject() override;
    void saveProject() override;
    void saveAs() override;
    void openRecent(int number, const QString& path) override;
    void openProjectFile(const QString& path) override;
    void importKind(ImportKind kind, bool fromToolbarMenu) override;
    void loadFiles() override;
    void exitApp() override;
    void zoomIn() override;
    void zoomOut() override;
    void options() override;
    void batchImport() override;
    void autoTiming() override;
    void help(const QString& topic) override;
    void getMoreTemplates() override;
    void about() override;
    void switchToWM() override;
    void switchToReal() override;
    void deleteResource() override;
    void browseLogo() override;
    void tabChanged(int previousTab, int newTab) override;

private:
    // A command whose subsystem has not been connected yet.
    void waiting(const char* command) const;

    Project& m_project;
    SettingsStore& m_settings;
    Prompter& m_prompter;
    QString m_programDir;
    SettingPlayerSwitcher m_switcher;
    MainWindow* m_window = nullptr;
    ProjectCommands* m_projectCommands = nullptr;
    SynchronizationUi* m_sync = nullptr;
    QPointer<HelpWindow> m_help;
    QPointer<AboutWindow> m_about;
};

} // namespace kalvio
