// The window program: `kalvio` hands a start without a command to it (see main.cpp), so only the
// window loads the widget, player and browser libraries.
#include "app/Application.h"
#include "shell/CommandLine.h"

#include <QApplication>
#include <QTextStream>

#include <clocale>
#include <unistd.h>

using namespace kalvio;

int main(int argc, char** argv)
{
    // The web engine refuses to start as root with its sandbox; the player needs C numbers.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");

    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const CommandLine cl = ParseCommandLine(args);
    if (cl.mode != CommandMode::Gui) {
        QTextStream(stderr) << "kalvio-window only starts the window; the commands are run by kalvio." << Qt::endl;
        return 2;
    }

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Kalvio"));
    QApplication::setApplicationDisplayName(QStringLiteral("Kalvio"));
    QApplication::setApplicationVersion(VersionText().section(QLatin1Char(' '), 1));
    QApplication::setDesktopFileName(QStringLiteral("kalvio"));

    Application kalvio(QCoreApplication::applicationDirPath(), cl.projectPath);
    if (!kalvio.start())
        return 0;
    return QApplication::exec();
}
