#include "app/ConvertCommand.h"
#include "app/InfoCommand.h"
#include "app/MakeCommand.h"
#include "app/PreviewCommand.h"
#include "app/PublishCommand.h"
#include "app/SampleCommand.h"
#include "shell/CommandLine.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

using namespace kalvio;

namespace {

// What a command without a window needs of Qt: the core alone, or the GUI module (actions,
// painting) on the offscreen platform unless another one is asked for. No window is ever shown.
enum class Needs { Core, Gui };

int runWithoutWindow(int& argc, char** argv, Needs needs, const std::function<int(const QString& programDir)>& command)
{
    std::unique_ptr<QCoreApplication> app;
    if (needs == Needs::Gui) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    std::setlocale(LC_NUMERIC, "C");
    QCoreApplication::setApplicationName(QStringLiteral("Kalvio"));
    return command(QCoreApplication::applicationDirPath());
}

// The window and its browser engine live in `kalvio-window` beside this program, so that the
// commands above start without loading them. Exec keeps the process: whoever started `kalvio`
// (the desktop, a test watching its id) goes on talking to the window.
int startWindow(char** argv)
{
    std::error_code ec;
    std::filesystem::path window = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        window = argv[0];
    window.replace_filename("kalvio-window");
    ::execv(window.c_str(), argv);
    const int error = errno;
    QTextStream(stderr) << "Kalvio cannot start its window (" << QString::fromStdString(window.string())
                        << "): " << QString::fromLocal8Bit(std::strerror(error)) << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // The web engine refuses to start as root with its sandbox; the player needs C numbers.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine cl = ParseCommandLine(args);
    QTextStream out(stdout);
    QTextStream err(stderr);
    switch (cl.mode) {
    case CommandMode::Version:
        out << VersionText() << Qt::endl;
        return 0;
    case CommandMode::Help:
        out << UsageText();
        return 0;
    case CommandMode::UsageError:
        err << cl.error << Qt::endl << UsageText();
        return 2;
    case CommandMode::Info:
        return runWithoutWindow(argc, argv, Needs::Core,
                                [&](const QString& dir) { return runInfoCommand(cl.projectPath, dir); });
    case CommandMode::Convert:
        return runWithoutWindow(argc, argv, Needs::Core, [&](const QString& dir) {
            return runConvertCommand({cl.deckPath, cl.deckFormat, cl.outDir, dir});
        });
    case CommandMode::Make:
        // The synchronization commands are actions of the GUI module.
        return runWithoutWindow(argc, argv, Needs::Gui, [&](const QString& dir) { return runMakeCommand(cl.make, dir); });
    case CommandMode::Preview:
        return runWithoutWindow(argc, argv, Needs::Core,
                                [&](const QString& dir) { return runPreviewCommand(cl.projectPath, dir); });
    case CommandMode::Publish:
        return runWithoutWindow(argc, argv, Needs::Core, [&](const QString& dir) {
            return runPublishCommand({cl.projectPath, cl.publishDest, cl.publishYes, dir, cl.publishTrustedHostKeys});
        });
    case CommandMode::Sample:
        // As make, and the sample's picture is painted.
        return runWithoutWindow(argc, argv, Needs::Gui,
                                [&](const QString& dir) { return runSampleCommand(cl.sampleDir, dir); });
    case CommandMode::Gui:
        break;
    }

    return startWindow(argv);
}
