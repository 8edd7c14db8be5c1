#include "platform/CurlFtp.h"

#include <QLoggingCategory>
#include <QUrl>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

Q_LOGGING_CATEGORY(lcFtp, "kalvio.ftp", QtInfoMsg)

namespace kalvio {

namespace {

void ensureCurlGlobal()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isRefusalCode(int code)
{
    switch (code) {
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_FTP_WEIRD_PASV_REPLY:
    case CURLE_FTP_COULDNT_SET_TYPE:
    case CURLE_FTP_COULDNT_RETR_FILE:
    case CURLE_QUOTE_ERROR:
    case CURLE_UPLOAD_FAILED:
    case CURLE_FTP_PORT_FAILED:
    case CURLE_FTP_COULDNT_USE_REST:
    case CURLE_USE_SSL_FAILED:
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_FTP_PRET_FAILED:
        return true;
    default:
        return false;
    }
}

} // namespace

cFTP::cFTP(CurlFtpTimeouts timeouts) : m_timeouts(timeouts), m_errorBuffer(new char[CURL_ERROR_SIZE])
{
    ensureCurlGlobal();
    m_errorBuffer[0] = '\0';
}

cFTP::~cFTP()
{
    CloseConnection();
}

bool cFTP::OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword,
                          const QString& sPort)
{
    const QString label = QStringLiteral("InternetConnect");
    CloseConnection();

    // The site box is outside input: anything but a host name could change what the address
    // means (a path, other credentials, a query), so it is refused here.
    const QString server = sServer.trimmed();
    static const QString forbidden = QStringLiteral(" /\\?#@%[]\"<>");
    bool hostOk = !server.isEmpty();
    for (const QChar c : server) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            hostOk = false;
    }
    QByteArray host;
    if (hostOk && server.contains(QLatin1Char(':'))) {
        host = '[' + server.toLatin1() + ']'; // an IPv6 address
        for (const QChar c : server)
            hostOk = hostOk && (c.isDigit() || QStringLiteral("abcdefABCDEF:.").contains(c));
    } else if (hostOk) {
        host = QUrl::toAce(server);
        hostOk = !host.isEmpty();
    }
    if (!hostOk) {
        recordLocal(CURLE_URL_MALFORMAT, label,
                    QStringLiteral("The FTP site \"%1\" is not a host name.").arg(server));
        return false;
    }
    const QString portText = sPort.trimmed();
    bool portOk = true;
    const int port = portText.isEmpty() ? 21 : portText.toInt(&portOk);
    if (!portOk || port < 1 || port > 65535) {
        recordLocal(CURLE_URL_MALFORMAT, label,
                    QStringLiteral("The port \"%1\" is not a number from 1 to 65535.").arg(portText));
        return false;
    }
    if (!ftpSafeArgument(sUser) || !ftpSafeArgument(sPassword)) {
        recordLocal(CURLE_LOGIN_DENIED, label, QStringLiteral("The user name or the password holds a line break."));
        return false;
    }

    m_server = server;
    m_host = host;
    m_port = port;
    m_pin = m_trusted.value(QString::fromLatin1(m_host) + QLatin1Char(':') + QString::number(m_port));
    m_mlsd.reset();

    m_curl = curl_easy_init();
    m_multi = curl_multi_init();
    if (!m_curl || !m_multi) {
        CloseConnection();
        recordLocal(CURLE_FAILED_INIT, label, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));
        return false;
    }
    CURL* c = m_curl;
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorBuffer.get());
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &cFTP::onHeader);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &cFTP::onRead);
    curl_easy_setopt(c, CURLOPT_READDATA, this);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &cFTP::onWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &cFTP::onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    // Required: no TLS, no login. Otherwise TLS whenever the server offers it, and a server
    // without it is spoken to in plain FTP (the caller tells the author).
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(m_requireTls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, static_cast<long>(CURLFTPAUTH_TLS));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, m_pin.isEmpty() ? 2L : 0L);
    if (!m_caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, QFile::encodeName(m_caFile).constData());
    curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &cFTP::onSslContext);
    curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, this);
    curl_easy_setopt(c, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeouts.connectMs));
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((m_timeouts.responseMs + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, static_cast<long>(m_timeouts.responseMs));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>((m_timeouts.stallMs + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);
    curl_easy_setopt(c, CURLOPT_BUFFERSIZE, 512L * 1024L);
    if (!sUser.isEmpty() || !sPassword.isEmpty()) {
        // libcurl keeps its own copies; nothing here holds the password after this call.
        const QByteArray user = sUser.isEmpty() ? QByteArrayLiteral("anonymous") : sUser.toUtf8();
        QByteArray password = sPassword.toUtf8();
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        password.fill('\0');
    }
    if (!connectAndLogin(label)) {
        CloseConnection();
        return false;
    }
    qCInfo(lcFtp) << "connected to" << m_server << "port" << m_port << "login folder" << m_loginFolder;
    return true;
}

bool cFTP::connectAndLogin(const QString& label)
{
    Request request; // no path, no commands: connect, log in and learn the login folder
    int rc = perform(request);
    if (rc == CURLE_PEER_FAILED_VERIFICATION && m_pin.isEmpty() && m_trust && !m_peer.fingerprint.isEmpty()) {
        FtpCertificateProblem problem = m_peer;
        problem.server = m_server;
        if (problem.reason.isEmpty())
            problem.reason = QString::fromUtf8(m_errorBuffer.get());
        if (m_trust->trustCertificate(problem)) {
            // From now on this server is accepted with exactly this certificate and no other;
            // the name check is moot for a certificate pinned by its fingerprint.
            m_pin = problem.fingerprint.toLatin1();
            m_trusted.insert(QString::fromLatin1(m_host) + QLatin1Char(':') + QString::number(m_port), m_pin);
            curl_easy_setopt(m_curl, CURLOPT_SSL_VERIFYHOST, 0L);
            rc = perform(request);
        }
    }
    if (rc == CURLE_USE_SSL_FAILED) {
        // Said before the login: the server never saw the user name or the password.
        recordLocal(rc, label,
                    QStringLiteral("The server does not offer encryption (FTPS), which is required for this site; "
                                   "the password was not sent."));
        return false;
    }
    if (rc != CURLE_OK) {
        recordFailure(rc, label);
        return false;
    }
    // "234" answers AUTH TLS alone: the server took up TLS before the login. A server that
    // refused it (or never heard it) was spoken to in clear.
    const QList<FtpReply>& replies = m_replies.replies();
    m_encrypted = std::any_of(replies.begin(), replies.end(), [](const FtpReply& reply) { return reply.code == 234; });
    if (!m_encrypted)
        qCWarning(lcFtp) << "the connection to" << m_server << "is not encrypted";
    char* entry = nullptr;
    curl_easy_getinfo(m_curl, CURLINFO_FTP_ENTRY_PATH, &entry);
    const QString folder = entry ? QString::fromUtf8(entry) : QString();
    m_loginFolder = folder.startsWith(QLatin1Char('/')) ? ftpResolvePath(folder, QString()) : QStringLiteral("/");
    m_current = m_loginFolder;
    return true;
}

void cFTP::CloseConnection()
{
    if (m_curl)
        curl_easy_cleanup(m_curl);
    if (m_multi)
        curl_multi_cleanup(m_multi); // says QUIT on a connection that is still good
    m_curl = nullptr;
    m_multi = nullptr;
    m_mlsd.reset();
    m_encrypted = false;
    m_loginFolder = m_current = QStringLiteral("/");
}

int cFTP::perform(Request& request)
{
    m_replies.clear();
    m_errorBuffer[0] = '\0';
    m_peer = {};
    CURL* c = m_curl;
    const QByteArray url = urlFor(request.path, request.folder);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, request.mode == Mode::Commands ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, request.mode == Mode::Upload ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.uploadSize));
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST,
                     request.mode == Mode::List && !request.listCommand.isEmpty() ? request.listCommand.constData()
                                                                                 : nullptr);
    const bool text = m_ascii && (request.mode == Mode::Upload || request.mode == Mode::Download);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_FTPPORT, m_passive ? nullptr : "-");
    curl_slist* commands = nullptr;
    for (const QString& command : request.commands) {
        // "*": a refused command does not end the call; the replies are judged here.
        const QByteArray line = '*' + command.toUtf8();
        commands = curl_slist_append(commands, line.constData());
    }
    curl_easy_setopt(c, CURLOPT_QUOTE, commands);
    const int rc = drive();
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(commands);
    return rc;
}

