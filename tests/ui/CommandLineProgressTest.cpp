/*
 * Checks how CommandLineProgress prints a task's progress: on a terminal it redraws one line in
 * place, to a pipe or with its terminal flag off it prints nothing, and on a narrow terminal it
 * cuts the line to fit. Sink gives the printer either a pty or a pipe to write to through
 * `output`, and `drain` reads back everything written through `reader`. SlidesTask reports three
 * steps and then fails, so each test can check both the printed bytes and the returned message.
 */
#include "app/CommandLineProgress.h"
#include "util/Task.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using namespace kalvio;

namespace {

// Both ends of a terminal (a pty) or of a pipe; `output` is where the printer writes.
struct Sink {
    int output = -1;
    int reader = -1;
    static Sink terminal(unsigned short columns = 0)
    {
        Sink s;
        winsize size {};
        size.ws_col = columns;
        size.ws_row = 24;
        // The window size is passed only when columns is nonzero; with zero the pty keeps whatever
        // size the system gives it.
        EXPECT_EQ(0, ::openpty(&s.reader, &s.output, nullptr, nullptr, columns ? &size : nullptr));
        // Read back exactly what was written: no newline translation.
        termios mode {};
        ::tcgetattr(s.output, &mode);
        // Without clearing OPOST the terminal would turn the final "\n" into "\r\n" and the byte
        // comparison would fail.
        mode.c_oflag &= ~static_cast<tcflag_t>(OPOST);
        ::tcsetattr(s.output, TCSANOW, &mode);
        return s;
    }
    static Sink pipe()
    {
        Sink s;
        int fds[2];
        EXPECT_EQ(0, ::pipe(fds));
        s.reader = fds[0];
        s.output = fds[1];
        return s;
    }
    ~Sink()
    {
        ::close(output);
        ::close(reader);
    }
    QByteArray drain() const
    {
        ::fcntl(reader, F_SETFL, ::fcntl(reader, F_GETFL) | O_NONBLOCK);
        QByteArray all;
        char buf[4096];
        for (ssize_t n; (n = ::read(reader, buf, sizeof buf)) > 0;)
            all.append(buf, n);
        return all;
    }
};

class SlidesTask : public Task {
public:
    QString title() const override { return QStringLiteral("Converting deck"); }
    TaskResult run(TaskContext& context) override
    {
        context.progress(0, QStringLiteral("slide 1 of 20"));
        context.progress(45, QStringLiteral("slide 9 of 20"));
        // No detail text here, and the expected output shows the previous detail "slide 9 of 20"
        // printed again.
        context.progress(100);
        return TaskResult::failure(QStringLiteral("slide 20 cannot be read"));
    }
};

} // namespace

TEST(CommandLineProgress, RewritesOneLineOnATerminal)
{
    Sink tty = Sink::terminal();
    SlidesTask task;
    const TaskResult result = CommandLineProgress::run(task, tty.output);
    EXPECT_EQ(result.message, QStringLiteral("slide 20 cannot be read"));
    // Each report starts with "\r" to return to the line's start and ends with "\x1b[K" to erase
    // what a longer earlier line left; one "\n" ends the line when the task finishes.
    EXPECT_EQ(tty.drain(), QByteArray("\rConverting deck: 0% slide 1 of 20\x1b[K"
                                      "\rConverting deck: 45% slide 9 of 20\x1b[K"
                                      "\rConverting deck: 100% slide 9 of 20\x1b[K"
                                      "\n"));
}

TEST(CommandLineProgress, PrintsNothingWhereNoOneWatches)
{
    struct Case {
        const char* name;
        bool terminalFlag;
    };
    // Two routes to silence: run() deciding by itself that a pipe is no terminal, and a printer
    // built with its terminal flag false.
    for (const Case& c : {Case{"pipe found by isatty", true}, Case{"terminal flag off", false}}) {
        SCOPED_TRACE(c.name);
        Sink pipe = Sink::pipe();
        SlidesTask task;
        if (c.terminalFlag) {
            EXPECT_TRUE(CommandLineProgress::run(task, pipe.output).failed());
        } else {
            CommandLineProgress progress(task.title(), pipe.output, false);
            progress.report(45, QStringLiteral("slide 9 of 20"));
            progress.finish();
        }
        EXPECT_EQ(pipe.drain(), QByteArray());
    }
}

TEST(CommandLineProgress, CutsALineThatWouldWrapOnANarrowTerminal)
{
    Sink tty = Sink::terminal(20);
    {
        CommandLineProgress progress(QStringLiteral("Uploading"), tty.output);
        ASSERT_TRUE(progress.printing());
        progress.report(7, QStringLiteral("web/slides/slide0001.jpg"));
    } // the line is ended when the printer goes
    // Worked example: "Uploading: 7% web/slides/slide0001.jpg" is cut to "Uploading: 7% web/s", 19
    // characters on the 20-column terminal.
    EXPECT_EQ(tty.drain(), QByteArray("\rUploading: 7% web/s\x1b[K\n"));
}
