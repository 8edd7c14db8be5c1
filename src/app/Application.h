#pragma once

#include "model/Project.h"
#include "platform/SingleInstance.h"
#include "projectfile/LibraryTemplateSelection.h"
#include "projectfile/PasswordVault.h"
#include "resources/DeckConverter.h"
#include "util/SettingsStore.h"
#include "shell/Startup.h"
#include "platform/KeychainPasswordVault.h"
#include "ui/ShellCommands.h"
#include "ui/WidgetPrompter.h"

#include <QElapsedTimer>
#include <QPointer>
#include <memory>

namespace kalvio {

class MainWindow;
class ProjectCommands;
class RecoveryController;
class SplashWindow;
class SynchronizationUi;

// The composition root of the GUI: owns the project, the settings, the windows and the
// controllers, and runs the start-up sequence.
class Application : public SplashHost {
public:
    Application(QString programDir, QString projectPath);
    ~Application() override;

    // Runs the start-up; false when another copy took over and this one must end.
    bool start();

    MainWindow* mainWindow() const { return m_mainWindow.get(); }
    SynchronizationUi* synchronization() const { return m_sync.get(); }
    Project& project() { return m_project; }

    // SplashHost
    bool ActivatePrevInstance() override;
    void showSplash(const QString& versionLabel) override;
    void loadMainWindow() override;
    void pause(int milliseconds) override;
    void hideSplashAndShowMain() override;
    void showWelcomeDialog() override;
    void unloadSplash() override;

private:
    void onActivationRequested(const QString& projectPath);

    QString m_programDir;
    QString m_projectPath;
    SettingsStore m_settings;
    Project m_project;
    SingleInstance m_instance;
    WidgetPrompter m_prompter;
    ShellCommands m_commands;
    NoDeckConverter m_deckConverter;
    KeychainPasswordVault m_keyring;
    std::unique_ptr<ProjectPasswords> m_passwords;
    std::unique_ptr<LibraryTemplateSelection> m_templateSelection;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<SynchronizationUi> m_sync;
    std::unique_ptr<ProjectCommands> m_projectCommands;
    std::unique_ptr<RecoveryController> m_recovery;
    bool m_restoredFromRecovery = false;
    QPointer<SplashWindow> m_splash;
    qint64 m_pausedMs = 0;
    QElapsedTimer m_clock;
};

} // namespace kalvio
