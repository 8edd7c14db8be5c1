/*
 * Simulates FTP servers in memory for code that drives FtpSession. A FakeFtpNetwork holds named
 * FakeFtpServer records, and its factory makes FakeFtpSession objects that look up a server by
 * name when they connect. Server state is reached through shared_ptr, so folders, files, the
 * command log and the login count outlive each session and can be checked after it closes.
 * Sessions resolve paths against their current folder with ftpResolvePath, log commands on the
 * server, and report failures as FtpError values. The calls these fakes don't simulate return
 * false or -1.
 */
#pragma once

#include "publish/FtpProtocol.h"
#include "publish/FtpSession.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <memory>

namespace kalvio::test {

// The remote side of fake sessions: folders, files and what the sessions did, kept across logins.
struct FakeFtpServer {
    QString name;
    QString password = QStringLiteral("pw");
    // Starts with the root folder only. Other folders must be added before a session can change
    // into them.
    QSet<QString> folders{QStringLiteral("/")};
    QMap<QString, QByteArray> files;
    QSet<QString> refusedFolders; // CWD answers 550
    bool tls = true;              // takes up AUTH TLS
    QString loginFolder = QStringLiteral("/");
    // DeleteFTPFile also adds "DELE /x" lines.
    QStringList log;              // "LOGIN", "CWD /x", "MKD /x", "STOR /x", "LIST /x", "QUIT"
    int logins = 0;
};

// Sessions reach the fake server of the name they open.
struct FakeFtpNetwork {
    QMap<QString, std::shared_ptr<FakeFtpServer>> servers;
    int sessionsMade = 0;

    // QMap::insert replaces any server already stored under the same name.
    std::shared_ptr<FakeFtpServer> add(const QString& name)
    {
        auto server = std::make_shared<FakeFtpServer>();
        server->name = name;
        servers.insert(name, server);
        return server;
    }
    // Each call of the returned factory makes a new session on this network and adds one to
    // sessionsMade.
    FtpSessionFactory factory();
};

// An FtpSession over a FakeFtpServer, for the logic that drives sessions.
class FakeFtpSession : public FtpSession {
public:
    // Holds a reference, so the network must outlive every session it makes.
    explicit FakeFtpSession(FakeFtpNetwork& network) : m_network(network) {}

