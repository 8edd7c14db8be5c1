#include "projectfile/PasswordVault.h"

#include "model/Project.h"
#include "util/Prompter.h"

#include <QLoggingCategory>

namespace kalvio {

Q_LOGGING_CATEGORY(lcPasswords, "kalvio.projectfile.passwords")

ProjectPasswords::ProjectPasswords(PasswordVault* vault, Prompter* prompter)
    : m_vault(vault)
    , m_prompter(prompter)
{
}

QString ProjectPasswords::noServiceNotice()
{
    return QStringLiteral("No keyring service is running. The FTP passwords of this project are kept "
                          "for this session only and are not saved with the project.");
}

QString ProjectPasswords::keyFor(const QString& server, const QString& user)
{
    return user + QLatin1Char('@') + server;
}

void ProjectPasswords::tellOnce()
{
    if (m_told)
        return;
    m_told = true;
    if (m_prompter)
        m_prompter->message(noServiceNotice(), PromptButtons::Ok, PromptIcon::Information, Project::applicationTitle());
}

void ProjectPasswords::remember(const QString& server, const QString& user, const QString& password)
{
    if (password.isEmpty() || (server.isEmpty() && user.isEmpty()))
        return;
    const QString key = keyFor(server, user);
    m_session.insert(key, password);
    if (!m_vault) {
        tellOnce();
        return;
    }
    QString error;
    switch (m_vault->store(key, password, &error)) {
    case PasswordVault::Status::Ok:
        return;
    case PasswordVault::Status::NoService:
        tellOnce();
        return;
    case PasswordVault::Status::NotFound:
    case PasswordVault::Status::Failed:
        // The session copy still serves this run; the keyring's reason goes to the log only
        // (it never holds the password itself).
        qCWarning(lcPasswords) << "keyring refused the password for" << key << ":" << error;
        return;
    }
}

QString ProjectPasswords::recall(const QString& server, const QString& user)
{
    if (server.isEmpty() && user.isEmpty())
        return {};
    const QString key = keyFor(server, user);
    if (m_vault) {
        QString password, error;
        if (m_vault->lookup(key, password, &error) == PasswordVault::Status::Ok)
            return password;
    }
    return m_session.value(key);
}

} // namespace kalvio
