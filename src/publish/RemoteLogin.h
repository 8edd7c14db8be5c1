#pragma once

#include "model/Records.h"
#include "publish/FtpSession.h"

namespace kalvio {

// What a session needs to log in to one site of the publish panel.
struct RemoteLogin {
    QString protocol = QStringLiteral("FTP"); // "FTP" or "SFTP"
    QString server, user, password, port;
    QString keyFile;        // SFTP: the private key; `password` is then its passphrase
    bool requireTls = true; // FTP: refuse a server without TLS before the password is sent

    static RemoteLogin fromRecord(const udtPublish& record);
};

// The protocol a site is reached by: SFTP when chosen, or when the server box says "sftp://HOST".
RemoteProtocol remoteProtocolOf(const RemoteLogin& login);

// Sets the session up for the site and logs in (FtpSession::OpenConnection). With a key file the
// password box holds the key's passphrase, which is never offered to the server as a password.
bool openRemoteSession(FtpSession& session, const RemoteLogin& login);

} // namespace kalvio