int cFTP::drive()
{
    // The call runs in a multi handle of our own rather than curl_easy_perform: libcurl (7.88)
    // can overlook a data connection that was already set up when the server's passive-mode reply
    // came in with an earlier read, and then sleeps out its one-second poll before it goes on.
    // Polling again soon after a quiet wake-up (1 ms, doubling up to 100 ms while nothing happens)
    // takes that second off every such file; busy sockets wake the poll at once anyway. The
    // multi handle keeps the connection cache, so the login carries over from call to call.
    CURLMcode mc = curl_multi_add_handle(m_multi, m_curl);
    if (mc != CURLM_OK)
        return CURLE_FAILED_INIT;
    int running = 1;
    int backoffMs = 1;
    while (mc == CURLM_OK) {
        mc = curl_multi_perform(m_multi, &running);
        if (mc != CURLM_OK || running == 0)
            break;
        long timeoutMs = -1;
        curl_multi_timeout(m_multi, &timeoutMs);
        const int waitMs = timeoutMs < 0 ? backoffMs : static_cast<int>(std::min<long>(timeoutMs, backoffMs));
        int active = 0;
        if (waitMs > 0)
            mc = curl_multi_poll(m_multi, nullptr, 0, waitMs, &active);
        backoffMs = active > 0 ? 1 : std::min(backoffMs * 2, 100);
    }
    int rc = mc == CURLM_OK ? CURLE_OK : CURLE_FAILED_INIT;
    int pending = 0;
    while (CURLMsg* message = curl_multi_info_read(m_multi, &pending)) {
        if (message->msg == CURLMSG_DONE && message->easy_handle == m_curl)
            rc = message->data.result;
    }
    curl_multi_remove_handle(m_multi, m_curl);
    return rc;
}

