/*
 * Starts an executable with fork and execv in a process group of its own. Its input and output go
 * to socket pairs or /dev/null, its error output to a file, and an address-space limit can be set.
 * start must succeed before write, readLine, read or waitForExit. Output is read through m_buffer,
 * which fill tops up by polling in 50 ms slices, so every wait checks its cancel function and time
 * limit between slices. kill and the destructor stop the whole group and reap the child;
 * RunProgram wraps one start and waitForExit.
 */
#include "platform/ChildProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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
    // A program still held is stopped and reaped first, so one object runs at most one program.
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

    // Everything the new process needs is made before fork: after it, in a process that has
    // other threads, only async-signal-safe calls may run until exec.
    const QByteArray errorPath = options.errorFile.isEmpty() ? QByteArray("/dev/null") : QFile::encodeName(options.errorFile);
    int inFd = options.talk ? in[0] : ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    int outFd = options.talk ? out[1] : ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    int errFd = ::open(errorPath.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int report[2] = {-1, -1}; // carries errno when exec fails; closed by a successful exec
    auto closeAll = [&] {
        for (int* fd : {&in[0], &in[1], &out[0], &out[1], &report[0], &report[1]})
            closeFd(*fd);
        if (!options.talk) {
            closeFd(inFd);
            closeFd(outFd);
        }
        closeFd(errFd);
    };
    // errno from the failed open or pipe2 is taken before closeAll, whose close calls may change
    // it.
    if (inFd < 0 || outFd < 0 || errFd < 0 || ::pipe2(report, O_CLOEXEC) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        closeAll();
        return failed(why);
    }

    const QByteArray file = QFile::encodeName(program);
    // argv points into the byte arrays in storage, so both are built before fork, where allocating
    // is still allowed, and storage must live until execv.
    std::vector<QByteArray> storage;
    storage.push_back(file);
    for (const QString& a : arguments)
        storage.push_back(a.toLocal8Bit());
    std::vector<char*> argv;
    for (QByteArray& s : storage)
        argv.push_back(s.data());
    argv.push_back(nullptr);
    // Soft and hard limits are the same, so the program cannot raise its own limit back.
    const rlimit memory{static_cast<rlim_t>(options.addressSpaceBytes), static_cast<rlim_t>(options.addressSpaceBytes)};

    const pid_t pid = ::fork();
    if (pid == 0) {
        // A group of its own, default signals, nothing blocked, the three standard streams.
        ::setpgid(0, 0);
        struct sigaction byDefault {};
        byDefault.sa_handler = SIG_DFL;
        for (int sig : {SIGPIPE, SIGTERM, SIGINT, SIGCHLD})
            ::sigaction(sig, &byDefault, nullptr);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        // dup2 onto the same number would leave close-on-exec set, and the descriptor would close
        // at exec, so the flag is cleared instead.
        auto place = [](int fd, int target) { return fd == target ? ::fcntl(fd, F_SETFD, 0) : ::dup2(fd, target); };
        if (place(inFd, 0) < 0 || place(outFd, 1) < 0 || place(errFd, 2) < 0
            || (options.addressSpaceBytes > 0 && ::setrlimit(RLIMIT_AS, &memory) != 0)) {
            const int e = errno;
            (void)!::write(report[1], &e, sizeof e);
            ::_exit(127);
        }
        ::execv(file.constData(), argv.data());
        // execv returns only when it failed; its errno goes up the report pipe before the child
        // exits with 127.
        const int e = errno;
        (void)!::write(report[1], &e, sizeof e);
        ::_exit(127);
    }
    // Saved at once: only when fork failed (pid < 0) is this errno the one reported.
    const int forkError = errno;
    // With the parent's write end closed, the read below returns 0 once exec succeeds, since exec
    // closes the child's copy through O_CLOEXEC.
    closeFd(report[1]);
    int execError = 0;
    if (pid > 0) {
        ssize_t n;
        while ((n = ::read(report[0], &execError, sizeof execError)) < 0 && errno == EINTR) {
        }
        if (n <= 0)
            execError = 0;
        // A child whose setup or exec failed has already called _exit; waiting reaps it so no
        // zombie is left.
        if (execError != 0) {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }
    }
    const int rc = pid < 0 ? forkError : execError;
    // Our ends stay open; the ends handed to the program close here.
    const int ourIn = in[1];
    const int ourOut = out[0];
    in[1] = -1;
    out[0] = -1;
    closeAll();
    in[1] = ourIn;
    out[0] = ourOut;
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
        // MSG_NOSIGNAL reports a gone reader as an error instead of a signal; short sends loop
        // until every byte is sent.
        const ssize_t n = ::send(m_in, data.constData() + done, static_cast<size_t>(data.size() - done), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    // False when there is no input to write to, as after closeInput or without talk, even for
    // empty data.
    return m_in >= 0;
}

void ChildProcess::closeInput()
{
    closeFd(m_in);
}

ChildProcess::Wait ChildProcess::fill(qsizetype maxBytes, int timeoutMs, const std::function<bool()>& cancelled)
{
    QElapsedTimer clock;
    clock.start();
    while (true) {
        if (m_out < 0)
            return Wait::Ended;
        if (cancelled && cancelled())
            return Wait::Cancelled;
        // Each turn waits at most kSliceMs, so the cancel check runs about every 50 ms; with 120
        // ms left, poll waits 50.
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0)
            return Wait::TimedOut;
        pollfd p{m_out, POLLIN, 0};
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<qint64>(left, kSliceMs)));
        if (ready <= 0)
            continue;
        const qsizetype had = m_buffer.size();
        // The buffer grows by maxBytes for the read and shrinks back to what arrived, keeping
        // unread bytes from earlier.
        m_buffer.resize(had + maxBytes);
        const ssize_t n = ::read(m_out, m_buffer.data() + had, static_cast<size_t>(maxBytes));
        m_buffer.resize(had + std::max<ssize_t>(n, 0));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // End of output or a read error closes the descriptor; the next turn returns Ended.
        if (n <= 0) {
            closeFd(m_out);
            continue;
        }
        return Wait::Done;
    }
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
        // Each fill gets what is left of this call's own limit, so the whole line wait stays
        // within timeoutMs.
        const Wait got = fill(4096, static_cast<int>(std::max<qint64>(0, timeoutMs - clock.elapsed())), cancelled);
        if (got != Wait::Done)
            return got;
    }
}

