// The per-user LibreOffice service: one LibreOffice kept running for all of the user's programs
// (the window and every command of a script), reached on a socket in the user's private runtime
// folder. A batch of conversions pays LibreOffice's start once instead of once per command.
#include "platform/LibreOfficeService.h"

#include "platform/ChildProcess.h"
#include "resources/DeckLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kalvio {

namespace {

constexpr int kSliceMs = 100;

LibreOfficeService::Result failure(const QString& why)
{
    LibreOfficeService::Result r;
    r.error = why;
    return r;
}

// An open descriptor, closed with its owner.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

// Why `path` may not be used as this user's private place: another owner, other people's
// access, a link. "" when it is safe.
QString unsafeBecause(const QString& path, bool folder)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("%1 cannot be read: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (folder ? !S_ISDIR(st.st_mode) : !S_ISSOCK(st.st_mode))
        return QStringLiteral("%1 is not a %2").arg(path, folder ? QStringLiteral("folder") : QStringLiteral("socket"));
    if (st.st_uid != ::geteuid())
        return QStringLiteral("%1 belongs to another user").arg(path);
    if (folder && (st.st_mode & 077) != 0)
        return QStringLiteral("%1 is open to other users").arg(path);
    return QString();
}

// Connects to the service's socket; -1 when nothing answers there. A service of another user
// (the peer's credentials) is refused: `refused` gets why.
int connectTo(const QString& path, QString& refused, pid_t& peer)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path)) {
        refused = QStringLiteral("the socket name %1 is too long").arg(path);
        return -1;
    }
    std::memcpy(address.sun_path, name.constData(), static_cast<size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    ucred cred {};
    socklen_t size = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 || cred.uid != ::geteuid()) {
        ::close(fd);
        refused = QStringLiteral("the service on %1 runs as another user").arg(path);
        return -1;
    }
    peer = cred.pid;
    return fd;
}

bool sendAll(int fd, const QByteArray& data)
{
    qsizetype sent = 0;
    while (sent < data.size()) {
        const ssize_t n = ::send(fd, data.constData() + sent, static_cast<size_t>(data.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

enum class Read { Line, TimedOut, Cancelled, Closed };

Read readLine(int fd, QByteArray& line, int timeoutMs, const std::function<bool()>& cancelled)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray buffer;
    while (true) {
        const qsizetype end = buffer.indexOf('\n');
        if (end >= 0) {
            line = buffer.left(end);
            return Read::Line;
        }
        if (cancelled && cancelled())
            return Read::Cancelled;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return Read::TimedOut;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, static_cast<int>(std::min<qint64>(left, kSliceMs))) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return Read::Closed;
        buffer.append(chunk, n);
    }
}

// Holds the folder's start lock while one program finds or starts the service; waits (with the
// cancel check) while another holds it.
class StartLock {
public:
    StartLock(const QString& folder, int timeoutMs, const std::function<bool()>& cancelled)
        : m_fd(::open(QFile::encodeName(folder + QStringLiteral("/start.lock")).constData(),
                      O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600))
    {
        QElapsedTimer clock;
        clock.start();
        while (m_fd.get() >= 0 && clock.elapsed() < timeoutMs && !(cancelled && cancelled())) {
            if (::flock(m_fd.get(), LOCK_EX | LOCK_NB) == 0) {
                m_held = true;
                return;
            }
            QThread::msleep(kSliceMs / 2);
        }
    }
    bool held() const { return m_held; }

private:
    Fd m_fd; // closing it lets the lock go
    bool m_held = false;
};

} // namespace

QString LibreOfficeService::userServiceFolder()
{
    // Only the private runtime folder of the session: a stand-in for a missing one would outlive
    // the session, and one that others may enter is no place for the socket. Without it, each
    // program keeps a LibreOffice of its own, as before.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty() || !unsafeBecause(runtime, true).isEmpty())
        return QString();
    return runtime + QStringLiteral("/kalvio-office");
}

qint64 LibreOfficeService::servicePid() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_servicePid;
}

