#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <sys/types.h>

namespace kalvio {

// A program started by a backend, in a process group of its own so that it and everything it
// starts can be stopped at once. Unlike QProcess it may be used from any thread (one at a time),
// which a warm office process shared by conversion tasks on different worker threads needs.
// Every wait has a time limit and a cancel check; nothing waits forever; a memory limit can be set.
class ChildProcess {
public:
    struct Options {
        bool talk = false;  // standard input and output connected to us (else /dev/null)
        QString errorFile;  // standard error goes here ("" for /dev/null)
        // The most address space the program and everything it starts may take (bytes; 0 for no
        // limit): a converter fed a hostile document fails instead of taking the machine's memory.
        quint64 addressSpaceBytes = 0;
    };
    enum class Wait { Done, TimedOut, Cancelled, Ended };

    ChildProcess() = default;
    ~ChildProcess(); // stops the group
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `program` (an absolute path) with the arguments, never through a shell. False with
    // the reason when it could not be started.
    bool start(const QString& program, const QStringList& arguments, const Options& options, QString* error);
    bool isStarted() const { return m_pid > 0; }

    // Writes to the program's input; false when it is gone.
    bool write(const QByteArray& data);
    void closeInput();
    // Reads one line of the program's output (without its end). Ended when the output closed.
    Wait readLine(QByteArray& line, int timeoutMs, const std::function<bool()>& cancelled);
    // Reads what the program has written since, at most `maxBytes`, as soon as there is any.
    // Ended when its output has closed and all of it was read.
    Wait read(QByteArray& data, qsizetype maxBytes, int timeoutMs, const std::function<bool()>& cancelled);
    // Waits for the program's end; `exitCode` gets its status (-1 when a signal ended it).
    Wait waitForExit(int timeoutMs, const std::function<bool()>& cancelled, int* exitCode = nullptr);
    // Ends the whole group at once and collects the program.
    void kill();

private:
    // Waits for more of the program's output (at most `maxBytes`) into the buffer.
    Wait fill(qsizetype maxBytes, int timeoutMs, const std::function<bool()>& cancelled);

    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    QByteArray m_buffer;
};

// Runs a program to its end under a time limit; true when it ended by itself with status 0.
// `why` gets a reason otherwise (timed out, cancelled, status, what it wrote on its error output);
// `exitCode` the status of a program that ended (-1 when a signal ended it), else 0.
bool RunProgram(const QString& program, const QStringList& arguments, int timeoutMs,
                const std::function<bool()>& cancelled, QString* why, bool* wasCancelled = nullptr,
                quint64 addressSpaceBytes = 0, int* exitCode = nullptr);

// The address space a converter process may take on this machine: a quarter of the physical
// memory, and never less than a normal conversion needs (2 GiB).
quint64 ConverterMemoryLimit();

} // namespace kalvio