ChildProcess::Wait ChildProcess::read(QByteArray& data, qsizetype maxBytes, int timeoutMs,
                                       const std::function<bool()>& cancelled)
{
    data.clear();
    // Bytes already buffered, such as what readLine left after a line, are returned without
    // waiting.
    if (m_buffer.isEmpty()) {
        const Wait got = fill(maxBytes, timeoutMs, cancelled);
        if (got != Wait::Done)
            return got;
    }
    data = m_buffer.left(maxBytes);
    m_buffer.remove(0, data.size());
    return Wait::Done;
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
        // ECHILD means the child is no longer ours to wait for; it counts as ended with exit code
        // -1.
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

// SIGKILL cannot be caught, so the blocking waitpid below returns once the program dies.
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

quint64 ConverterMemoryLimit()
{
    constexpr quint64 kFloor = 2ull * 1024 * 1024 * 1024;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    // Example: 16 GiB of memory gives 4 GiB; 4 GiB gives 1 GiB, raised to the 2 GiB floor; a
    // failed sysconf gives the floor.
    const quint64 physical = pages > 0 && pageSize > 0 ? static_cast<quint64>(pages) * static_cast<quint64>(pageSize) : 0;
    return std::max(kFloor, physical / 4);
}

bool RunProgram(const QString& program, const QStringList& arguments, int timeoutMs,
                const std::function<bool()>& cancelled, QString* why, bool* wasCancelled, quint64 addressSpaceBytes,
                int* exitCode)
{
    if (exitCode)
        *exitCode = 0;
    if (wasCancelled)
        *wasCancelled = false;
    // The program's standard error goes to this temporary file, read back to explain a failure.
    QTemporaryFile errors;
    errors.open();
    ChildProcess child;
    ChildProcess::Options options;
    options.errorFile = errors.fileName();
    options.addressSpaceBytes = addressSpaceBytes;
    if (!child.start(program, arguments, options, why))
        return false;
    int code = -1;
    const ChildProcess::Wait w = child.waitForExit(timeoutMs, cancelled, &code);
    if (exitCode && w == ChildProcess::Wait::Done)
        *exitCode = code;
    if (w == ChildProcess::Wait::Done && code == 0)
        return true;
    // After a normal end waitForExit has cleared m_pid, so this only closes descriptors; on
    // timeout or cancel it stops the group.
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