QByteArray cFTP::urlFor(const QString& absolutePath, bool folder) const
{
    // "%2F" makes the path absolute; libcurl then names it in full in every command.
    QByteArray url = "ftp://" + m_host + ':' + QByteArray::number(m_port) + "/%2F";
    const QStringList segments = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QByteArrayList encoded;
    for (const QString& segment : segments)
        encoded.append(QUrl::toPercentEncoding(segment));
    url += encoded.join('/');
    if (folder && !segments.isEmpty())
        url += '/';
    return url;
}

void cFTP::recordFailure(int code, const QString& label)
{
    FtpError error;
    error.label = label;
    error.code = code;
    error.message = m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer.get())
                                     : QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(code)));
    if (m_transfer && m_transfer->localFailed && !m_transfer->localError.isEmpty())
        error.message = m_transfer->localError;
    const QList<FtpReply>& replies = m_replies.replies();
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        error.kind = FtpError::Kind::Cancelled;
    } else if (code == CURLE_OPERATION_TIMEDOUT || code == CURLE_FTP_ACCEPT_TIMEOUT) {
        error.kind = FtpError::Kind::TimedOut;
        error.connectionLost = true;
    } else if (isRefusalCode(code) && !replies.isEmpty() && replies.last().code >= 400) {
        error.kind = FtpError::Kind::ServerRefused;
        error.replyCode = replies.last().code;
        error.reply = replies.last().text;
    } else {
        error.kind = FtpError::Kind::Failed;
        // Failures of the local file and refusals the server gave in other words leave the
        // connection usable; everything else is the connection itself.
        const bool local = code == CURLE_READ_ERROR || code == CURLE_WRITE_ERROR || code == CURLE_URL_MALFORMAT
            || code == CURLE_PARTIAL_FILE || isRefusalCode(code);
        error.connectionLost = !local;
    }
    m_error = error;
    qCInfo(lcFtp).noquote() << ftpErrorText(error);
}

void cFTP::recordRefusal(const FtpReply& reply, const QString& label)
{
    m_error = {FtpError::Kind::ServerRefused, label, CURLE_QUOTE_ERROR,
               QString::fromUtf8(curl_easy_strerror(CURLE_QUOTE_ERROR)), reply.code, reply.text, false};
    qCInfo(lcFtp).noquote() << label << reply.text;
}

