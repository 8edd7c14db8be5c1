#include "publish/RemoteLogin.h"

namespace kalvio {

RemoteLogin RemoteLogin::fromRecord(const udtPublish& record)
{
    RemoteLogin login;
    login.protocol = record.strProtocol;
    login.server = record.strServer;
    login.user = record.strUser;
    login.password = record.strPassword;
    login.port = record.strPort;
    login.keyFile = record.strKeyFile;
    login.requireTls = record.blnRequireTls;
    return login;
}

RemoteProtocol remoteProtocolOf(const RemoteLogin& login)
{
    if (login.server.trimmed().startsWith(QLatin1String("sftp://"), Qt::CaseInsensitive))
        return RemoteProtocol::Sftp;
    if (login.server.trimmed().startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive))
        return RemoteProtocol::Ftp;
    return login.protocol.trimmed().compare(QLatin1String("SFTP"), Qt::CaseInsensitive) == 0 ? RemoteProtocol::Sftp
                                                                                          : RemoteProtocol::Ftp;
}

bool openRemoteSession(FtpSession& session, const RemoteLogin& login)
{
    const RemoteProtocol protocol = remoteProtocolOf(login);
    session.setProtocol(protocol);
    session.setRequireEncryption(login.requireTls);
    // A key file counts only for SFTP; under FTP a filled key box is ignored and the password goes
    // to the server as a password.
    const bool withKey = protocol == RemoteProtocol::Sftp && !login.keyFile.trimmed().isEmpty();
    session.setKeyLogin(withKey ? SshKeyLogin{login.keyFile.trimmed(), login.password} : SshKeyLogin{});
    // "sftp://HOST" typed into the server box of an FTP site whose port box still holds FTP's 21:
    // the address asks for SSH, whose port that is not.
    const bool chosenSftp = login.protocol.trimmed().compare(QLatin1String("SFTP"), Qt::CaseInsensitive) == 0;
    QString port = login.port;
    if (protocol == RemoteProtocol::Sftp && !chosenSftp && port.trimmed() == QLatin1String("21"))
        port = QStringLiteral("22");
    return session.OpenConnection(login.server, login.user, withKey ? QString() : login.password, port);
}

} // namespace kalvio
