#include "app/Application.h"

#include "projectfile/ProjectReset.h"
#include "projectfile/ProjectCommands.h"
#include "projectfile/RecoveryController.h"
#include "templates/TemplateLibrary.h"
#include "timeline/TimelineSession.h"
#include "ui/TemplateTabPage.h"
#include "ui/MainWindow.h"
#include "ui/SynchronizationUi.h"
#include "ui/WelcomeDialog.h"
#include "ui/SplashWindow.h"
#include "util/FileHelpers.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>
#include <QTimer>

namespace kalvio {

Application::Application(QString programDir, QString projectPath)
    : m_programDir(std::move(programDir))
    , m_projectPath(std::move(projectPath))
    , m_settings(SettingsStore::defaultUserFile(), SettingsStore::defaultMachineFile())
    , m_commands(m_project, m_settings, m_prompter, m_programDir)
{
    m_clock.start();
    QObject::connect(&m_instance, &SingleInstance::activationRequested, &m_project,
                     [this](const QString& path) { onActivationRequested(path); });
}

Application::~Application()
{
    delete m_splash;
    m_recovery.reset();
    m_mainWindow.reset(); // its widgets show the player, which goes after them
    m_sync.reset();
}

bool Application::start()
{
    if (!RunSplashLoad(m_settings, m_project, *this))
        return false;
    // A project named on the command line opens once the window is up (instead of the welcome
    // dialog).
    if (!m_projectPath.isEmpty())
        m_commands.openProjectFile(QFileInfo(m_projectPath).absoluteFilePath());
    return true;
}

bool Application::ActivatePrevInstance()
{
    return m_instance.handOverOrListen(m_projectPath.isEmpty() ? QString() : QFileInfo(m_projectPath).absoluteFilePath());
}

void Application::showSplash(const QString& versionLabel)
{
    m_splash = new SplashWindow(versionLabel);
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    m_splash->show();
    QApplication::processEvents();
}

void Application::loadMainWindow()
{
    m_mainWindow = std::make_unique<MainWindow>(m_project, m_settings, m_programDir, m_commands);
    m_commands.setWindow(m_mainWindow.get());
    m_prompter.setOwner(m_mainWindow.get());
    PlayerSwitchHooks hooks;
    hooks.saveProject = [this] {
        return m_projectCommands && m_projectCommands->Save() == ProjectCommands::SaveOutcome::Saved;
    };
    hooks.rebuildTemplates = [this] { m_mainWindow->templatePage()->library().UnLoadTemplate(); };
    hooks.resetProject = [this] {
        ResetProject(m_project, {&m_sync->session().bridge, m_mainWindow.get(), m_programDir});
    };
    m_sync = std::make_unique<SynchronizationUi>(m_project, m_settings, m_prompter, m_programDir, std::move(hooks));
    m_mainWindow->hostSynchronization(*m_sync);
    m_commands.setSynchronization(m_sync.get());

    // The project files and commands.
    m_passwords = std::make_unique<ProjectPasswords>(&m_keyring, &m_prompter);
    ProjectFileServices files;
    files.prompter = &m_prompter;
    files.player = &m_sync->session().bridge;
    files.deckConverter = &m_deckConverter;
    files.passwords = m_passwords.get();
    m_templateSelection = std::make_unique<LibraryTemplateSelection>(m_mainWindow->templatePage()->library());
    files.templates = m_templateSelection.get();
    const QString codePage = m_settings.setting(QStringLiteral("ProjectCodePage"));
    if (!codePage.isEmpty())
        files.codePage = codePage;
    m_projectCommands = std::make_unique<ProjectCommands>(
        m_project, m_settings, m_prompter, files, ResetServices{&m_sync->session().bridge, m_mainWindow.get(), m_programDir});
    m_commands.setProjectCommands(m_projectCommands.get());
    m_mainWindow->setCloseGuard([this] { return m_projectCommands->closeRequested(); });
    QObject::connect(m_projectCommands.get(), &ProjectCommands::exitRequested, m_mainWindow.get(),
                     [this] { m_commands.exitApp(); });
    LoadMainWindow(m_settings, m_project, *m_mainWindow, GetTempDirectory());

    // Recovery copies of unsaved work; one left by a run that crashed is offered when the window
    // shows, and a clean end removes the copy.
    m_recovery = std::make_unique<RecoveryController>(m_project, RecoveryController::defaultFolder());
    QObject::connect(m_projectCommands.get(), &ProjectCommands::unloading, m_recovery.get(),
                     [this] { m_recovery->cleanExit(); });
}

void Application::pause(int milliseconds)
{
    QElapsedTimer t;
    t.start();
    PauseMs(milliseconds);
    m_pausedMs += t.elapsed();
}

void Application::hideSplashAndShowMain()
{
    if (m_splash)
        m_splash->hide();
    m_mainWindow->show();
    if (m_recovery && m_projectCommands)
        m_restoredFromRecovery = m_recovery->offerRestore(m_prompter, m_projectCommands->fileServices());
    // The start-up benchmark reads this line: time to the shown window, less the splash pause.
    if (qEnvironmentVariableIsSet("KALVIO_STARTUP_REPORT")) {
        QTimer::singleShot(0, m_mainWindow.get(), [this] {
            QTextStream(stderr) << "kalvio-startup: shown-ms=" << m_clock.elapsed() << " pause-ms=" << m_pausedMs << Qt::endl;
            if (qEnvironmentVariable("KALVIO_STARTUP_REPORT") == QLatin1String("exit"))
                QApplication::exit(0);
        });
    }
}

void Application::showWelcomeDialog()
{
    if (!m_projectPath.isEmpty() || !m_projectCommands || m_restoredFromRecovery)
        return;
    WelcomeDialog dialog(m_project, m_settings, m_projectCommands->fileServices(), m_mainWindow.get());
    dialog.exec();
}

void Application::unloadSplash()
{
    delete m_splash;
}

void Application::onActivationRequested(const QString& projectPath)
{
    if (m_mainWindow)
        m_mainWindow->bringToFront();
    if (!projectPath.isEmpty())
        m_commands.openProjectFile(projectPath);
}

} // namespace kalvio
