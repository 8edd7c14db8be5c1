/*
 * Presents one FtpSession over two sessions, an FTP one and an SFTP one, and sends each call to
 * the one picked by the last OpenConnection. hostOf strips the scheme from the server text, and
 * the protocol it reports sets m_useSftp. The progress handler, cancel check and certificate trust
 * are handed to both sessions, so they apply whichever protocol is picked later.
 */
#include "platform/CurlSession.h"

namespace kalvio {

CurlSession::CurlSession(CurlFtpTimeouts timeouts) : m_ftp(timeouts), m_sftp(timeouts) {}

QString CurlSession::hostOf(const QString& server, RemoteProtocol fallback, RemoteProtocol* protocol)
{
    QString host = server.trimmed();
    RemoteProtocol chosen = fallback;
    bool scheme = true;
    if (host.startsWith(QLatin1String("sftp://"), Qt::CaseInsensitive)) {
        chosen = RemoteProtocol::Sftp;
        host = host.mid(7);
    } else if (host.startsWith(QLatin1String("ftp://"), Qt::CaseInsensitive)) {
        chosen = RemoteProtocol::Ftp;
        host = host.mid(6);
    } else {
        scheme = false;
    }
    // "sftp://host/" as browsers write it; anything longer stays and is refused as no host name.
    while (scheme && host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (protocol)
        *protocol = chosen;
    return host;
}

bool CurlSession::OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword,
                                 const QString& sPort)
{
    // Closes the previous connection's session before m_useSftp can switch, since active() could
    // no longer reach it afterwards.
    active().CloseConnection();
    RemoteProtocol protocol = m_protocol;
    // A scheme in the text overrides m_protocol for this connection only; m_protocol itself is
    // left as set.
    const QString host = hostOf(sServer, m_protocol, &protocol);
    m_useSftp = protocol == RemoteProtocol::Sftp;
    return active().OpenConnection(host, sUser, sPassword, sPort);
}

void CurlSession::setProgressHandler(ProgressHandler handler)
{
    // Copied first and moved second, because the move leaves `handler` empty.
    m_ftp.setProgressHandler(handler);
    m_sftp.setProgressHandler(std::move(handler));
}

void CurlSession::setCancelCheck(std::function<bool()> cancelled)
{
    m_ftp.setCancelCheck(cancelled);
    m_sftp.setCancelCheck(std::move(cancelled));
}

void CurlSession::setCertificateTrust(FtpCertificateTrust* trust)
{
    m_ftp.setCertificateTrust(trust);
    m_sftp.setCertificateTrust(trust);
}

} // namespace kalvio