    void SetTransferASCII() override {}
    void SetTransferBinary() override {}
    void SetModeActive() override {}
    void SetModePassive() override {}
    // Checks run in this order: unknown server name, TLS required but not offered by the server,
    // wrong password. Only the server name and password arguments are used.
    bool OpenConnection(const QString& sServer, const QString&, const QString& sPassword, const QString&) override
    {
        m_server = m_network.servers.value(sServer);
        if (!m_server) {
            m_error = {FtpError::Kind::Failed, QStringLiteral("InternetConnect"), 7,
                       QStringLiteral("Could not connect to server"), 0, QString(), true};
            return false;
        }
        if (m_requireTls && !m_server->tls) {
            m_error = {FtpError::Kind::Failed, QStringLiteral("InternetConnect"), 64,
                       QStringLiteral("The server does not offer encryption (FTPS)"), 0, QString(), false};
            return false;
        }
        // A wrong password fails as a server refusal with reply code 530 and leaves the session
        // unconnected.
        if (sPassword != m_server->password)
            return refuse(QStringLiteral("InternetConnect"), 530, QStringLiteral("530 Login incorrect."));
        m_connected = true;
        // Each login starts in the server's login folder, whatever folder an earlier session ended
        // in.
        m_current = m_server->loginFolder;
        ++m_server->logins;
        m_server->log.append(QStringLiteral("LOGIN"));
        return true;
    }
    void CloseConnection() override
    {
        // QUIT is logged only when a connection is open, so closing twice logs it once.
        if (m_connected)
            m_server->log.append(QStringLiteral("QUIT"));
        m_connected = false;
    }
    bool isConnected() const override { return m_connected; }
    void setRequireEncryption(bool required) override { m_requireTls = required; }
    // Reports encryption whenever the server offers TLS, whether or not it was required.
    bool isEncrypted() const override { return m_connected && m_server->tls; }
    bool SetFTPDirectory(const QString& sDir) override
    {
        if (!m_connected)
            return notConnected();
        // An empty argument returns to the login folder. The CWD is logged before the check, so
        // refused attempts also show in the log.
        const QString target = sDir.isEmpty() ? m_server->loginFolder : ftpResolvePath(m_current, sDir);
        m_server->log.append(QStringLiteral("CWD ") + target);
        if (!m_server->folders.contains(target) || m_server->refusedFolders.contains(target))
            return refuse(QStringLiteral("FtpSetCurrentDirectory"), 550, QStringLiteral("550 No such file or directory."));
        m_current = target;
        return true;
    }
    QString GetFTPDirectory() override { return m_current; }
    QString loginFolder() const override { return m_server ? m_server->loginFolder : QStringLiteral("/"); }
    bool CreateFTPDirectory(const QString& sDirectory) override
    {
        if (!m_connected)
            return notConnected();
        const QString target = ftpResolvePath(m_current, sDirectory);
        m_server->log.append(QStringLiteral("MKD ") + target);
        // Fails if a folder or file already exists at the target. The parent folder is not
        // checked.
        if (m_server->folders.contains(target) || m_server->files.contains(target))
            return refuse(QStringLiteral("CreateFTPDirectory"), 550, QStringLiteral("550 File exists."));
        m_server->folders.insert(target);
        return true;
    }
    bool RemoveFTPDirectory(const QString&) override { return false; }
    bool DeleteFTPFile(const QString& sRemote) override
    {
        if (!m_connected)
            return notConnected();
        m_server->log.append(QStringLiteral("DELE ") + ftpResolvePath(m_current, sRemote));
        // Returns true only when a file was stored under the resolved path. Folders are never
        // removed here.
        return m_server->files.remove(ftpResolvePath(m_current, sRemote)) > 0;
    }
    bool RenameFTPFile(const QString&, const QString&) override { return false; }
    qint64 GetFTPFileSize(const QString&) override { return -1; }
    bool SimpleFTPPutFile(const QString&, const QString&) override { return false; }
    bool SimpleFTPGetFile(const QString&, const QString&) override { return false; }
    bool FTPUploadFile(QString& sLocal, QString& sRemote) override
    {
        if (!m_connected)
            return notConnected();
        const QString target = ftpResolvePath(m_current, sRemote);
        m_server->log.append(QStringLiteral("STOR ") + target);
        // The whole local file is read at once, and progress is reported a single time with done
        // equal to total. An existing remote file of the same path is overwritten.
        QFile file(sLocal);
        if (!file.open(QIODevice::ReadOnly))
            return refuse(QStringLiteral("FtpOpenFile:PutFile"), 550, QStringLiteral("550 No local file."));
        const QByteArray data = file.readAll();
        if (m_progress)
            m_progress(data.size(), data.size());
        m_server->files.insert(target, data);
        return true;
    }
    bool FTPDownloadFile(QString&, QString&) override { return false; }
    bool listFolder(const QString& path, QList<FtpEntry>& entries) override
    {
        if (!m_connected)
            return notConnected();
        // Lists only direct children. For folder "/a" the prefix is "/a/", so "/a/b" is listed as
        // "b" and "/a/b/c" is skipped. The root uses "/" itself as prefix to avoid "//".
        const QString folder = ftpResolvePath(m_current, path);
        m_server->log.append(QStringLiteral("LIST ") + folder);
        entries.clear();
        const QString prefix = folder == QLatin1String("/") ? folder : folder + QLatin1Char('/');
        for (const QString& f : m_server->folders) {
            if (f.startsWith(prefix) && f != folder && !f.mid(prefix.size()).contains(QLatin1Char('/')))
                entries.append({f.mid(prefix.size()), FtpEntry::Type::Folder, 0});
        }
        for (auto it = m_server->files.cbegin(); it != m_server->files.cend(); ++it) {
            if (it.key().startsWith(prefix) && !it.key().mid(prefix.size()).contains(QLatin1Char('/')))
                entries.append({it.key().mid(prefix.size()), FtpEntry::Type::File, it.value().size()});
        }
        // Sorted by name, so the listing does not depend on QSet or QMap iteration order.
        std::sort(entries.begin(), entries.end(), [](const FtpEntry& a, const FtpEntry& b) { return a.name < b.name; });
        return true;
    }
    QString GetLastErrorMessage() const override { return ftpErrorText(m_error); }
    FtpError lastError() const override { return m_error; }
    void setProgressHandler(ProgressHandler handler) override { m_progress = std::move(handler); }
    void setCancelCheck(std::function<bool()>) override {}
    void setCertificateTrust(FtpCertificateTrust*) override {}

private:
    bool notConnected()
    {
        m_error = {FtpError::Kind::Failed, QStringLiteral("FtpFindFirstFile"), 2,
                   QStringLiteral("There is no open connection to an FTP server."), 0, QString(), true};
        return false;
    }
    // Records a server refusal carrying the given protocol code and reply text, then returns false
    // so callers can return it directly.
    bool refuse(const QString& label, int code, const QString& reply)
    {
        m_error = {FtpError::Kind::ServerRefused, label, 21, QStringLiteral("Quote command returned error"), code, reply, false};
        return false;
    }

    FakeFtpNetwork& m_network;
    std::shared_ptr<FakeFtpServer> m_server;
    bool m_connected = false;
    // Off until setRequireEncryption is called. OpenConnection reads it at each connect.
    bool m_requireTls = false;
    QString m_current = QStringLiteral("/");
    FtpError m_error;
    ProgressHandler m_progress;
};

inline FtpSessionFactory FakeFtpNetwork::factory()
{
    // The lambda captures `this`, so the network must outlive both the factory and the sessions it
    // makes.
    return [this]() -> std::unique_ptr<FtpSession> {
        ++sessionsMade;
        return std::make_unique<FakeFtpSession>(*this);
    };
}

} // namespace kalvio::test
