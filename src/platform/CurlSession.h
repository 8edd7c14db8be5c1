#pragma once

#include "platform/CurlFtp.h"
#include "platform/CurlSftp.h"
#include "publish/FtpSession.h"

#include <memory>

namespace kalvio {

// The session the publish panel uses: FTP (cFTP) or SFTP (cSFTP), chosen at each OpenConnection by
// the protocol set with setProtocol, or by the server text itself when it is written
// "sftp://HOST" or "ftp://HOST". Everything set before the connection carries over to the session
// that speaks the chosen protocol.
class CurlSession final : public FtpSession {
public:
    explicit CurlSession(CurlFtpTimeouts timeouts = {});

    // "" for ~/.ssh/known_hosts.
    void setKnownHostsFile(const QString& path) { m_sftp.setKnownHostsFile(path); }
    // The server text without its "sftp://" or "ftp://" (and any trailing "/"), and the protocol it
    // names; `fallback` when it names none.
    static QString hostOf(const QString& server, RemoteProtocol fallback, RemoteProtocol* protocol);

    void SetTransferASCII() override { m_ftp.SetTransferASCII(); }
    void SetTransferBinary() override { m_ftp.SetTransferBinary(); }
    void SetModeActive() override { m_ftp.SetModeActive(); }
    void SetModePassive() override { m_ftp.SetModePassive(); }
    void setRequireEncryption(bool required) override { m_ftp.setRequireEncryption(required); }
    bool isEncrypted() const override { return active().isEncrypted(); }

    bool OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword,
                        const QString& sPort) override;
    void CloseConnection() override { active().CloseConnection(); }
    bool isConnected() const override { return active().isConnected(); }

    bool SetFTPDirectory(const QString& sDir) override { return active().SetFTPDirectory(sDir); }
    QString GetFTPDirectory() override { return active().GetFTPDirectory(); }
    QString loginFolder() const override { return active().loginFolder(); }
    bool CreateFTPDirectory(const QString& sDirectory) override { return active().CreateFTPDirectory(sDirectory); }
    bool RemoveFTPDirectory(const QString& sDirectory) override { return active().RemoveFTPDirectory(sDirectory); }
    bool DeleteFTPFile(const QString& sRemote) override { return active().DeleteFTPFile(sRemote); }
    bool RenameFTPFile(const QString& sExisting, const QString& sNewName) override
    {
        return active().RenameFTPFile(sExisting, sNewName);
    }
    qint64 GetFTPFileSize(const QString& sRemote) override { return active().GetFTPFileSize(sRemote); }

    bool SimpleFTPPutFile(const QString& sLocal, const QString& sRemote) override
    {
        return active().SimpleFTPPutFile(sLocal, sRemote);
    }
    bool SimpleFTPGetFile(const QString& sLocal, const QString& sRemote) override
    {
        return active().SimpleFTPGetFile(sLocal, sRemote);
    }
    bool FTPUploadFile(QString& sLocal, QString& sRemote) override { return active().FTPUploadFile(sLocal, sRemote); }
    bool FTPDownloadFile(QString& sLocal, QString& sRemote) override
    {
        return active().FTPDownloadFile(sLocal, sRemote);
    }
    bool listFolder(const QString& path, QList<FtpEntry>& entries) override { return active().listFolder(path, entries); }

    QString GetLastErrorMessage() const override { return active().GetLastErrorMessage(); }
    FtpError lastError() const override { return active().lastError(); }

    void setProgressHandler(ProgressHandler handler) override;
    void setCancelCheck(std::function<bool()> cancelled) override;
    void setCertificateTrust(FtpCertificateTrust* trust) override;
    void setProtocol(RemoteProtocol protocol) override { m_protocol = protocol; }
    void setKeyLogin(const SshKeyLogin& key) override { m_sftp.setKeyLogin(key); }

    RemoteProtocol protocol() const { return m_protocol; }

private:
    FtpSession& active() { return m_useSftp ? static_cast<FtpSession&>(m_sftp) : m_ftp; }
    const FtpSession& active() const { return m_useSftp ? static_cast<const FtpSession&>(m_sftp) : m_ftp; }

    cFTP m_ftp;
    cSFTP m_sftp;
    RemoteProtocol m_protocol = RemoteProtocol::Ftp;
    bool m_useSftp = false; // the protocol of the last OpenConnection
};

} // namespace kalvio
