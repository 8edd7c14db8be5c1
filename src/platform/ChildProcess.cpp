#include "platform/ChildProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace kalvio {

namespace {

constexpr int kSliceMs = 50;

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ChildProcess::~ChildProcess()
{
    kill();
}

bool ChildProcess::start(const QString& program, const QStringList& arguments, const Options& options, QString* error)
{
    kill();
    auto failed = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!QFileInfo(program).isExecutable())
        return failed(QStringLiteral("%1 is not installed").arg(program));

    // Sockets rather than pipes: writing to a program that has gone must not raise SIGPIPE.
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    if (options.talk) {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, in) != 0
            || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, out) != 0) {
            closeFd(in[0]);
            closeFd(in[1]);
            return failed(QString::fromLocal8Bit(std::strerror(errno)));
        }
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (options.talk) {
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    const QByteArray errorPath = options.errorFile.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(options.errorFile);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGTERM);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const QByteArray file = QFile::encodeName(program);
    std::vector<QByteArray> storage;
    storage.push_back(file);
    for (const QString& a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc = ::posix_spawn(&pid, file.constData(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (options.talk) {
        closeFd(in[0]);
        closeFd(out[1]);
    }
    if (rc != 0) {
        closeFd(in[1]);
        closeFd(out[0]);
        return failed(QStringLiteral("%1 could not be started: %2").arg(program, QString::fromLocal8Bit(std::strerror(rc))));
    }
    m_pid = pid;
    m_in = in[1];
    m_out = out[0];
    m_buffer.clear();
    return true;
}

bool ChildProcess::write(const QByteArray& data)
{
    qsizetype done = 0;
    while (m_in >= 0 && done < data.size()) {
        const ssize_t n = ::send(m_in, data.constData() + done, static_cast<size_t>(data.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return m_in >= 0;
}

void ChildProcess::closeInput()
{
    closeFd(m_in);
}

ChildProcess::Wait ChildProcess::readLine(QByteArray& line, int timeoutMs, const std::function<bool()>& cancelled)
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end >= 0) {
            line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            return Wait::Done;
        }
        if (m_out < 0)
            return Wait::Ended;
        if (cancelled && cancelled())
            return Wait::Cancelled;
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return Wait::TimedOut;
        pollfd p{m_out, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<qint64>(left, kSliceMs)));
        if (ready <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = ::read(m_out, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0) {
            closeFd(m_out);
            continue;
        }
        m_buffer.append(chunk, n);
    }
}

ChildProcess::Wait ChildProcess::waitForExit(int timeoutMs, const std::function<bool()>& cancelled, int* exitCode)
{
    if (m_pid <= 0)
        return Wait::Ended;
    QElapsedTimer clock;
    clock.start();
    while (true) {
        int status = 0;
        const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
        if (r == m_pid || (r < 0 && errno == ECHILD)) {
            if (exitCode)
                *exitCode = r == m_pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            // What it started may still run in its group.
            ::kill(-m_pid, SIGKILL);
            m_pid = -1;
            closeFd(m_in);
            closeFd(m_out);
            return Wait::Done;
        }
        if (cancelled && cancelled())
            return Wait::Cancelled;
        if (clock.elapsed() >= timeoutMs)
            return Wait::TimedOut;
        ::usleep(kSliceMs * 1000 / 2);
    }
}

void ChildProcess::kill()
{
    closeFd(m_in);
    closeFd(m_out);
    if (m_pid <= 0)
        return;
    ::kill(-m_pid, SIGKILL);
    ::kill(m_pid, SIGKILL);
    int status = 0;
    while (::waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
}

bool RunProgram(const QString& program, const QStringList& arguments, int timeoutMs,
                const std::function<bool()>& cancelled, QString* why, bool* wasCancelled)
{
    if (wasCancelled)
        *wasCancelled = false;
    QTemporaryFile errors;
    errors.open();
    ChildProcess child;
    ChildProcess::Options options;
    options.errorFile = errors.fileName();
    if (!child.start(program, arguments, options, why))
        return false;
    int code = -1;
    const ChildProcess::Wait w = child.waitForExit(timeoutMs, cancelled, &code);
    if (w == ChildProcess::Wait::Done && code == 0)
        return true;
    child.kill();
    if (why) {
        const QString name = QFileInfo(program).fileName();
        if (w == ChildProcess::Wait::TimedOut)
            *why = QStringLiteral("%1 did not finish within %2 seconds").arg(name).arg(timeoutMs / 1000);
        else if (w == ChildProcess::Wait::Cancelled)
            *why = QStringLiteral("%1 was stopped").arg(name);
        else
            *why = QStringLiteral("%1 failed (status %2): %3").arg(name).arg(code).arg(QString::fromLocal8Bit(errors.readAll()).trimmed().left(300));
    }
    if (wasCancelled)
        *wasCancelled = w == ChildProcess::Wait::Cancelled;
    return false;
}

} // namespace kalvio
