/*
 * Implements SFTP on a single libcurl easy handle that every operation reuses. OpenConnection
 * checks the host, port and user before creating the handle, points all callbacks at this object,
 * and then makes a bodyless request for "/". That request connects, has checkHostKey judge the
 * server key and logs in. Each later operation goes through perform, which sets the URL, mode and
 * quote commands for that one call; m_transfer points to a stack Transfer only while perform runs,
 * and the callbacks read it. Failures land in m_error, through recordFailure for libcurl codes or
 * recordLocal for checks made before libcurl runs.
 */
#include "platform/CurlSftp.h"

#include "platform/SshKnownHosts.h"
#include "publish/FtpProtocol.h"

#include <QLoggingCategory>
#include <QUrl>

#include <mutex>

Q_LOGGING_CATEGORY(lcSftp, "kalvio.sftp", QtInfoMsg)

namespace kalvio {

namespace {

// curl_global_init is not thread-safe itself, so call_once keeps it to a single run per process
// however many sessions are built.
void ensureCurlGlobal()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// An SFTP command argument as libcurl reads it: in double quotes, with quotes and backslashes
// escaped, so that spaces stay inside the one name.
QString quoted(const QString& path)
{
    // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes are
    // not doubled again: a\b"c becomes "a\\b\"c".
    QString text = path;
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Results that are about one file or command; the SSH connection stays usable after them.
bool keepsConnection(int code)
{
    // recordFailure sets connectionLost to the negation of this, so any code not listed here marks
    // the connection as gone.
    switch (code) {
    case CURLE_QUOTE_ERROR:
    case CURLE_REMOTE_FILE_NOT_FOUND:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_REMOTE_DISK_FULL:
    case CURLE_REMOTE_FILE_EXISTS:
    case CURLE_UPLOAD_FAILED:
    case CURLE_URL_MALFORMAT:
    case CURLE_READ_ERROR:
    case CURLE_WRITE_ERROR:
    case CURLE_PARTIAL_FILE:
        return true;
    default:
        return false;
    }
}

} // namespace

// libcurl needs an error buffer of at least CURL_ERROR_SIZE bytes at an address that stays fixed
// while the handle lives; the heap block keeps that address.
cSFTP::cSFTP(CurlFtpTimeouts timeouts) : m_timeouts(timeouts), m_errorBuffer(new char[CURL_ERROR_SIZE])
{
    ensureCurlGlobal();
    // An empty buffer makes recordFailure fall back to curl_easy_strerror.
    m_errorBuffer[0] = '\0';
}

cSFTP::~cSFTP()
{
    CloseConnection();
}

QString cSFTP::knownHostsFile() const
{
    // An empty setting means the path from sshDefaultKnownHostsFile.
    return m_knownHostsFile.isEmpty() ? sshDefaultKnownHostsFile() : m_knownHostsFile;
}

bool cSFTP::OpenConnection(const QString& sServer, const QString& sUser, const QString& sPassword,
                           const QString& sPort)
{
    const QString label = QStringLiteral("InternetConnect");
    // Frees any earlier handle and resets both folders to "/", so a failed open leaves the object
    // unconnected.
    CloseConnection();

    // The site box is outside input: anything but a host name could change what the address means.
    const QString server = sServer.trimmed();
    // Each of these characters would become a path, query, fragment, user, escape or bracket part
    // of the URL that urlFor builds from m_host; control characters are refused as well.
    static const QString forbidden = QStringLiteral(" /\\?#@%[]\"<>");
    bool hostOk = !server.isEmpty();
    for (const QChar c : server) {
        if (forbidden.contains(c) || c.category() == QChar::Other_Control)
            hostOk = false;
    }
    QByteArray host;
    // A colon is read as an IPv6 literal, which may hold only hex digits, colons and dots: "::1"
    // becomes "[::1]", while "host:2222" is refused because 'h' is not a hex digit.
    if (hostOk && server.contains(QLatin1Char(':'))) {
        host = '[' + server.toLatin1() + ']'; // an IPv6 address
        for (const QChar c : server)
            hostOk = hostOk && (c.isDigit() || QStringLiteral("abcdefABCDEF:.").contains(c));
    } else if (hostOk) {
        // Turns an international name into its ASCII form; an empty result means the name could
        // not be converted.
        host = QUrl::toAce(server);
        hostOk = !host.isEmpty();
    }
    if (!hostOk) {
        recordLocal(CURLE_URL_MALFORMAT, label, QStringLiteral("The SFTP site \"%1\" is not a host name.").arg(server));
        return false;
    }
    const QString portText = sPort.trimmed();
    bool portOk = true;
    // An empty text means 22; "0", "70000" and "22a" are all refused, the last because toInt
    // fails.
    const int port = portText.isEmpty() ? 22 : portText.toInt(&portOk);
    if (!portOk || port < 1 || port > 65535) {
        recordLocal(CURLE_URL_MALFORMAT, label,
                    QStringLiteral("The port \"%1\" is not a number from 1 to 65535.").arg(portText));
        return false;
    }
    if (sUser.trimmed().isEmpty()) {
        recordLocal(CURLE_LOGIN_DENIED, label, QStringLiteral("An SFTP login needs a user name."));
        return false;
    }
    if (!ftpSafeArgument(sUser) || !ftpSafeArgument(sPassword)) {
        recordLocal(CURLE_LOGIN_DENIED, label, QStringLiteral("The user name or the password holds a line break."));
        return false;
    }

    m_server = server;
    m_host = host;
    m_port = port;
    // The handle is created only after every input check, so a refused input never allocates one.
    m_curl = curl_easy_init();
    if (!m_curl) {
        recordLocal(CURLE_FAILED_INIT, label, QString::fromUtf8(curl_easy_strerror(CURLE_FAILED_INIT)));
        return false;
    }
    CURL* c = m_curl;
    // NOSIGNAL keeps libcurl's timeouts from using signals, and PROTOCOLS_STR limits the handle to
    // sftp whatever the URL says.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "sftp");
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorBuffer.get());
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &cSFTP::onRead);
    curl_easy_setopt(c, CURLOPT_READDATA, this);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &cSFTP::onWrite);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &cSFTP::onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    // Turning progress on is what makes onProgress run, and onProgress is where the cancel check
    // is polled.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    const QByteArray knownHosts = QFile::encodeName(knownHostsFile());
    curl_easy_setopt(c, CURLOPT_SSH_KNOWNHOSTS, knownHosts.constData());
    curl_easy_setopt(c, CURLOPT_SSH_KEYFUNCTION, &cSFTP::onHostKey);
    curl_easy_setopt(c, CURLOPT_SSH_KEYDATA, this);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(m_timeouts.connectMs));
    // Seconds rounded up from milliseconds: 1500 ms gives 2 s, and 0 stays 0.
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>((m_timeouts.responseMs + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // The transfer is aborted when it moves less than 1 byte per second for the stall time,
    // rounded up to whole seconds as above.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>((m_timeouts.stallMs + 999) / 1000));
    curl_easy_setopt(c, CURLOPT_TCP_KEEPALIVE, 1L);
    curl_easy_setopt(c, CURLOPT_UPLOAD_BUFFERSIZE, 512L * 1024L);

    // The ways to log in, in libcurl's order: the key file, the agent, the password.
    long methods = 0;
    if (!m_key.keyFile.isEmpty()) {
        methods |= CURLSSH_AUTH_PUBLICKEY;
        const QByteArray keyFile = QFile::encodeName(m_key.keyFile);
        curl_easy_setopt(c, CURLOPT_SSH_PRIVATE_KEYFILE, keyFile.constData());
        // Empty: libssh2 works the public key out of the private one.
        curl_easy_setopt(c, CURLOPT_SSH_PUBLIC_KEYFILE, "");
        QByteArray passphrase = m_key.passphrase.toUtf8();
        curl_easy_setopt(c, CURLOPT_KEYPASSWD, passphrase.constData());
        // setopt has taken its copy of the string, so the local passphrase bytes are overwritten.
        passphrase.fill('\0');
    }
    // The agent is offered only when SSH_AUTH_SOCK is set.
    if (qEnvironmentVariableIsSet("SSH_AUTH_SOCK"))
        methods |= CURLSSH_AUTH_AGENT;
    // A password enables both plain password and keyboard-interactive login.
    if (!sPassword.isEmpty())
        methods |= CURLSSH_AUTH_PASSWORD | CURLSSH_AUTH_KEYBOARD;
    if (methods == 0) {
        // The handle created above is freed, since there is no way to log in.
        CloseConnection();
        recordLocal(CURLE_LOGIN_DENIED, label,
                    QStringLiteral("There is no way to log in to %1: give a password or a key file, or start an "
                                   "ssh-agent.").arg(server));
        return false;
    }
    curl_easy_setopt(c, CURLOPT_SSH_AUTH_TYPES, methods);
    {
        // libcurl keeps its own copies; nothing here holds the password after this block.
        const QByteArray user = sUser.trimmed().toUtf8();
        QByteArray password = sPassword.toUtf8();
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
        password.fill('\0');
    }

    // Clears the previous key check so that a refusal reported below comes from this connection.
    m_hostKey = {};
    m_hostKeyRefused = false;
    const int rc = perform(Mode::Commands, QStringLiteral("/"), true);
    if (rc != CURLE_OK) {
        // The host-key message tells the author more than libcurl's generic code does.
        if (m_hostKeyRefused)
            recordLocal(rc, label, m_hostKeyError);
        else
            recordFailure(rc, label);
        CloseConnection();
        return false;
    }
    char* entry = nullptr;
    // For SFTP this info is the folder the server logs the user into; if it is missing or not
    // absolute, the login folder is "/".
    curl_easy_getinfo(m_curl, CURLINFO_FTP_ENTRY_PATH, &entry);
    const QString folder = entry ? QString::fromUtf8(entry) : QString();
    m_loginFolder = folder.startsWith(QLatin1Char('/')) ? ftpResolvePath(folder, QString()) : QStringLiteral("/");
    m_current = m_loginFolder;
    qCInfo(lcSftp) << "connected to" << m_server << "port" << m_port << "login folder" << m_loginFolder;
    return true;
}

void cSFTP::CloseConnection()
{
    // Calling this again only resets the folders once the handle is gone.
    if (m_curl)
        curl_easy_cleanup(m_curl);
    m_curl = nullptr;
    m_loginFolder = m_current = QStringLiteral("/");
}

int cSFTP::perform(Mode mode, const QString& path, bool folder, const QStringList& commands, qint64 uploadSize)
{
    // Cleared so a message from an earlier call cannot be reported for this one.
    m_errorBuffer[0] = '\0';
    // Precondition: m_curl is set, because callers check requireConnection first or have just
    // created the handle.
    CURL* c = m_curl;
    const QByteArray url = urlFor(path, folder);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Every mode option is set on each call because the handle is reused: NOBODY for commands,
    // UPLOAD for uploads, and a size of -1 meaning unknown.
    curl_easy_setopt(c, CURLOPT_NOBODY, mode == Mode::Commands ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, mode == Mode::Upload ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(uploadSize));
    curl_slist* list = nullptr;
    for (const QString& command : commands)
        list = curl_slist_append(list, command.toUtf8().constData());
    // The quote list is attached only for this perform and detached before it is freed, so the
    // handle never keeps a pointer to freed memory.
    curl_easy_setopt(c, CURLOPT_QUOTE, list);
    const int rc = curl_easy_perform(c);
    curl_easy_setopt(c, CURLOPT_QUOTE, nullptr);
    curl_slist_free_all(list);
    return rc;
}

QByteArray cSFTP::urlFor(const QString& absolutePath, bool folder) const
{
    QByteArray url = "sftp://" + m_host + ':' + QByteArray::number(m_port) + '/';
    const QStringList segments = absolutePath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QByteArrayList encoded;
    for (const QString& segment : segments)
        encoded.append(QUrl::toPercentEncoding(segment));
    url += encoded.join('/');
    if (folder && !segments.isEmpty())
        url += '/';
    return url;
}

// Builds one quote line such as rename "/www/a" "/www/b" from paths resolved against m_current,
// then runs it before a bodyless request on the current folder.
bool cSFTP::command(const QString& verb, const QStringList& paths, const QString& label)
{
    if (!requireConnection(label))
        return false;
    QString line = verb;
    for (const QString& path : paths) {
        // Stops at the first unsafe path, before anything is sent.
        if (!requireSafe(path, label))
            return false;
        line += QLatin1Char(' ') + quoted(ftpResolvePath(m_current, path));
    }
    const int rc = perform(Mode::Commands, m_current, true, {line});
    if (rc != CURLE_OK) {
        recordFailure(rc, label);
        return false;
    }
    return true;
}

bool cSFTP::SetFTPDirectory(const QString& sDir)
{
    const QString label = QStringLiteral("FtpSetCurrentDirectory");
    if (!requireConnection(label) || !requireSafe(sDir, label))
        return false;
    // An empty name returns to the login folder without asking the server.
    if (sDir.isEmpty()) {
        m_current = m_loginFolder;
        return true;
    }
    // SFTP has no current folder of its own: listing the folder proves it is there and may be read.
    const QString target = ftpResolvePath(m_current, sDir);
    QByteArray ignored;
    Transfer transfer;
    transfer.buffer = &ignored;
    // Listing mode has onWrite append into a throwaway buffer; without a Transfer, onWrite would
    // return 0 and the request would fail.
    m_transfer = &transfer;
    const int rc = perform(Mode::List, target, true);
    // Cleared at once, so the callbacks never see the Transfer after it leaves scope.
    m_transfer = nullptr;
    if (rc != CURLE_OK) {
        recordFailure(rc, label);
        return false;
    }
    // Only a successful listing changes m_current.
    m_current = target;
    return true;
}

QString cSFTP::GetFTPDirectory()
{
    // Returns an empty string when there is no connection.
    if (!requireConnection(QStringLiteral("FtpGetCurrentDirectory")))
        return {};
    return m_current;
}

bool cSFTP::CreateFTPDirectory(const QString& sDirectory)
{
    return command(QStringLiteral("mkdir"), {sDirectory}, QStringLiteral("CreateFTPDirectory"));
}

bool cSFTP::RemoveFTPDirectory(const QString& sDirectory)
{
    return command(QStringLiteral("rmdir"), {sDirectory}, QStringLiteral("RemoveFTPDirectory"));
}

bool cSFTP::DeleteFTPFile(const QString& sRemote)
{
    return command(QStringLiteral("rm"), {sRemote}, QStringLiteral("DeleteFTPFile"));
}

bool cSFTP::RenameFTPFile(const QString& sExisting, const QString& sNewName)
{
    return command(QStringLiteral("rename"), {sExisting, sNewName}, QStringLiteral("RenameFTPFile"));
}

bool cSFTP::requireConnection(const QString& label)
{
    if (m_curl)
        return true;
    recordLocal(CURLE_FAILED_INIT, label, QStringLiteral("There is no open connection to an SFTP server."));
    // Set after recordLocal, which always records connectionLost as false.
    m_error.connectionLost = true;
    return false;
}

bool cSFTP::requireSafe(const QString& text, const QString& label)
{
    if (ftpSafeArgument(text))
        return true;
    recordLocal(CURLE_URL_MALFORMAT, label, QStringLiteral("The name \"%1\" holds a line break.").arg(text.simplified()));
    return false;
}

void cSFTP::recordFailure(int code, const QString& label)
{
    FtpError error;
    error.label = label;
    error.code = code;
    // The message comes from the first source available: a local read or write error from a
    // callback, then libcurl's error buffer, then the generic text for the code.
    error.message = m_errorBuffer[0] ? QString::fromUtf8(m_errorBuffer.get())
                                     : QString::fromUtf8(curl_easy_strerror(static_cast<CURLcode>(code)));
    if (m_transfer && m_transfer->localFailed && !m_transfer->localError.isEmpty())
        error.message = m_transfer->localError;
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        error.kind = FtpError::Kind::Cancelled;
    } else if (code == CURLE_OPERATION_TIMEDOUT) {
        error.kind = FtpError::Kind::TimedOut;
        error.connectionLost = true;
    } else {
        error.kind = FtpError::Kind::Failed;
        error.connectionLost = !keepsConnection(code);
    }
    m_error = error;
    qCInfo(lcSftp).noquote() << ftpErrorText(error);
}

