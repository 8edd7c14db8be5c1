#pragma once

#include "publish/FtpError.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace kalvio {

// Which site of the publish panel: the web site or the separate media site.
enum class FtpSite { Web, Media };

// One entry of a remote folder listing.
struct FtpEntry {
    enum class Type { File, Folder, Link, Other };
    QString name;
    Type type = Type::File;
    qint64 size = 0; // bytes; 0 for folders and when the listing does not say
    bool operator==(const FtpEntry&) const = default;
};

// What the author is asked before a server certificate that failed the check is trusted.
struct FtpCertificateProblem {
    QString server;
    QString subject;
    QString issuer;
    QString fingerprint; // SHA-256 of the certificate, upper-case hex pairs joined by ":"
    QString reason;      // why the check failed, in the TLS library's words
};

// The file transfer protocol of a site: FTP (with TLS when offered or required) or SFTP (SSH).
enum class RemoteProtocol { Ftp, Sftp };

// An SSH server's host key that the user's known hosts file does not vouch for.
struct SshHostKeyProblem {
    QString server;      // the host as the author typed it
    QString hostEntry;   // its name in known_hosts: "host", or "[host]:port" off port 22
    QString keyType;     // "ssh-ed25519", "ecdsa-sha2-nistp256", "ssh-rsa" ...
    QString fingerprint; // "SHA256:" + base64 without padding, as ssh shows it
    bool changed = false; // known_hosts holds another key of this type for the host
    QString knownHostsFile;
};

// What to do with a host key the known hosts file does not hold.
enum class HostKeyDecision { Refuse, ThisSession, Remember };

// Decides whether a certificate that failed the check may be trusted for the rest of the session,
// and whether an SSH host key that known_hosts does not hold may be used. Called on the thread
// that runs the operation.
class FtpCertificateTrust {
public:
    virtual ~FtpCertificateTrust() = default;
    virtual bool trustCertificate(const FtpCertificateProblem& problem) = 0;
    // Asked only about keys known_hosts lacks; a changed key is refused without a question.
    // Nobody to ask refuses.
    virtual HostKeyDecision trustHostKey(const SshHostKeyProblem&) { return HostKeyDecision::Refuse; }
};

// How an SFTP login proves itself besides the password: a private key file (its passphrase, if
// any) and the user's ssh-agent when one runs.
struct SshKeyLogin {
    QString keyFile;    // "" for none
    QString passphrase; // of the key file; never logged
};

// One FTP session: a single control connection to one server, kept for every operation until
// CloseConnection. The session keeps its own current remote folder. Operations block until the
// server has answered; each returns success or failure and leaves the reason in
// GetLastErrorMessage / lastError. A failure before anything was sent (empty names) keeps the
// previous error. Not for use from two threads at once.
class FtpSession {
public:
    // FileTransferProgress(lCurrentBytes, lTotalBytes) during FTPUploadFile / FTPDownloadFile: one
    // event for every full 255 bytes passed (255, 510, ...) below the total, then (total, total)
    // once the file is complete; an empty file gives the single event (0, 0).
    using ProgressHandler = std::function<void(qint64 lCurrentBytes, qint64 lTotalBytes)>;

    virtual ~FtpSession() = default;

    // Transfer type of every file operation that follows; a new session starts with ASCII.
    virtual void SetTransferASCII() = 0;
    virtual void SetTransferBinary() = 0;
    // Data connection mode of the operations that follow; a new session starts in active mode.
    virtual void SetModeActive() = 0;
    virtual void SetModePassive() = 0;

    // Whether the connections that follow must be encrypted (FTPS, "AUTH TLS"). Required: a server
    // that does not take up TLS is refused before the user name and password are sent. Not
    // required (a new session): TLS when the server offers it, plain FTP otherwise.
    virtual void setRequireEncryption(bool required) = 0;
    // True while the open connection runs under TLS; false in plain FTP or when not connected.
    virtual bool isEncrypted() const = 0;

    // Connects and logs in (an empty user logs in anonymously); an open connection is closed
    // first. An empty port text means 21. False with the reason ("InternetConnect") on failure.
    virtual bool OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword,
                                const QString& sPort) = 0;
    virtual void CloseConnection() = 0;
    virtual bool isConnected() const = 0;

    // Changes the current remote folder (relative to the current one unless it begins with "/";
    // "" goes back to the login folder). On failure the current folder stays as it was.
    virtual bool SetFTPDirectory(const QString& sDir) = 0;
    // The current remote folder; "" when not connected.
    virtual QString GetFTPDirectory() = 0;
    // The folder the server put the login in ("/" when it did not say).
    virtual QString loginFolder() const = 0;
    virtual bool CreateFTPDirectory(const QString& sDirectory) = 0;
    virtual bool RemoveFTPDirectory(const QString& sDirectory) = 0;
    virtual bool DeleteFTPFile(const QString& sRemote) = 0;
    virtual bool RenameFTPFile(const QString& sExisting, const QString& sNewName) = 0;
    // Size of the first entry matching the name, where every space of the name matches any one
    // character (and "*" / "?" are wildcards); -1 when nothing matches, -2 when the folder could
    // not be listed.
    virtual qint64 GetFTPFileSize(const QString& sRemote) = 0;

    // One-step transfers without progress events.
    virtual bool SimpleFTPPutFile(const QString& sLocal, const QString& sRemote) = 0;
    virtual bool SimpleFTPGetFile(const QString& sLocal, const QString& sRemote) = 0;
    // Transfers with progress events. Both names are trimmed of spaces first (the caller's texts
    // receive the trimmed names); an empty name fails without a new error. A download replaces
    // the local file only once the whole file has arrived.
    virtual bool FTPUploadFile(QString& sLocal, QString& sRemote) = 0;
    virtual bool FTPDownloadFile(QString& sLocal, QString& sRemote) = 0;

    // Lists a remote folder (relative to the current one, "" for the current one) with entry types,
    // "." and ".." left out. False with the reason ("FtpFindFirstFile") when it cannot be listed.
    virtual bool listFolder(const QString& path, QList<FtpEntry>& entries) = 0;

    virtual QString GetLastErrorMessage() const = 0;
    virtual FtpError lastError() const = 0;

    virtual void setProgressHandler(ProgressHandler handler) = 0;
    // Checked while a transfer runs; returning true aborts it (the operation fails).
    virtual void setCancelCheck(std::function<bool()> cancelled) = 0;
    // Asked when the server's certificate fails the check; without one such a server is refused.
    // An SFTP session asks it about host keys that known_hosts does not hold.
    virtual void setCertificateTrust(FtpCertificateTrust* trust) = 0;

    // The protocol of the next OpenConnection; a server written "sftp://HOST" or "ftp://HOST"
    // chooses for itself. Sessions that speak one protocol only ignore it.
    virtual void setProtocol(RemoteProtocol) {}
    // The key of an SFTP login; FTP ignores it.
    virtual void setKeyLogin(const SshKeyLogin&) {}
};

// Makes a new, unconnected session. Sessions may be made and used on any one thread.
using FtpSessionFactory = std::function<std::unique_ptr<FtpSession>()>;

} // namespace kalvio
