#include "app/CommandLineProgress.h"

#include "util/Task.h"

#include <QByteArray>

#include <algorithm>
#include <cerrno>
#include <sys/ioctl.h>
#include <unistd.h>

namespace kalvio {

namespace {

void writeAll(int fd, const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // progress is a courtesy: a closed terminal must not stop the work
        p += n;
        left -= n;
    }
}

// Columns of the terminal, 0 when unknown.
int terminalWidth(int fd)
{
    winsize size {};
    if (::ioctl(fd, TIOCGWINSZ, &size) == 0)
        return size.ws_col;
    return 0;
}

} // namespace

CommandLineProgress::CommandLineProgress(QString title, int fd)
    : CommandLineProgress(std::move(title), fd, ::isatty(fd) == 1)
{
}

CommandLineProgress::CommandLineProgress(QString title, int fd, bool terminal)
    : m_title(std::move(title))
    , m_fd(fd)
    , m_terminal(terminal)
{
}

CommandLineProgress::~CommandLineProgress()
{
    finish();
}

void CommandLineProgress::report(int percent, const QString& text)
{
    if (!m_terminal)
        return;
    if (!text.isEmpty())
        m_text = text;
    QString line = QStringLiteral("%1: %2%").arg(m_title).arg(std::clamp(percent, 0, 100));
    if (!m_text.isEmpty())
        line += QLatin1Char(' ') + m_text;
    // A line longer than the terminal would wrap, and the carriage return would then rewrite only
    // its last row: cut it to the width instead.
    const int width = terminalWidth(m_fd);
    if (width > 1 && line.size() >= width)
        line.truncate(width - 1);
    // Back to the start of the line, the new text, then clear what a longer old text left behind.
    writeAll(m_fd, QByteArrayLiteral("\r") + line.toLocal8Bit() + QByteArrayLiteral("\x1b[K"));
    m_lineOpen = true;
}

void CommandLineProgress::finish()
{
    if (!m_lineOpen)
        return;
    writeAll(m_fd, QByteArrayLiteral("\n"));
    m_lineOpen = false;
}

TaskResult CommandLineProgress::run(Task& task, int fd)
{
    CommandLineProgress progress(task.title(), fd);
    TaskResult result = TaskRunner::runHere(task, [&progress](int percent, const QString& text) { progress.report(percent, text); });
    progress.finish();
    return result;
}

} // namespace kalvio