void cFTP::recordLocal(int code, const QString& label, const QString& message)
{
    m_error = {FtpError::Kind::Failed, label, code, message, 0, QString(), false};
    qCInfo(lcFtp).noquote() << ftpErrorText(m_error);
}

bool cFTP::requireConnection(const QString& label)
{
    if (m_curl)
        return true;
    recordLocal(CURLE_FAILED_INIT, label, QStringLiteral("There is no open connection to an FTP server."));
    m_error.connectionLost = true;
    return false;
}

bool cFTP::requireSafe(const QString& text, const QString& label)
{
    if (ftpSafeArgument(text))
        return true;
    recordLocal(CURLE_URL_MALFORMAT, label, QStringLiteral("The name \"%1\" holds a line break.").arg(text.simplified()));
    return false;
}

bool cFTP::sendCommands(const QStringList& commands, const QString& label, QList<FtpReply>* replies)
{
    if (!requireConnection(label))
        return false;
    Request request;
    request.commands = commands;
    const int rc = perform(request);
    if (rc != CURLE_OK) {
        recordFailure(rc, label);
        return false;
    }
    // The commands are the last thing said in such a call (a new login may come before them).
    const QList<FtpReply>& all = m_replies.replies();
    if (all.size() < commands.size()) {
        recordLocal(CURLE_WEIRD_SERVER_REPLY, label, QStringLiteral("The server did not answer every command."));
        return false;
    }
    const QList<FtpReply> mine = all.mid(all.size() - commands.size());
    if (replies)
        *replies = mine;
    for (const FtpReply& reply : mine) {
        if (reply.code >= 400) {
            recordRefusal(reply, label);
            return false;
        }
    }
    return true;
}

bool cFTP::SetFTPDirectory(const QString& sDir)
{
    const QString label = QStringLiteral("FtpSetCurrentDirectory");
    if (!requireConnection(label) || !requireSafe(sDir, label))
        return false;
    if (sDir.isEmpty()) {
        m_current = m_loginFolder;
        return true;
    }
    const QString target = ftpResolvePath(m_current, sDir);
    QList<FtpReply> replies;
    if (!sendCommands({QStringLiteral("CWD ") + target, QStringLiteral("PWD")}, label, &replies))
        return false;
    const std::optional<QString> folder = ftpPwdFolder(replies.value(1));
    m_current = folder && folder->startsWith(QLatin1Char('/')) ? ftpResolvePath(*folder, QString()) : target;
    return true;
}

QString cFTP::GetFTPDirectory()
{
    if (!requireConnection(QStringLiteral("FtpGetCurrentDirectory")))
        return {};
    return m_current;
}

bool cFTP::CreateFTPDirectory(const QString& sDirectory)
{
    const QString label = QStringLiteral("CreateFTPDirectory");
    return requireSafe(sDirectory, label)
        && sendCommands({QStringLiteral("MKD ") + ftpResolvePath(m_current, sDirectory)}, label);
}

bool cFTP::RemoveFTPDirectory(const QString& sDirectory)
{
    const QString label = QStringLiteral("RemoveFTPDirectory");
    return requireSafe(sDirectory, label)
        && sendCommands({QStringLiteral("RMD ") + ftpResolvePath(m_current, sDirectory)}, label);
}

bool cFTP::DeleteFTPFile(const QString& sRemote)
{
    const QString label = QStringLiteral("DeleteFTPFile");
    return requireSafe(sRemote, label)
        && sendCommands({QStringLiteral("DELE ") + ftpResolvePath(m_current, sRemote)}, label);
}

bool cFTP::RenameFTPFile(const QString& sExisting, const QString& sNewName)
{
    const QString label = QStringLiteral("RenameFTPFile");
    return requireSafe(sExisting, label) && requireSafe(sNewName, label)
        && sendCommands({QStringLiteral("RNFR ") + ftpResolvePath(m_current, sExisting),
                         QStringLiteral("RNTO ") + ftpResolvePath(m_current, sNewName)},
                        label);
}

size_t cFTP::onHeader(char* data, size_t size, size_t count, void* self)
{
    static_cast<cFTP*>(self)->m_replies.addLine(QByteArray(data, static_cast<qsizetype>(size * count)));
    return size * count;
}


} // namespace kalvio
