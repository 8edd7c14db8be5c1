// `kalvio-commands`: the window-less commands on the core and its headless backends (LibreOffice
// and poppler, ffmpeg, curl, the keyring, the video synchronization), started by `kalvio` with the
// same arguments. It never loads the widgets, the player or the browser engine.
#include "app/CommandLineDeck.h"
#include "app/CommandStart.h"
#include "app/ConvertCommand.h"
#include "app/InfoCommand.h"
#include "app/MakeCommand.h"
#include "app/PreviewCommand.h"
#include "app/PublishCommand.h"
#include "app/SampleCommand.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>

using namespace kalvio;

namespace {

// What a command needs of Qt: the core alone, or the GUI module (actions, painting) on the
// offscreen platform unless another one is asked for. No window is ever shown.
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
    return runCommand(command);
}

} // namespace

int main(int argc, char** argv)
{
    const CommandLine cl = ReadCommandLine(argc, argv);
    if (const std::optional<int> answered = AnswerAtOnce(cl))
        return *answered;
    switch (cl.mode) {
    case CommandMode::Info:
        return runWithoutWindow(argc, argv, Needs::Core, [&](const QString& dir) {
            return runInfoCommand(cl.projectPath, dir, CommandLineDeckConverter);
        });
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
    default: // the window
        break;
    }
    return execBeside("kalvio-window", argv);
}
