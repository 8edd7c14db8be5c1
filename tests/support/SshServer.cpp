/*
 * Runs a private sshd for tests out of a temporary folder that holds its host key, config,
 * authorized_keys, log and the shared login folder. start checks that the binaries exist, makes a
 * host key and tries up to three probed ports through launch. launch writes the config, starts
 * sshd and polls until it accepts a TCP connection. stop and kill signal sshd and the
 * per-connection processes found below it in /proc. m_pid is the state they share, with zero
 * meaning nothing to signal, and m_port outlives stop so that replaceHostKey relaunches on the
 * same port.
 */
#include "support/SshServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <csignal>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace kalvio::test {

namespace {

const QString sshd = QStringLiteral("/usr/sbin/sshd");
const QString keygen = QStringLiteral("/usr/bin/ssh-keygen");

// Starts the program, writes input to its standard input and closes it so the program sees end of
// file, then waits up to 30 s. Success needs a normal exit with code 0; otherwise *error gets the
// command line and its standard error.
bool run(const QString& program, const QStringList& args, QString* error, const QByteArray& input = {},
         QByteArray* output = nullptr)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) {
        if (error)
            *error = program + QStringLiteral(" did not start: ") + p.errorString();
        return false;
    }
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    if (output)
        *output = p.readAllStandardOutput();
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = program + QLatin1Char(' ') + args.join(QLatin1Char(' ')) + QStringLiteral(": ")
                + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// The processes below `pid`: sshd serves each connection in a process of its own session.
QList<pid_t> descendants(pid_t pid)
{
    // One pass over /proc maps each parent pid to its children. The loop below then walks that map
    // from pid, so grandchildren are found too.
    QMultiHash<pid_t, pid_t> children;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t child = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so count from its closing parenthesis.
        const QByteArray line = stat.readAll();
        // Example: for "42 (a b) S 1 ..." the text after ") " splits into "S", "1", ..., so field
        // 1 gives the parent pid 1.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1)
            children.insert(fields.at(1).toInt(), child);
    }
    QList<pid_t> found;
    QList<pid_t> pending{pid};
    while (!pending.isEmpty()) {
        for (const pid_t child : children.values(pending.takeFirst())) {
            found.append(child);
            pending.append(child);
        }
    }
    return found;
}

// Listening on port 0 makes the system pick an unused local port. The probe closes on return, so
// the port can be taken before sshd binds it; start covers that by retrying. Returns 0 when
// listening fails.
int freePort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

} // namespace

SshServer::SshServer()
{
    // The password user reaches its login folder through this one.
    QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                            | QFileDevice::ReadOther | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                            | QFileDevice::ExeGroup);
    QDir().mkpath(loginFolder());
    QFile::setPermissions(loginFolder(), QFileDevice::Permissions(0x7777));
    // Opening authorized_keys for writing creates it empty, so the file named in the sshd config
    // exists before any key is added.
    QFile(m_dir.filePath(QStringLiteral("authorized_keys"))).open(QIODevice::WriteOnly);
}

SshServer::~SshServer()
{
    stop();
}

QString SshServer::unavailableReason()
{
    if (!QFileInfo(sshd).isExecutable())
        return QStringLiteral("%1 is not installed (openssh-server)").arg(sshd);
    if (!QFileInfo(keygen).isExecutable())
        return QStringLiteral("%1 is not installed (openssh-client)").arg(keygen);
    return {};
}

QString SshServer::currentUser()
{
    const passwd* pw = getpwuid(geteuid());
    return pw ? QString::fromLocal8Bit(pw->pw_name) : QString();
}

