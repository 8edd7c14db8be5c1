// `kalvio`: reads the command line and runs what needs Qt Core alone (the version, the usage text,
// `info` of a project without a deck) in this small program, so that those start at once. The
// other commands are run by `kalvio-commands`, which loads the converters, the transfer library and
// the video synchronization, and the window by `kalvio-window`, which alone loads the widgets, the
// player and the browser engine; both beside this program, by exec.
#include "app/CommandStart.h"
#include "app/InfoCommand.h"
#include "resources/DeckConverter.h"

#include <QCoreApplication>

#include <unistd.h>

using namespace kalvio;

namespace {

constexpr const char* kCommands = "kalvio-commands";

// The project of `info` has a deck to convert: the command starts again in the program that can,
// before it has written anything.
class HandOverDeckConverter : public DeckConverter {
public:
    explicit HandOverDeckConverter(char** argv) : m_argv(argv) {}
    bool ConvertPowerPoint(Project&, const QString&) override
    {
        execBeside(kCommands, m_argv);
        return false; // kept as the project holds it, as for a deck that cannot be converted
    }

private:
    char** m_argv;
};

} // namespace

int main(int argc, char** argv)
{
    // The web engine refuses to start as root with its sandbox; the programs started from here
    // inherit this.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    const CommandLine cl = ReadCommandLine(argc, argv);
    if (const std::optional<int> answered = AnswerAtOnce(cl))
        return *answered;
    switch (cl.mode) {
    case CommandMode::Info: {
        QCoreApplication app(argc, argv);
        return runCommand([&](const QString& dir) {
            return runInfoCommand(cl.projectPath, dir, [argv](Prompter&, const QString&) {
                return std::make_unique<HandOverDeckConverter>(argv);
            });
        });
    }
    case CommandMode::Gui:
        return execBeside("kalvio-window", argv);
    default: // the other commands
        return execBeside(kCommands, argv);
    }
}
