#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace kalvio::test {

// Debian's OpenSSH server (/usr/sbin/sshd) on 127.0.0.1, on a free port, with its own host key,
// configuration and authorized keys in a temporary folder, serving SFTP only. Every login starts
// in the folder `loginFolder()` (world-writable, so both test users may write there).
//
// Key login works for the user running the tests. Password login needs a real system user with a
// password: `ensurePasswordUser` makes one, which only root may do.
class SshServer {
public:
    SshServer();
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    // Empty when sshd can run here; otherwise why not (for a skip message).
    static QString unavailableReason();
    // The system user with a password for password logins, made when missing. False with the
    // reason when the tests do not run as root.
    static bool ensurePasswordUser(QString* why);
    static QString passwordUser() { return QStringLiteral("kalviosftp"); }
    static QString password() { return QStringLiteral("S3cret-Sftp-Pass"); } // never on a command line
    static QString currentUser();

    // Makes a new key pair for key logins of the current user (ed25519, with the passphrase when
    // not empty) and lets it log in; returns the private key file.
    QString addUserKey(const QString& passphrase = QString());

    bool start(QString* error = nullptr);
    void stop();
    // Ends the server and every connection it serves at once, as a crash would; any thread.
    void kill();
    // A new host key, as after the server was reinstalled; the server restarts on the same port.
    bool replaceHostKey(QString* error = nullptr);

    QString host() const { return QStringLiteral("127.0.0.1"); }
    int port() const { return m_port; }
    QString portText() const { return QString::number(m_port); }
    QString loginFolder() const { return m_dir.filePath(QStringLiteral("home")); }
    // The host key as ssh-keygen -l shows it ("SHA256:..."), and its known_hosts line.
    QString fingerprint() const;
    QString knownHostsLine() const;
    QString log() const;

private:
    bool makeHostKey(QString* error);
    bool launch(QString* error);

    QTemporaryDir m_dir;
    QProcess m_process;
    qint64 m_pid = 0;
    int m_port = 0;
    int m_keys = 0;
};

} // namespace kalvio::test