bool SshServer::ensurePasswordUser(QString* why)
{
    if (geteuid() != 0) {
        if (why)
            *why = QStringLiteral("password logins need a system user with a password, which only root may make");
        return false;
    }
    // The password user walks to its login folder below the temporary folder; a folder on the way
    // that is closed to other users (a root folder of mode 0700, as some throwaway system roots
    // have) stops it there, which is not what these tests are about.
    for (QString folder = QDir(QDir::tempPath()).canonicalPath(); !folder.isEmpty();) {
        struct stat st {};
        if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && !(st.st_mode & S_IXOTH)) {
            if (why)
                *why = QStringLiteral("%1 is closed to other users (mode %2), so a password user cannot reach its login "
                                      "folder below it")
                           .arg(folder)
                           .arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
            return false;
        }
        const QString parent = QFileInfo(folder).path();
        folder = parent == folder ? QString() : parent;
    }
    const QByteArray name = passwordUser().toLocal8Bit();
    // useradd runs only for a missing user, but chpasswd runs on every call, so an existing user
    // also ends up with the expected password.
    if (!getpwnam(name.constData())
        && !run(QStringLiteral("/usr/sbin/useradd"),
                {QStringLiteral("--no-create-home"), QStringLiteral("--home-dir"), QStringLiteral("/nonexistent"),
                 QStringLiteral("--shell"), QStringLiteral("/usr/sbin/nologin"), passwordUser()},
                why))
        return false;
    // The password goes through standard input, never the command line.
    return run(QStringLiteral("/usr/sbin/chpasswd"), {}, why, (passwordUser() + QLatin1Char(':') + password() + '\n').toUtf8());
}

QString SshServer::addUserKey(const QString& passphrase)
{
    // Each call makes a new numbered pair (user_key_1, user_key_2, ...) and appends its public
    // half to authorized_keys, so earlier keys keep working. Returns an empty string on any
    // failure.
    const QString file = m_dir.filePath(QStringLiteral("user_key_%1").arg(++m_keys));
    QString why;
    // ssh-keygen takes the passphrase only as an argument; it is a test key's, never a user's.
    if (!run(keygen, {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                      passphrase, QStringLiteral("-C"), QStringLiteral("kalvio-test"), QStringLiteral("-f"), file},
             &why))
        return {};
    QFile keys(m_dir.filePath(QStringLiteral("authorized_keys")));
    QFile pub(file + QStringLiteral(".pub"));
    if (!pub.open(QIODevice::ReadOnly) || !keys.open(QIODevice::Append))
        return {};
    keys.write(pub.readAll());
    return file;
}

bool SshServer::makeHostKey(QString* error)
{
    const QString key = m_dir.filePath(QStringLiteral("host_key"));
    // The old files are removed first, since ssh-keygen asks before overwriting a key. -N with an
    // empty string gives a host key without a passphrase.
    QFile::remove(key);
    QFile::remove(key + QStringLiteral(".pub"));
    return run(keygen, {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("ed25519"), QStringLiteral("-N"),
                        QString(), QStringLiteral("-f"), key},
               error);
}

bool SshServer::start(QString* error)
{
    const QString why = unavailableReason();
    if (!why.isEmpty()) {
        if (error)
            *error = why;
        return false;
    }
    if (!m_dir.isValid() || !makeHostKey(error))
        return false;
    // Root's sshd wants its privilege separation folder.
    if (geteuid() == 0)
        QDir().mkpath(QStringLiteral("/run/sshd"));
    // Each attempt picks a fresh port, in case the last one was taken before sshd bound it.
    for (int attempt = 0; attempt < 3; ++attempt) {
        m_port = freePort();
        if (launch(error))
            return true;
    }
    return false;
}

