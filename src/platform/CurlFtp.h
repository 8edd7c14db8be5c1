#pragma once

#include "publish/FtpProtocol.h"
#include "publish/FtpSession.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>
#include <QString>

#include <QHash>

#include <curl/curl.h>

#include <functional>
#include <memory>
#include <optional>


namespace kalvio {

// Time limits of one session, in milliseconds.
struct CurlFtpTimeouts {
    int connectMs = 30000;  // reaching the server, TLS and logging in
    int responseMs = 60000; // waiting for any one reply of the server
    int stallMs = 60000;    // a transfer that moves no byte for this long fails
};

// The FTP session on libcurl. One easy handle per connection: libcurl keeps its control
// connection open between operations, so a whole publication runs over one login. Every command
// and transfer names its remote path in full (libcurl's no-CWD method), from the current folder
// this class keeps, so nothing depends on where the server's own current folder happens to be.
// TLS is used whenever the server offers it (AUTH TLS, protected data connections), or demanded
// before the login when encryption is required, with the certificate and the host name checked;
// a certificate that fails either check is put to the FtpCertificateTrust and, when trusted,
// accepted for the rest of the session by its exact fingerprint only.
class cFTP final : public FtpSession {
public:
    explicit cFTP(CurlFtpTimeouts timeouts = {});
    ~cFTP() override;
    cFTP(const cFTP&) = delete;
    cFTP& operator=(const cFTP&) = delete;

    void SetTransferASCII() override { m_ascii = true; }
    void SetTransferBinary() override { m_ascii = false; }
    void SetModeActive() override { m_passive = false; }
    void SetModePassive() override { m_passive = true; }

    bool OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword,
                        const QString& sPort) override;
    void CloseConnection() override;
    bool isConnected() const override { return m_curl != nullptr; }
    void setRequireEncryption(bool required) override { m_requireTls = required; }
    bool isEncrypted() const override { return m_curl != nullptr && m_encrypted; }
    // The certificate authorities trusted instead of the system's (a PEM file), e.g. a private
    // network's own; "" for the system's.
    void setCertificateAuthorities(const QString& pemFile) { m_caFile = pemFile; }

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

    // Called by the TLS layer for every certificate of a chain the server presents (libcurl's
    // thread). Returns whether the chain may be accepted at this step.
    bool checkPeerCertificate(bool chainOk, void* storeContext);

private:
    enum class Mode { Commands, Upload, Download, List };
    // One call into libcurl: where, what, and the commands sent before it.
    struct Request {
        Mode mode = Mode::Commands;
        QString path = QStringLiteral("/"); // absolute remote path
        bool folder = true;                 // the path names a folder
        QStringList commands;               // sent first; each may fail without ending the call
        QByteArray listCommand;             // "MLSD", or empty for LIST
        qint64 uploadSize = -1;
    };

    // The file moving in the current call, seen by the callbacks.
    struct Transfer {
        QFile* source = nullptr;
        QIODevice* sink = nullptr;
        QByteArray* buffer = nullptr;
        bool started = false;  // the data connection carried (or asked for) bytes
        bool localFailed = false;
        QString localError;
        qint64 moved = 0;      // bytes through the data connection so far
        qint64 total = 0;      // the size the progress events announce
        qint64 nextEvent = 255;
        bool events = false;
    };

    int perform(Request& request);
    int drive();
    bool connectAndLogin(const QString& label);
    bool sendCommands(const QStringList& commands, const QString& label, QList<FtpReply>* replies = nullptr);
    bool upload(const QString& sLocal, const QString& sRemote, bool withEvents, const QString& openLabel);
    bool download(const QString& sLocal, const QString& sRemote, qint64 expectedSize, bool withEvents,
                  const QString& openLabel);
    bool requireConnection(const QString& label);
    bool requireSafe(const QString& text, const QString& label);
    bool offersMlsd();
    QByteArray urlFor(const QString& absolutePath, bool folder) const;

    void recordFailure(int code, const QString& label);
    void recordRefusal(const FtpReply& reply, const QString& label);
    void recordLocal(int code, const QString& label, const QString& message);
    void emitProgressUpTo(qint64 bytes);
    static int onProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow);
    static CURLcode onSslContext(CURL* curl, void* sslContext, void* self);
    static size_t onHeader(char* data, size_t size, size_t count, void* self);
    static size_t onRead(char* buffer, size_t size, size_t count, void* self);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);

    CurlFtpTimeouts m_timeouts;
    CURL* m_curl = nullptr;
    CURLM* m_multi = nullptr;
    bool m_ascii = true;    // a new session transfers as text
    bool m_passive = false; // and opens data connections actively, until the caller chooses
    bool m_requireTls = false;
    bool m_encrypted = false; // the login of the open connection went under TLS
    QString m_caFile;
    QString m_server;
    QByteArray m_host; // as it stands in URLs
    int m_port = 21;
    QString m_loginFolder = QStringLiteral("/");
    QString m_current = QStringLiteral("/");
    std::optional<bool> m_mlsd; // whether the server offers MLSD; asked once per connection

    FtpError m_error;
    FtpReplyCollector m_replies;
    std::unique_ptr<char[]> m_errorBuffer;
    Transfer* m_transfer = nullptr; // the transfer under way, for the callbacks

    ProgressHandler m_progress;
    std::function<bool()> m_cancelled;
    FtpCertificateTrust* m_trust = nullptr;
    QHash<QString, QByteArray> m_trusted; // "host:port" -> fingerprint the author accepted
    QByteArray m_pin;                     // fingerprint accepted for the server of this connection
    FtpCertificateProblem m_peer;    // the last certificate the server presented
};

} // namespace kalvio