bool LibreOfficeService::startService(const QString& folder, const std::function<bool()>& cancelled, Result& failed)
{
    const QString script = folder + QStringLiteral("/office.py");
    QFile current(script);
    if (!current.open(QIODevice::ReadOnly) || current.readAll() != QByteArray(helperScript())) {
        QSaveFile f(script);
        if (!f.open(QIODevice::WriteOnly) || f.write(helperScript()) < 0 || !f.commit()) {
            failed = failure(QStringLiteral("The LibreOffice helper could not be written."));
            return false;
        }
    }
    const QString profile = QUrl::fromLocalFile(folder + QStringLiteral("/profile")).toString(QUrl::FullyEncoded);
    const QString pipe = QStringLiteral("kalvio-service-%1-%2").arg(::geteuid()).arg(QRandomGenerator::system()->generate64(), 0, 16);
    ChildProcess launcher;
    ChildProcess::Options options;
    options.talk = true;
    options.errorFile = folder + QStringLiteral("/service.log");
    options.addressSpaceBytes = memoryLimit();
    QString why;
    if (!launcher.start(m_options.python,
                        {QStringLiteral("-I"), script, QStringLiteral("serve"), m_soffice, profile, pipe,
                         folder + QStringLiteral("/office.socket"), QString::number(m_options.idleSeconds)},
                        options, &why)) {
        m_noBridge = true;
        qCInfo(lcDeck) << "no UNO helper:" << why;
        return false;
    }
    QByteArray line;
    const ChildProcess::Wait w = launcher.readLine(line, m_options.startLimitMs, cancelled);
    const QJsonObject answer = QJsonDocument::fromJson(line).object();
    if (w == ChildProcess::Wait::Done && answer.value(QStringLiteral("ready")).toBool())
        return true;
    // A service that did not get ready is ended with LibreOffice: its own group.
    const qint64 pid = answer.value(QStringLiteral("pid")).toInteger();
    if (pid > 0)
        ::kill(-static_cast<pid_t>(pid), SIGKILL);
    launcher.kill();
    if (answer.value(QStringLiteral("noUno")).toBool()) {
        m_noBridge = true;
        return false;
    }
    failed = Result{};
    if (w == ChildProcess::Wait::Cancelled)
        failed.cancelled = true;
    else if (w == ChildProcess::Wait::TimedOut)
        failed.error = QStringLiteral("LibreOffice did not start within %1 seconds.").arg(m_options.startLimitMs / 1000);
    else
        failed.error = QStringLiteral("LibreOffice could not be started: %1").arg(answer.value(QStringLiteral("error")).toString());
    return false;
}

int LibreOfficeService::connectService(const std::function<bool()>& cancelled, Result& failed, bool& unusable)
{
    const QString folder = m_options.serviceFolder;
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    QString refused = unsafeBecause(folder, true);
    const QString socket = folder + QStringLiteral("/office.socket");
    if (refused.isEmpty() && QFileInfo::exists(socket))
        refused = unsafeBecause(socket, false);
    if (!refused.isEmpty()) {
        qCWarning(lcDeck) << "the shared LibreOffice is not used:" << refused;
        unusable = true;
        return -1;
    }
    pid_t peer = 0;
    int fd = connectTo(socket, refused, peer);
    if (fd < 0 && refused.isEmpty()) {
        const StartLock lock(folder, m_options.startLimitMs, cancelled);
        if (!lock.held()) {
            failed = failure(QStringLiteral("LibreOffice did not start within %1 seconds.").arg(m_options.startLimitMs / 1000));
            failed.cancelled = cancelled && cancelled();
            return -1;
        }
        // Another program may have started it while this one waited for the lock.
        fd = connectTo(socket, refused, peer);
        if (fd < 0 && refused.isEmpty()) {
            if (!startService(folder, cancelled, failed)) {
                unusable = m_noBridge;
                return -1;
            }
            fd = connectTo(socket, refused, peer);
        }
    }
    if (!refused.isEmpty()) {
        qCWarning(lcDeck) << "the shared LibreOffice is not used:" << refused;
        unusable = true;
        return -1;
    }
    if (fd < 0)
        failed = failure(QStringLiteral("LibreOffice could not be reached."));
    m_servicePid = peer;
    return fd;
}

LibreOfficeService::Result LibreOfficeService::convertShared(const QString& input, const QString& output, const QString& filter,
                                                             bool allSlides, const std::function<bool()>& cancelled, bool& unusable)
{
    const QJsonObject request{{QStringLiteral("input"), QFileInfo(input).absoluteFilePath()},
                              {QStringLiteral("output"), QFileInfo(output).absoluteFilePath()},
                              {QStringLiteral("filter"), filter},
                              {QStringLiteral("allSlides"), allSlides}};
    // A service ending at its idle time just as the request arrives closes without an answer:
    // the request goes once more, to a new service.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Result failed;
        const Fd fd(connectService(cancelled, failed, unusable));
        if (fd.get() < 0)
            return failed;
        QByteArray line;
        const bool sent = sendAll(fd.get(), QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        const Read r = sent ? readLine(fd.get(), line, m_options.convertLimitMs, cancelled) : Read::Closed;
        if (r == Read::Closed) {
            if (!QFileInfo::exists(m_options.serviceFolder + QStringLiteral("/office.socket")))
                continue;
            return failure(stoppedWhileConverting());
        }
        if (r != Read::Line) {
            // A LibreOffice that does not answer (or whose work is no longer wanted) is ended with
            // its service, so that nothing is written afterwards; the next request starts a new one.
            if (m_servicePid > 0)
                ::kill(-static_cast<pid_t>(m_servicePid), SIGKILL);
            Result stopped;
            stopped.cancelled = r == Read::Cancelled;
            if (!stopped.cancelled)
                stopped.error = QStringLiteral("LibreOffice did not finish within %1 seconds.").arg(m_options.convertLimitMs / 1000);
            return stopped;
        }
        const QJsonObject answer = QJsonDocument::fromJson(line).object();
        if (answer.value(QStringLiteral("ended")).toBool())
            return failure(stoppedWhileConverting());
        if (!answer.value(QStringLiteral("ok")).toBool())
            return failure(answer.value(QStringLiteral("error")).toString(QStringLiteral("LibreOffice could not convert the file.")));
        if (!QFileInfo(output).isFile())
            return failure(QStringLiteral("LibreOffice wrote no file."));
        m_sharedWarm = true;
        Result ok;
        ok.ok = true;
        return ok;
    }
    return failure(stoppedWhileConverting());
}

} // namespace kalvio
