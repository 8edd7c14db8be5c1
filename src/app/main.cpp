#include "app/Application.h"
#include "app/ConvertCommand.h"
#include "app/InfoCommand.h"
#include "app/MakeCommand.h"
#include "app/PreviewCommand.h"
#include "app/PublishCommand.h"
#include "app/SampleCommand.h"
#include "shell/CommandLine.h"

#include <QApplication>
#include <QGuiApplication>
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
    case CommandMode::Info: {
        // No window: the models need no display.
        QCoreApplication core(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        QCoreApplication::setApplicationName(QStringLiteral("Kalvio"));
        return runInfoCommand(cl.projectPath, QCoreApplication::applicationDirPath());
    }
    case CommandMode::Convert: {
        QCoreApplication core(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        QCoreApplication::setApplicationName(QStringLiteral("Kalvio"));
        return runConvertCommand({cl.deckPath, cl.deckFormat, cl.outDir, QCoreApplication::applicationDirPath()});
    }
    case CommandMode::Make: {
        // The synchronization commands are actions of the GUI module; no window is ever shown.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication core(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        QCoreApplication::setApplicationName(QStringLiteral("Kalvio"));
        return runMakeCommand(cl.make, QCoreApplication::applicationDirPath());
    }
    case CommandMode::Preview: {
        QCoreApplication core(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        QCoreApplication::setApplicationName(QStringLiteral("Kalvio"));
        return runPreviewCommand(cl.projectPath, QCoreApplication::applicationDirPath());
    }
    case CommandMode::Publish: {
        QCoreApplication core(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        QCoreApplication::setApplicationName(QStringLiteral("Kalvio"));
        return runPublishCommand({cl.projectPath, cl.publishDest, cl.publishYes, QCoreApplication::applicationDirPath()});
    }
    case CommandMode::Sample: {
        // As make, and the sample's picture is painted: no window is ever shown.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication core(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        QCoreApplication::setApplicationName(QStringLiteral("Kalvio"));
        return runSampleCommand(cl.sampleDir, QCoreApplication::applicationDirPath());
    }
    case CommandMode::Gui:
        break;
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
