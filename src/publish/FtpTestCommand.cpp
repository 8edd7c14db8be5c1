/*
 * Tests the login of one publish-panel site on request. TestFTP reads the web or media boxes,
 * opens and at once closes one session inside runNetworkStep, stores the outcome in the shared
 * globals and tells the author. ShowInternetError turns a session error into a message box.
 */
#include "publish/FtpTestCommand.h"

#include "publish/RemoteLogin.h"
#include "util/Prompter.h"
#include "util/Task.h"

namespace kalvio {

void ShowInternetError(Prompter& prompter, const FtpError& error, const QString& label)
{
    // An empty error text shows no message at all.
    const QString text = internetErrorText(error, label);
    if (!text.isEmpty())
        prompter.message(text, PromptButtons::Ok, PromptIcon::None);
}

void runNetworkStep(TaskRunner* runner, const QString& title, const std::function<void()>& step)
{
    // With no runner, or one already busy, the step runs directly on the calling thread. Otherwise
    // it is wrapped in a FunctionTask and handed to runAndWait; the task holds step by reference,
    // so step must still exist while the task runs.
    if (!runner || runner->isRunning()) {
        step();
        return;
    }
    runner->runAndWait(std::make_shared<FunctionTask>(
        title,
        [&step](TaskContext&) {
            step();
            return TaskResult::success();
        },
        false));
}

FtpTestCommand::FtpTestCommand(FtpSessionFactory factory, Prompter& prompter, FtpGlobals& globals, TaskRunner* runner,
                               FtpCertificateTrust* trust)
    : m_factory(std::move(factory)), m_prompter(prompter), m_globals(globals), m_runner(runner), m_trust(trust)
{
}

void FtpTestCommand::TestFTP(FtpSite site, const PublishPanelValues& panel)
{
    const bool web = site == FtpSite::Web;
    const QString server = web ? panel.strWebSite : panel.strMediaSite;
    // An empty server box stops here, before any session is made.
    if (server.isEmpty()) {
        m_prompter.message(web ? QStringLiteral("Please input website first.") : QStringLiteral("Please input MediaSite first."),
                           PromptButtons::Ok, PromptIcon::None);
        return;
    }
    std::unique_ptr<FtpSession> ftp = m_factory();
    // Certificate trust and passive mode are set before the login, so they apply to the connection
    // it opens.
    ftp->setCertificateTrust(m_trust);
    ftp->SetModePassive();
    RemoteLogin login;
    login.protocol = web ? panel.strWebProtocol : panel.strMediaProtocol;
    login.server = server;
    login.user = web ? panel.strWebUserName : panel.strMediaUserName;
    login.password = web ? panel.strWebPwd : panel.strMediaPwd;
    login.port = web ? panel.strWebPort : panel.strMediaPort;
    login.keyFile = web ? panel.strWebKeyFile : panel.strMediaKeyFile;
    login.requireTls = web ? panel.chkWebRequireTls : panel.chkMediaRequireTls;
    bool ok = false;
    bool encrypted = false;
    // ok and encrypted are captured by reference. isEncrypted is read before CloseConnection
    // because a closed session reports false.
    runNetworkStep(m_runner, QStringLiteral("Testing the FTP connection"), [&] {
        ok = openRemoteSession(*ftp, login);
        encrypted = ftp->isEncrypted();
        // A test needs no lasting connection: it ends here rather than idling until the server
        // drops it.
        ftp->CloseConnection();
    });
    // The shared flag is written on failure too, so a failed test clears an earlier success.
    m_globals.blnFtpConnected = ok;
    if (ok) {
        m_prompter.message(QStringLiteral("Test OK!"), PromptButtons::Ok, PromptIcon::None);
        // A successful test over plain FTP is followed by a second, warning message about the
        // unencrypted connection.
        if (!encrypted)
            m_prompter.message(ftpClearTextNotice(server), PromptButtons::Ok, PromptIcon::Warning);
    } else
        ShowInternetError(m_prompter, ftp->lastError(), QStringLiteral("InternetConnect"));
}

} // namespace kalvio
