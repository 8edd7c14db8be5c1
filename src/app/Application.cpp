#include "app/Application.h"

#include "app/AppParts.h"
#include "projectfile/ProjectCommands.h"
#include "projectfile/RecoveryController.h"
#include "shell/WorkFolders.h"
#include "ui/MainWindow.h"
#include "ui/ShellCommands.h"
#include "ui/SplashWindow.h"
#include "ui/WelcomeDialog.h"
#include "util/FileHelpers.h"
#include "util/Prompter.h"

#include <QApplication>
#include <QFileInfo>
#include <QTextStream>

namespace kalvio {

namespace {

constexpr int kHandOverRetryMs = 100;
// LibreOffice is started this long after the window shows, so that the first deck converts
// without waiting for it and the start-up itself does not.
constexpr int kOfficePrewarmMs = 3000;

} // namespace

Application::Application(QString programDir, QString projectPath)
    : m_programDir(std::move(programDir))
    , m_projectPath(std::move(projectPath))
    , m_settings(SettingsStore::defaultUserFile(), SettingsStore::defaultMachineFile())
{
    m_clock.start();
    // Copies of one user meet in the user's private work folder, where no other user can listen.
    const QString root = GetTempDirectory() + WorkRootName();
    if (PreparePrivateFolder(root).isEmpty())
        m_instanceName = root + QStringLiteral("/instance.socket");
    m_handOverRetry.setSingleShot(true);
    m_handOverRetry.setInterval(kHandOverRetryMs);
    QObject::connect(&m_handOverRetry, &QTimer::timeout, &m_project, [this] { runHandOvers(); });
    QObject::connect(&m_instance, &SingleInstance::activationRequested, &m_project,
                     [this](const QString& path) { onActivationRequested(path); });
}

Application::~Application()
{
    delete m_splash;
    m_parts.reset();
}

MainWindow* Application::mainWindow() const
{
    return m_parts ? m_parts->window.get() : nullptr;
}

SynchronizationUi* Application::synchronization() const
{
    return m_parts ? &m_parts->sync : nullptr;
}

SplashWindow* Application::splash() const
{
    return m_splash;
}

MpvPlayer::VideoOutput Application::chooseVideoOutput()
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")
        || qEnvironmentVariable("KALVIO_MPV_VO") == QLatin1String("null"))
        return MpvPlayer::VideoOutput::Off;
    return MpvPlayer::VideoOutput::Render;
}

bool Application::start()
{
    if (!RunSplashLoad(m_settings, m_project, *this))
        return false;
    m_started = true;
    // A project named on the command line opens once the window is up (instead of the welcome
    // dialog); projects handed over meanwhile follow it.
    if (!m_projectPath.isEmpty())
        m_handOvers.prepend(QFileInfo(m_projectPath).absoluteFilePath());
    if (!m_handOvers.isEmpty())
        runHandOvers();
    return true;
}

bool Application::ActivatePrevInstance()
{
    if (m_instanceName.isEmpty())
        return false; // without a private folder there is no safe place to meet: run alone
    return m_instance.handOverOrListen(m_projectPath.isEmpty() ? QString() : QFileInfo(m_projectPath).absoluteFilePath(),
                                       m_instanceName);
}

void Application::showSplash(const QString& versionLabel)
{
    m_splash = new SplashWindow(versionLabel);
    m_splash->setAttribute(Qt::WA_DeleteOnClose);
    m_splash->show();
    // A key press closes the splash: it must have the keyboard.
    m_splash->raise();
    m_splash->activateWindow();
    m_splash->setFocus(Qt::ActiveWindowFocusReason);
    QApplication::processEvents();
}

void Application::loadMainWindow()
{
    // Decks are converted by LibreOffice and poppler, as tasks of the one runner whose progress
    // the window shows; the window's prompter is handed over once the window exists.
    OfficeDeckConverter::Setup deck;
    // One LibreOffice for the window and the commands of the same user.
    deck.office.serviceFolder = LibreOfficeService::userServiceFolder();
    deck.programDir = m_programDir;
    deck.runTask = [runner = &m_tasks](const std::shared_ptr<Task>& task) { return runner->runAndWait(task); };
    // A page export's frame page goes into the slide view's page viewer (WBHtml), without a
    // history entry; the first slide then shows in it.
    deck.showFramePage = [this](const QString& framePage) {
        if (m_parts)
            m_parts->sync.slideList().showFramePage(framePage);
    };
    m_deckConverter = std::make_unique<OfficeDeckConverter>(std::move(deck));

    AppParts::Backends backends;
    backends.keyring = &m_keyring;
    backends.deckConverter = m_deckConverter.get();
    backends.tasks = &m_tasks;
    backends.versions = &m_versions;
    backends.videoOutput = chooseVideoOutput();
    backends.recoveryFolder = RecoveryController::defaultFolder();
    m_parts = std::make_unique<AppParts>(m_project, m_settings, m_programDir, backends);
    m_deckConverter->setPrompter(&m_parts->prompter);
    m_workFolderError = LoadMainWindow(m_settings, m_project, *m_parts->window, GetTempDirectory()).error;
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
    MainWindow* window = mainWindow();
    window->show();
    QTimer::singleShot(kOfficePrewarmMs, window, [this] {
        if (m_deckConverter)
            m_deckConverter->prewarm();
    });
    // Work folders that could not be made are the author's concern: previews, conversions and
    // publishing need them.
    if (!m_workFolderError.isEmpty())
        m_parts->prompter.message(m_workFolderError, PromptButtons::Ok, PromptIcon::Warning, m_project.caption());
    // A recovery copy left by a run that crashed is offered once the window stands.
    if (m_parts->recovery)
        m_restoredFromRecovery =
            m_parts->recovery->offerRestore(m_parts->prompter, m_parts->projectCommands->fileServices());
    // The start-up benchmark reads this line: time to the shown window, less the splash pause.
    if (qEnvironmentVariableIsSet("KALVIO_STARTUP_REPORT")) {
        QTimer::singleShot(0, window, [this] {
            QTextStream(stderr) << "kalvio-startup: shown-ms=" << m_clock.elapsed() << " pause-ms=" << m_pausedMs << Qt::endl;
            if (qEnvironmentVariable("KALVIO_STARTUP_REPORT") == QLatin1String("exit"))
                QApplication::exit(0);
        });
    }
}

void Application::showWelcomeDialog()
{
    if (!m_projectPath.isEmpty() || !m_parts || m_restoredFromRecovery)
        return;
    WelcomeDialog dialog(m_project, m_settings, m_parts->projectCommands->fileServices(), mainWindow());
    dialog.exec();
}

void Application::unloadSplash()
{
    delete m_splash;
}

void Application::onActivationRequested(const QString& projectPath)
{
    m_handOvers.append(projectPath);
    m_handOverRetry.start(0);
}

void Application::runHandOvers()
{
    // One at a time: opening a project may ask questions, and the event loop runs meanwhile.
    if (m_handingOver)
        return;
    if (!m_started || !m_parts || QApplication::activeModalWidget()) {
        m_handOverRetry.start(kHandOverRetryMs);
        return;
    }
    m_handingOver = true;
    while (!m_handOvers.isEmpty() && !QApplication::activeModalWidget()) {
        const QString path = m_handOvers.takeFirst();
        mainWindow()->bringToFront();
        if (!path.isEmpty())
            m_parts->shell->openProjectFile(path);
    }
    m_handingOver = false;
    if (!m_handOvers.isEmpty())
        m_handOverRetry.start(kHandOverRetryMs);
}

} // namespace kalvio
