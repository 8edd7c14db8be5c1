/*
 * Keeps publish passwords under "user@server". remember always puts an accepted password in the
 * session hash first and then offers it to the vault. recall asks the vault first and falls back
 * on that session copy. A failed store is logged, and the author is told once per ProjectPasswords
 * object, with m_told recording that the notice was given.
 */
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
    return QStringLiteral("The FTP passwords of this project cannot be kept in the desktop keyring (%1). "
                          "They are kept for this session only and are not saved with the project.");
}

// User "u" on server "srv" gives the key "u@srv".
QString ProjectPasswords::keyFor(const QString& server, const QString& user)
{
    return user + QLatin1Char('@') + server;
}

void ProjectPasswords::tellOnce(const QString& reason)
{
    if (m_told)
        return;
    // The flag is set even when there is no prompter, so no later call tries again.
    m_told = true;
    if (m_prompter)
        m_prompter->message(noServiceNotice().arg(reason), PromptButtons::Ok, PromptIcon::Information,
                            Project::applicationTitle());
}

void ProjectPasswords::remember(const QString& server, const QString& user, const QString& password)
{
    if (password.isEmpty() || (server.isEmpty() && user.isEmpty()))
        return;
    const QString key = keyFor(server, user);
    // Inserting before trying the vault lets recall return the password in this run even when the
    // keyring refuses it.
    m_session.insert(key, password);
    if (!m_vault) {
        tellOnce(QStringLiteral("no keyring service is running"));
        return;
    }
    QString error;
    const PasswordVault::Status status = m_vault->store(key, password, &error);
    if (status == PasswordVault::Status::Ok)
        return;
    // The session copy serves this run. The log gets the reason, never the password.
    qCWarning(lcPasswords) << "keyring did not take the password for" << key << ":" << error;
    // NoService gets a fixed reason; any other failure passes on the keyring's own error text.
    tellOnce(status == PasswordVault::Status::NoService ? QStringLiteral("no keyring service is running") : error);
}

QString ProjectPasswords::recall(const QString& server, const QString& user)
{
    if (server.isEmpty() && user.isEmpty())
        return {};
    const QString key = keyFor(server, user);
    if (m_vault) {
        QString password, error;
        // Any status other than Ok, NotFound included, falls back on the session copy.
        if (m_vault->lookup(key, password, &error) == PasswordVault::Status::Ok)
            return password;
    }
    return m_session.value(key);
}

} // namespace kalvio
