/*
 * Turns this process's arguments into a parsed command line, answers version, help and usage
 * errors at once, and offers the two ways a real command goes on: run here with C number
 * formatting and the program's folder, or replace this process with a sibling program.
 */
#include "app/CommandStart.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace kalvio {

CommandLine ReadCommandLine(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    return ParseCommandLine(args);
}

std::optional<int> AnswerAtOnce(const CommandLine& cl)
{
    switch (cl.mode) {
    case CommandMode::Version:
        QTextStream(stdout) << VersionText() << Qt::endl;
        return 0;
    case CommandMode::Help:
        QTextStream(stdout) << UsageText();
        return 0;
    case CommandMode::UsageError:
        QTextStream(stderr) << cl.error << Qt::endl << UsageText();
        // Usage errors end with status 2, apart from the 0 of version and help.
        return 2;
    default:
        return std::nullopt;
    }
}

int runCommand(const std::function<int(const QString& programDir)>& command)
{
    // Only the numeric category: decimal points stay dots whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName(QStringLiteral("Kalvio"));
    return command(QCoreApplication::applicationDirPath());
}

int execBeside(const char* program, char** argv)
{
    std::error_code ec;
    // The real executable, even when started through a link; argv[0] is the fallback when it
    // cannot be read.
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        path = argv[0];
    path.replace_filename(program);
    ::execv(path.c_str(), argv);
    // Saved at once, before the stream writes that may change errno.
    const int error = errno;
    QTextStream(stderr) << "Kalvio cannot start " << QString::fromStdString(path.string()) << ": "
                        << QString::fromLocal8Bit(std::strerror(error)) << Qt::endl;
    return 1;
}

} // namespace kalvio