bool SshServer::launch(QString* error)
{
    const QString home = loginFolder();
    // The config is rewritten on each launch, so it carries the current m_port. ForceCommand makes
    // every session internal-sftp starting in the login folder, for key and password logins alike.
    // PidFile none leaves tracking to m_pid.
    const QString config = QStringLiteral(
                               "Port %1\nListenAddress 127.0.0.1\nHostKey %2\nPidFile none\nAuthorizedKeysFile %3\n"
                               // The temporary folders are group- or world-writable.
                               "StrictModes no\nUsePAM no\nPasswordAuthentication yes\n"
                               "KbdInteractiveAuthentication no\nPermitRootLogin prohibit-password\n"
                               "Subsystem sftp internal-sftp -d %4\nForceCommand internal-sftp -d %4\n"
                               "LogLevel VERBOSE\nMaxStartups 50\n")
                               .arg(m_port)
                               .arg(m_dir.filePath(QStringLiteral("host_key")), m_dir.filePath(QStringLiteral("authorized_keys")),
                                    home);
    const QString configFile = m_dir.filePath(QStringLiteral("sshd_config"));
    QFile f(configFile);
    if (!f.open(QIODevice::WriteOnly) || f.write(config.toUtf8()) < 0)
        return false;
    f.close();
    // With -e, sshd logs to standard error. Appending keeps the log of earlier launches, so log()
    // covers each run.
    m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("sshd.log")), QIODevice::Append);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(sshd, {QStringLiteral("-D"), QStringLiteral("-e"), QStringLiteral("-f"), configFile});
    if (!m_process.waitForStarted(10000)) {
        if (error)
            *error = sshd + QStringLiteral(" did not start: ") + m_process.errorString();
        return false;
    }
    m_pid = m_process.processId();
    QDeadlineTimer deadline(15000);
    // Tries a TCP connection with 50 ms pauses between tries. Checking first whether sshd has
    // ended turns an early exit into an immediate failure with the log, rather than a 15 s wait.
    while (!deadline.hasExpired()) {
        if (m_process.state() != QProcess::Running || m_process.waitForFinished(0)) {
            if (error)
                *error = QStringLiteral("sshd ended before it listened: ") + log();
            m_pid = 0;
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(host(), static_cast<quint16>(m_port));
        if (probe.waitForConnected(200)) {
            probe.abort();
            return true;
        }
        QThread::msleep(50);
    }
    if (error)
        *error = QStringLiteral("sshd did not listen within 15 s: ") + log();
    stop();
    return false;
}

void SshServer::stop()
{
    if (m_pid <= 0)
        return;
    // Children are gathered before sshd is signalled, since once it ends they are reparented and
    // are no longer found below it.
    const QList<pid_t> serving = descendants(static_cast<pid_t>(m_pid));
    ::kill(static_cast<pid_t>(m_pid), SIGTERM);
    for (const pid_t child : serving)
        ::kill(child, SIGTERM);
    if (m_process.state() != QProcess::NotRunning && !m_process.waitForFinished(5000)) {
        ::kill(static_cast<pid_t>(m_pid), SIGKILL);
        m_process.waitForFinished(5000);
    }
    m_pid = 0;
}

// Signals without waiting and leaves m_pid set, so a later stop, which the destructor also runs,
// still waits for the process to end.
void SshServer::kill()
{
    if (m_pid <= 0)
        return;
    const QList<pid_t> serving = descendants(static_cast<pid_t>(m_pid));
    ::kill(static_cast<pid_t>(m_pid), SIGKILL);
    for (const pid_t child : serving)
        ::kill(child, SIGKILL);
}

bool SshServer::replaceHostKey(QString* error)
{
    // stop leaves m_port as it was, so launch writes the same port into the new config.
    stop();
    return makeHostKey(error) && launch(error);
}

QString SshServer::fingerprint() const
{
    QByteArray out;
    if (!run(keygen, {QStringLiteral("-l"), QStringLiteral("-f"), m_dir.filePath(QStringLiteral("host_key.pub"))},
             nullptr, {}, &out))
        return {};
    // ssh-keygen -l prints bits, fingerprint, comment and type separated by spaces; the second
    // word is the fingerprint.
    const QList<QByteArray> words = out.split(' ');
    return words.size() > 1 ? QString::fromLatin1(words.at(1)) : QString();
}

QString SshServer::knownHostsLine() const
{
    QFile pub(m_dir.filePath(QStringLiteral("host_key.pub")));
    if (!pub.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> words = pub.readAll().trimmed().split(' ');
    if (words.size() < 2)
        return {};
    return QStringLiteral("[%1]:%2 %3 %4")
        .arg(host())
        .arg(m_port)
        .arg(QString::fromLatin1(words.at(0)), QString::fromLatin1(words.at(1)));
}

QString SshServer::log() const
{
    QFile f(m_dir.filePath(QStringLiteral("sshd.log")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace kalvio::test
