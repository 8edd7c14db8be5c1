// Saves a picture of every tab of the main window, and of the help and about windows, so the look
// can be checked by eye: mainwindow_screens OUTDIR [WIDTHxHEIGHT]
#include "model/Project.h"
#include "util/SettingsStore.h"
#include "shell/Startup.h"
#include "ui/AboutWindow.h"
#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"
#include "ui/ShellCommands.h"
#include "ui/SynchronizationUi.h"
#include "ui/WidgetPrompter.h"

#include <QApplication>
#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

using namespace kalvio;

namespace {

void settle(int ms = 300)
{
    QTimer t;
    t.setSingleShot(true);
    t.start(ms);
    while (t.isActive())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: mainwindow_screens OUTDIR [WIDTHxHEIGHT]\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QSize size(1000, 720);
    if (argc > 2) {
        const QStringList wh = QString::fromLocal8Bit(argv[2]).split(QLatin1Char('x'));
        size = QSize(wh.value(0).toInt(), wh.value(1).toInt());
    }

    QTemporaryDir config;
    SettingsStore settings(config.filePath(QStringLiteral("Kalvio.conf")), config.filePath(QStringLiteral("machine.conf")));
    Project project;
    WidgetPrompter prompter;
    const QString programDir = QStringLiteral(KALVIO_EXECUTABLE).section(QLatin1Char('/'), 0, -2);
    ShellCommands commands(project, settings, prompter, programDir);
    MainWindow window(project, settings, programDir, commands);
    commands.setWindow(&window);
    // The player host, the timeline strip and the bound synchronization list, as the program has them.
    SynchronizationUi sync(project, settings, prompter, programDir, {});
    window.hostSynchronization(sync);
    commands.setSynchronization(&sync);
    LoadMainWindow(settings, project, window, QDir::tempPath() + QLatin1Char('/'));
    window.resize(size);
    window.show();
    settle(600);

    for (int tab = 0; tab < window.tabs()->count(); ++tab) {
        window.tabs()->setCurrentIndex(tab);
        settle();
        window.grab().save(QStringLiteral("%1/tab%2.png").arg(out).arg(tab));
    }
    // The publish tab with both FTP frames shown.
    project.publishPanel.optWebFTP_Click();
    project.publishPanel.chkVideoToAnothor_Click(true);
    settle();
    window.grab().save(out + QStringLiteral("/tab4-ftp.png"));

    commands.help(QStringLiteral("/SynchonizeSlidetovideo.htm"));
    settle();
    commands.helpWindow()->grab().save(out + QStringLiteral("/help.png"));
    commands.about();
    commands.aboutWindow()->showSystemInfo();
    settle(8000);
    commands.aboutWindow()->grab().save(out + QStringLiteral("/about.png"));
    return 0;
}
