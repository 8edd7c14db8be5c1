#pragma once

#include "platform/CurlFtp.h"
#include "publish/FtpSession.h"

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <memory>
#include <utility>

namespace kalvio {

// The SFTP session on libcurl (libssh2 underneath). One easy handle per connection: libcurl keeps
// the SSH connection open between operations, so a whole publication runs over one login. Paths
// are absolute, built from the current folder this class keeps; the login folder is the user's
// home folder as the server reports it.
//
// The server's host key is checked against the user's known hosts file (~/.ssh/known_hosts). A
// key the file does not hold is put to the FtpCertificateTrust; one it holds with another key of
// the same type is refused without asking, since that is what an attacker in the middle looks
// like. The login uses the password, the user's ssh-agent and, when given, a private key file.
class cSFTP final : public FtpSession {
public:
    explicit cSFTP(CurlFtpTimeouts timeouts = {});
    ~cSFTP() override;
    cSFTP(const cSFTP&) = delete;
    cSFTP& operator=(const cSFTP&) = delete;

    // The known hosts file read and added to; "" for ~/.ssh/known_hosts.
    void setKnownHostsFile(const QString& path) { m_knownHostsFile = path; }
    QString knownHostsFile() const;
    // The host key the server showed at the last connection, as ssh prints it.
    QString hostKeyFingerprint() const { return m_hostKey.fingerprint; }

    // SFTP has no text mode and no data connections: these only keep the caller's choice.
    void SetTransferASCII() override {}
    void SetTransferBinary() override {}
    void SetModeActive() override {}
    void SetModePassive() override {}
    void setRequireEncryption(bool) override {}
    // SSH encrypts every connection.
    bool isEncrypted() const override { return m_curl != nullptr; }

    // An empty port text means 22.
    bool OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword,
                        const QString& sPort) override;
    void CloseConnection() override;
    bool isConnected() const override { return m_curl != nullptr; }

    bool SetFTPDirectory(const QString& sDir) override;
    QString GetFTPDirectory() override;
    QString loginFolder() const override { return m_loginFolder; }
    bool CreateFTPDirectory(const QString& sDirectory) override;
    bool RemoveFTPDirectory(const QString& sDirectory) override;
    bool DeleteFTPFile(const QString& sRemote) override;
    bool RenameFTPFile(const QString& sExisting, const QString& sNewName) override;
    qint64 GetFTPFileSize(const QString& sRemote) override;

    bool SimpleFTPPutFile(const QString& sLocal, const QString& sRemote) override;
    bool SimpleFTPGetFile(const QString& sLocal, const QString& sRemote) override;
    bool FTPUploadFile(QString& sLocal, QString& sRemote) override;
    bool FTPDownloadFile(QString& sLocal, QString& sRemote) override;

    bool listFolder(const QString& path, QList<FtpEntry>& entries) override;

    QString GetLastErrorMessage() const override { return ftpErrorText(m_error); }
    FtpError lastError() const override { return m_error; }

    void setProgressHandler(ProgressHandler handler) override { m_progress = std::move(handler); }
    void setCancelCheck(std::function<bool()> cancelled) override { m_cancelled = std::move(cancelled); }
    void setCertificateTrust(FtpCertificateTrust* trust) override { m_trust = trust; }
    void setKeyLogin(const SshKeyLogin& key) override { m_key = key; }

private:
    enum class Mode { Commands, Upload, Download, List };
    struct Transfer {
        QIODevice* source = nullptr;
        QIODevice* sink = nullptr;
        QByteArray* buffer = nullptr;
        bool started = false;
        bool localFailed = false;
        QString localError;
        qint64 moved = 0;
        qint64 total = 0;
        qint64 nextEvent = 255;
        bool events = false;
    };

    int perform(Mode mode, const QString& path, bool folder, const QStringList& commands = {},
                qint64 uploadSize = -1);
    bool command(const QString& verb, const QStringList& paths, const QString& label);
    bool upload(const QString& sLocal, const QString& sRemote, bool withEvents, const QString& label);
    bool download(const QString& sLocal, const QString& sRemote, qint64 expectedSize, bool withEvents,
                  const QString& label);
    bool requireConnection(const QString& label);
    bool requireSafe(const QString& text, const QString& label);
    QByteArray urlFor(const QString& absolutePath, bool folder) const;

    void recordFailure(int code, const QString& label);
    void recordLocal(int code, const QString& label, const QString& message);
    void emitProgressUpTo(qint64 bytes);

    int checkHostKey(const curl_khkey* known, const curl_khkey* found, int match);
    static int onHostKey(CURL*, const curl_khkey* known, const curl_khkey* found, curl_khmatch match, void* self);
    static int onProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow);
    static size_t onRead(char* buffer, size_t size, size_t count, void* self);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);

    CurlFtpTimeouts m_timeouts;
    CURL* m_curl = nullptr;
    QString m_server;
    QByteArray m_host;
    int m_port = 22;
    QString m_loginFolder = QStringLiteral("/");
    QString m_current = QStringLiteral("/");
    QString m_knownHostsFile;
    std::pair<QString, QString> m_sessionTrust; // known_hosts name, fingerprint accepted this session
    SshKeyLogin m_key;

    FtpError m_error;
    std::unique_ptr<char[]> m_errorBuffer;
    Transfer* m_transfer = nullptr;
    SshHostKeyProblem m_hostKey; // the key of the last connection and what the check made of it
    bool m_hostKeyRefused = false;
    QString m_hostKeyError;      // why it was refused, for the author

    ProgressHandler m_progress;
    std::function<bool()> m_cancelled;
    FtpCertificateTrust* m_trust = nullptr;
};

} // namespace kalvio
