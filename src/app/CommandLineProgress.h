#pragma once

#include <QString>

#include <functional>

namespace kalvio {

class Task;
struct TaskResult;

// The command line's view of a running task: one line on standard error that each report rewrites,
// "Converting deck: 45% slide 9 of 20", ended by a newline when the task is done. It prints only
// when its output is a terminal; a log file or a pipe gets the command's messages and nothing else.
class CommandLineProgress {
public:
    // Prints to `fd` when it is a terminal.
    explicit CommandLineProgress(QString title, int fd = 2);
    // Prints to `fd` when `terminal` says so (for callers that know better than isatty).
    CommandLineProgress(QString title, int fd, bool terminal);
    ~CommandLineProgress(); // ends a line still open
    CommandLineProgress(const CommandLineProgress&) = delete;
    CommandLineProgress& operator=(const CommandLineProgress&) = delete;

    bool printing() const { return m_terminal; }
    // Rewrites the line; an empty text keeps the previous one.
    void report(int percent, const QString& text);
    // Ends the line so that what follows starts on a fresh one.
    void finish();

    // Runs the task on the calling thread with its progress printed to standard error.
    static TaskResult run(Task& task, int fd = 2);

private:
    QString m_title;
    int m_fd;
    bool m_terminal;
    bool m_lineOpen = false;
    QString m_text;
};

} // namespace kalvio
