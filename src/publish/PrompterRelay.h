#pragma once

#include "publish/FtpSession.h"
#include "util/Prompter.h"

#include <QPointer>

class QObject;

namespace kalvio {

// Puts the questions of work running off the user-interface thread to the author: each call
// reaches `target` on the thread of `context` (the user-interface thread) and waits there for
// the answer. A call made on that thread itself goes straight through. The context's thread
// must keep its event loop running while work waits (TaskRunner::runAndWait does).
class PrompterRelay : public Prompter {
public:
    PrompterRelay(Prompter& target, QObject* context);

    PromptAnswer message(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title) override;
    FileDialogResult openFile(const FileDialogRequest& request) override;
    QStringList openFiles(const FileDialogRequest& request) override;
    FileDialogResult saveFile(const FileDialogRequest& request) override;
    QString BrowseForFolder(const QString& prompt) override;
    bool inputText(const QString& prompt, const QString& title, QString& text) override;

private:
    template <typename Call>
    auto relay(Call call) -> decltype(call());

    Prompter& m_target;
    QPointer<QObject> m_context;
};

// Asks the author whether to trust a server certificate that failed the check, for this session,
// and whether to trust (and remember) an SSH server's host key that known_hosts does not hold.
class PrompterCertificateTrust : public FtpCertificateTrust {
public:
    explicit PrompterCertificateTrust(Prompter& prompter) : m_prompter(prompter) {}
    bool trustCertificate(const FtpCertificateProblem& problem) override;
    HostKeyDecision trustHostKey(const SshHostKeyProblem& problem) override;

private:
    Prompter& m_prompter;
};

} // namespace kalvio