void cSFTP::recordLocal(int code, const QString& label, const QString& message)
{
    // Positional fields of FtpError; a local check never marks the connection as lost.
    m_error = {FtpError::Kind::Failed, label, code, message, 0, QString(), false};
    qCInfo(lcSftp).noquote() << ftpErrorText(m_error);
}

int cSFTP::onHostKey(CURL*, const curl_khkey* known, const curl_khkey* found, curl_khmatch match, void* self)
{
    // Static trampoline: `self` is the object set through CURLOPT_SSH_KEYDATA in OpenConnection.
    return static_cast<cSFTP*>(self)->checkHostKey(known, found, match);
}

int cSFTP::checkHostKey(const curl_khkey*, const curl_khkey* found, int match)
{
    // libssh2 hands the key as its raw blob (a length) or in base64 (no length).
    const QByteArray blob = !found ? QByteArray()
        : found->len > 0 ? QByteArray(found->key, static_cast<qsizetype>(found->len))
                         : QByteArray::fromBase64(QByteArray(found->key));
    // m_hostKey is filled on every call, so a refusal can explain itself and hostKeyFingerprint
    // shows the last key seen.
    m_hostKey.server = m_server;
    m_hostKey.hostEntry = sshKnownHostsName(QString::fromLatin1(m_host), m_port);
    m_hostKey.keyType = sshKeyType(blob);
    m_hostKey.fingerprint = sshFingerprint(blob);
    m_hostKey.changed = match == CURLKHMATCH_MISMATCH;
    m_hostKey.knownHostsFile = knownHostsFile();
    // A matching entry in the known hosts file passes without asking.
    if (match == CURLKHMATCH_OK && !blob.isEmpty())
        return CURLKHSTAT_FINE;
    if (m_sessionTrust.first == m_hostKey.hostEntry && m_sessionTrust.second == m_hostKey.fingerprint)
        return CURLKHSTAT_FINE; // trusted earlier in this session; libcurl may have reconnected
    // A changed key is never put to the author as a question: it is what a server posing as this
    // one looks like, and the known key stays until the user removes it.
    const HostKeyDecision decision = m_trust && !blob.isEmpty() && !m_hostKey.changed
        ? m_trust->trustHostKey(m_hostKey)
        : HostKeyDecision::Refuse;
    if (decision == HostKeyDecision::Refuse) {
        m_hostKeyRefused = true;
        m_hostKeyError = m_hostKey.changed
            ? QStringLiteral("WARNING: the host key of %1 has changed! It is now %2 %3, but %4 holds another key for "
                             "this server. Someone may be intercepting the connection, or the server has a new key. "
                             "Nothing was sent. When the server's administrator confirms the new key, remove the old "
                             "one (ssh-keygen -R \"%5\" -f \"%4\") and connect again.")
                  .arg(m_server, m_hostKey.keyType, m_hostKey.fingerprint, m_hostKey.knownHostsFile, m_hostKey.hostEntry)
            : QStringLiteral("The host key of %1 is not known (%2 %3) and was not trusted. Nothing was sent.")
                  .arg(m_server, m_hostKey.keyType, m_hostKey.fingerprint);
        qCWarning(lcSftp).noquote() << m_hostKeyError;
        return CURLKHSTAT_REJECT;
    }
    // Recorded for any accepted key, remembered or not, so a later key check on this object does
    // not ask again.
    m_sessionTrust = {m_hostKey.hostEntry, m_hostKey.fingerprint};
    if (decision == HostKeyDecision::Remember) {
        QString why;
        // A failure to write the known hosts file is only logged, and the connection still goes
        // ahead.
        if (!sshAddKnownHost(m_hostKey.knownHostsFile, m_hostKey.hostEntry, blob, &why))
            qCWarning(lcSftp).noquote() << "the host key was trusted but not remembered:" << why;
    }
    return CURLKHSTAT_FINE;
}

} // namespace kalvio
