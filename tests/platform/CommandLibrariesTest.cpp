// The window-less commands start on the core and its headless backends: the widget, player and
// browser libraries (hundreds of shared objects that took most of a second to load) stay out of
// their process, while their output is what the window's program would give.
#include "support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CommandCase {
    const char* name;
    QStringList args;
};

struct CommandRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
    QByteArray loaded; // the loader's log of the command's own process
};

// Runs `program` for a new user of `dir`, with the loader logging every library it loads.
CommandRun runLogged(const QString& program, const QStringList& args, const QTemporaryDir& dir)
{
    const QString logs = dir.filePath(QStringLiteral("ld"));
    QDir().mkpath(logs);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
    env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), logs + QStringLiteral("/ld"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    CommandRun run;
    if (!p.waitForStarted())
        return run;
    const qint64 pid = p.processId();
    if (!p.waitForFinished(60000))
        return run;
    run.exitCode = p.exitCode();
    run.out = p.readAllStandardOutput();
    run.err = p.readAllStandardError();
    // Helpers it starts log under their own ids; a program it hands over to by exec logs here.
    QFile log(QDir(logs).filePath(QStringLiteral("ld.%1").arg(pid)));
    if (log.open(QIODevice::ReadOnly))
        run.loaded = log.readAll();
    log.remove();
    return run;
}

} // namespace

TEST(CommandLibraries, WindowLessCommandsLoadNoWidgetPlayerOrBrowserLibrary)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("talk.nct"));
    const QString video = dir.filePath(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(kalvio::testing::MakeTestMedia(video, 2));
    // A deck that poppler reads without LibreOffice.
    const QString deck = dir.filePath(QStringLiteral("deck.pdf"));
    {
        QPdfWriter pdf(deck);
        QPainter painter(&pdf);
        painter.drawText(100, 100, QStringLiteral("Slide"));
    }
    // In order: each command works on what the one before made.
    const CommandCase cases[] = {
        {"make", {QStringLiteral("make"), project, QStringLiteral("--media"), video, QStringLiteral("--add"), QStringLiteral("https://example.com/"),
                  QStringLiteral("--template"), QStringLiteral("default")}},
        {"info", {QStringLiteral("info"), project}},
        {"preview", {QStringLiteral("preview"), project}},
        {"publish", {QStringLiteral("publish"), project, QStringLiteral("--dest"), dir.filePath(QStringLiteral("site")),
                     QStringLiteral("--yes")}},
        {"convert", {QStringLiteral("convert"), deck, QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--out"),
                     dir.filePath(QStringLiteral("slides"))}},
        {"version", {QStringLiteral("--version")}},
    };
    const QStringList forbidden = {QStringLiteral("libQt6Widgets"), QStringLiteral("libQt6WebEngineCore"),
                                   QStringLiteral("libQt6WebEngineWidgets"), QStringLiteral("libQt6OpenGLWidgets"),
                                   QStringLiteral("libmpv")};
    for (const CommandCase& c : cases) {
        const CommandRun run = runLogged(QStringLiteral(KALVIO_EXECUTABLE), c.args, dir);
        EXPECT_EQ(run.exitCode, 0) << c.name << ": " << run.err.toStdString();
        const QByteArray& loaded = run.loaded;
        EXPECT_TRUE(loaded.contains("libQt6Core")) << c.name;
        for (const QString& lib : forbidden)
            EXPECT_FALSE(loaded.contains(lib.toUtf8())) << c.name << " loaded " << lib.toStdString();
    }
}

// `info` of a project without a deck, the command scripts run most, starts on Qt Core alone: no GUI
// module, converter, transfer, keyring or image library is loaded, and it prints what the program
// with all of them prints. A project with a deck is handed to that program, which converts it.
TEST(CommandLibraries, InfoOfAProjectWithoutADeckLoadsQtCoreAlone)
{
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("talk.nct"));
    const QString video = dir.filePath(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(kalvio::testing::MakeTestMedia(video, 2));
    const CommandRun made = runLogged(QStringLiteral(KALVIO_EXECUTABLE),
                               {QStringLiteral("make"), project, QStringLiteral("--media"), video, QStringLiteral("--add"),
                                QStringLiteral("https://example.com/")},
                               dir);
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    const CommandRun info = runLogged(QStringLiteral(KALVIO_EXECUTABLE), {QStringLiteral("info"), project}, dir);
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    EXPECT_TRUE(info.loaded.contains("libQt6Core"));
    for (const char* lib : {"libQt6Gui", "libQt6Network", "libpoppler", "libcurl", "libopencv", "libqt6keychain", "libzip",
                            "libavformat"})
        EXPECT_FALSE(info.loaded.contains(lib)) << "info loaded " << lib;

    const QString commands = QFileInfo(QStringLiteral(KALVIO_EXECUTABLE)).dir().filePath(QStringLiteral("kalvio-commands"));
    const CommandRun full = runLogged(commands, {QStringLiteral("info"), project}, dir);
    ASSERT_EQ(full.exitCode, 0) << full.err.toStdString();
    EXPECT_TRUE(full.loaded.contains("libpoppler"));
    EXPECT_EQ(info.out, full.out);
    EXPECT_TRUE(info.out.contains("https://example.com/")) << info.out.toStdString();

    // With a deck (one poppler reads without LibreOffice): converted by the program handed over to.
    const QString deck = dir.filePath(QStringLiteral("deck.pdf"));
    {
        QPdfWriter pdf(deck);
        QPainter painter(&pdf);
        painter.drawText(100, 100, QStringLiteral("Slide"));
    }
    const QString withDeck = dir.filePath(QStringLiteral("deck.nct"));
    const CommandRun madeWithDeck =
        runLogged(QStringLiteral(KALVIO_EXECUTABLE), {QStringLiteral("make"), withDeck, QStringLiteral("--deck"), deck}, dir);
    ASSERT_EQ(madeWithDeck.exitCode, 0) << madeWithDeck.err.toStdString();
    const CommandRun handed = runLogged(QStringLiteral(KALVIO_EXECUTABLE), {QStringLiteral("info"), withDeck}, dir);
    ASSERT_EQ(handed.exitCode, 0) << handed.err.toStdString();
    EXPECT_TRUE(handed.loaded.contains("libpoppler")) << "not handed over to the program that converts";
    const CommandRun handedFull = runLogged(commands, {QStringLiteral("info"), withDeck}, dir);
    // Each conversion has its own folder, named by the second it began.
    const auto sameFolders = [](const QByteArray& json) {
        return QString::fromUtf8(json).replace(QRegularExpression(QStringLiteral("/[0-9]+G_files/")),
                                               QStringLiteral("/FOLDER/"));
    };
    EXPECT_EQ(sameFolders(handed.out), sameFolders(handedFull.out));
    EXPECT_TRUE(handed.out.contains("deck.pdf")) << handed.out.toStdString();
}
