#pragma once

#include "model/PublishPanelState.h"
#include "publish/FtpSession.h"

#include <functional>

namespace kalvio {

class Prompter;
class TaskRunner;

// State the test buttons, the folder browser and the publish command share.
struct FtpGlobals {
    // True after a successful test, browser or publish connection; false after a failed one or
    // when the browser closes its connection.
    bool blnFtpConnected = false;
};

// Reports a failed test or browser connection in a plain box (texts of internetErrorText).
void ShowInternetError(Prompter& prompter, const FtpError& error, const QString& label);

// Runs a blocking network step: through the runner when one is given and idle (the window keeps
// repainting while the step waits), directly otherwise.
void runNetworkStep(TaskRunner* runner, const QString& title, const std::function<void()>& step);

// The two "TestFTP" buttons of the publish panel: log in to the site with the panel's boxes (also
// when "Anonymous" is ticked, the boxes' texts are what is sent) and say how it went.
class FtpTestCommand {
public:
    FtpTestCommand(FtpSessionFactory factory, Prompter& prompter, FtpGlobals& globals, TaskRunner* runner = nullptr,
                   FtpCertificateTrust* trust = nullptr);

    void cmdWebTestFTP_Click(const PublishPanelValues& panel) { TestFTP(FtpSite::Web, panel); }
    void cmdMediaTestFTP_Click(const PublishPanelValues& panel) { TestFTP(FtpSite::Media, panel); }
    void TestFTP(FtpSite site, const PublishPanelValues& panel);

private:
    FtpSessionFactory m_factory;
    Prompter& m_prompter;
    FtpGlobals& m_globals;
    TaskRunner* m_runner;
    FtpCertificateTrust* m_trust;
};

} // namespace kalvio
