#pragma once

#include "model/Project.h"
#include "platform/KeychainPasswordVault.h"
#include "platform/MpvPlayer.h"
#include "platform/OfficeDeckConverter.h"
#include "platform/SingleInstance.h"
#include "platform/SystemInfo.h"
#include "shell/Startup.h"
#include "util/SettingsStore.h"
#include "util/Task.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <memory>

namespace kalvio {

class AppParts;
class MainWindow;
class SplashWindow;
class SynchronizationUi;

// The composition root of the GUI: owns the project, the settings and the backends that live for
// the whole run, builds the main window's parts (AppParts) when the start-up asks for the window,
// and runs the start-up sequence. It is the one place that reads the environment.
class Application : public SplashHost {
public:
    Application(QString programDir, QString projectPath);
    ~Application() override;

    // Runs the start-up; false when another copy took over and this one must end.
    bool start();

    MainWindow* mainWindow() const;
    SynchronizationUi* synchronization() const;
    AppParts* parts() const { return m_parts.get(); }
    Project& project() { return m_project; }
    SettingsStore& settings() { return m_settings; }
    // Runs the window's long work (deck conversion, uploads) and reports its progress.
    TaskRunner& tasks() { return m_tasks; }
    // Where later copies hand over their projects.
    QString instanceName() const { return m_instanceName; }
    SplashWindow* splash() const;

    // The video output for this run: none without a screen (offscreen runs, tests) or when
    // KALVIO_MPV_VO is "null".
    static MpvPlayer::VideoOutput chooseVideoOutput();

    // SplashHost
    bool ActivatePrevInstance() override;
    void showSplash(const QString& versionLabel) override;
    void loadMainWindow() override;
    void pause(int milliseconds) override;
    void hideSplashAndShowMain() override;
    void showWelcomeDialog() override;
    void unloadSplash() override;

private:
    // A later copy asked to come forward, perhaps with a project. The request waits until the
    // start-up is over and no modal dialog is open (the welcome dialog, Options, a question), so
    // that nothing is loaded underneath a dialog that still acts on the project.
    void onActivationRequested(const QString& projectPath);
    void runHandOvers();

    QString m_programDir;
    QString m_projectPath;
    SettingsStore m_settings;
    Project m_project;
    QString m_instanceName;
    SingleInstance m_instance;
    // Made with the window; the runner's tasks may use it, so the runner ends first.
    std::unique_ptr<OfficeDeckConverter> m_deckConverter;
    TaskRunner m_tasks;
    KeychainPasswordVault m_keyring;
    ComponentVersionProbe m_versions;
    std::unique_ptr<AppParts> m_parts;
    bool m_restoredFromRecovery = false;
    QPointer<SplashWindow> m_splash;
    QString m_workFolderError;
    QStringList m_handOvers;
    QTimer m_handOverRetry;
    bool m_started = false;
    bool m_handingOver = false;
    qint64 m_pausedMs = 0;
    QElapsedTimer m_clock;
};

} // namespace kalvio
