#pragma once

#include <QHash>
#include <QString>

namespace kalvio {

class Prompter;

// The desktop keyring, seen from the project files. Passwords are never written into a project
// file; they are kept here under the server and user name they belong to.
class PasswordVault {
public:
    enum class Status { Ok, NotFound, NoService, Failed };

    virtual ~PasswordVault() = default;
    // `error` receives the keyring's reason when the result is not Ok.
    virtual Status store(const QString& key, const QString& password, QString* error) = 0;
    virtual Status lookup(const QString& key, QString& password, QString* error) = 0;
};

// A vault for places without a keyring (the command line, tests): it never holds anything.
class NoPasswordVault : public PasswordVault {
public:
    Status store(const QString&, const QString&, QString*) override { return Status::NoService; }
    Status lookup(const QString&, QString&, QString*) override { return Status::NoService; }
};

// The passwords of the publish settings for one run of the program. They go to the keyring when
// one runs; otherwise they are kept for this session only and the author is told so once.
class ProjectPasswords {
public:
    // Either pointer may be null: no vault behaves as one without a service, no prompter tells
    // nobody.
    ProjectPasswords(PasswordVault* vault, Prompter* prompter);

    // Told once when a password cannot go to the keyring; %1 is the keyring's reason.
    static QString noServiceNotice();
    // "user@server": the key a password is kept under.
    static QString keyFor(const QString& server, const QString& user);

    // Keeps a password; an empty one or one without server and user is not kept.
    void remember(const QString& server, const QString& user, const QString& password);
    // The password kept for server and user, "" when none.
    QString recall(const QString& server, const QString& user);

    bool toldNoService() const { return m_told; }

private:
    void tellOnce(const QString& reason);

    PasswordVault* m_vault;
    Prompter* m_prompter;
    QHash<QString, QString> m_session;
    bool m_told = false;
};

} // namespace kalvio
