/*
 * Forwards each Prompter call to a target prompter on the context object's thread, blocking the
 * caller until the answer comes back. It also turns certificate and SSH host-key problems into
 * yes/no questions. Every Prompter method wraps its call in a lambda and hands it to relay, which
 * decides whether the call must cross threads. The trust questions go through whichever Prompter
 * they were built with.
 */
#include "publish/PrompterRelay.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

namespace kalvio {

PrompterRelay::PrompterRelay(Prompter& target, QObject* context) : m_target(target), m_context(context)
{
}

template <typename Call>
auto PrompterRelay::relay(Call call) -> decltype(call())
{
    QObject* context = m_context.data();
    // The call runs directly when the context is gone (the QPointer reads null) or the caller is
    // already on its thread. A blocking queued call from that same thread would deadlock.
    if (!context || QThread::currentThread() == context->thread())
        return call();
    // Value-initialised, so the result has a defined value before the lambda assigns it.
    decltype(call()) result{};
    // The lambda captures by reference. This works only because BlockingQueuedConnection holds
    // this thread until the lambda has run on the context's thread.
    QMetaObject::invokeMethod(context, [&] { result = call(); }, Qt::BlockingQueuedConnection);
    return result;
}

PromptAnswer PrompterRelay::message(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title)
{
    return relay([&] { return m_target.message(text, buttons, icon, title); });
}

FileDialogResult PrompterRelay::openFile(const FileDialogRequest& request)
{
    return relay([&] { return m_target.openFile(request); });
}

QStringList PrompterRelay::openFiles(const FileDialogRequest& request)
{
    return relay([&] { return m_target.openFiles(request); });
}

FileDialogResult PrompterRelay::saveFile(const FileDialogRequest& request)
{
    return relay([&] { return m_target.saveFile(request); });
}

QString PrompterRelay::BrowseForFolder(const QString& prompt)
{
    return relay([&] { return m_target.BrowseForFolder(prompt); });
}

bool PrompterRelay::inputText(const QString& prompt, const QString& title, QString& text)
{
    // text is captured by reference, so what the author types on the other thread lands in the
    // caller's string.
    return relay([&] { return m_target.inputText(prompt, title, text); });
}

bool PrompterCertificateTrust::trustCertificate(const FtpCertificateProblem& problem)
{
    const QString text =
        QStringLiteral("The identity of the FTP server %1 could not be verified:\n%2\n\n"
                       "Certificate issued to: %3\nIssued by: %4\nSHA-256 fingerprint: %5\n\n"
                       "Someone may be posing as the server. Trust this certificate for this session?")
            .arg(problem.server, problem.reason, problem.subject, problem.issuer, problem.fingerprint);
    return m_prompter.message(text, PromptButtons::YesNo, PromptIcon::Warning, QStringLiteral("FTP certificate"))
        == PromptAnswer::Yes;
}

HostKeyDecision PrompterCertificateTrust::trustHostKey(const SshHostKeyProblem& problem)
{
    // A key that differs from the remembered one is refused outright; the author is never asked to
    // accept it.
    if (problem.changed)
        return HostKeyDecision::Refuse; // never offered as a question
    const QString text =
        QStringLiteral("The authenticity of the SFTP server %1 can't be established.\n%2 key fingerprint is %3.\n\n"
                       "Compare it with the fingerprint the server's administrator gives you. Trust this server and "
                       "add its key to %4?")
            .arg(problem.hostEntry, problem.keyType, problem.fingerprint, problem.knownHostsFile);
    // Only Yes remembers the key. No, or any other answer, refuses it.
    return m_prompter.message(text, PromptButtons::YesNo, PromptIcon::Warning, QStringLiteral("SFTP host key"))
            == PromptAnswer::Yes
        ? HostKeyDecision::Remember
        : HostKeyDecision::Refuse;
}

} // namespace kalvio
