// The window-less commands start on the core and its headless backends: the widget, player and
// browser libraries (hundreds of shared objects that took most of a second to load) stay out of
// their process, while their output is what the window's program would give.
#include "support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CommandCase {
    const char* name;
    QStringList args;
};

} // namespace

TEST(CommandLibraries, WindowLessCommandsLoadNoWidgetPlayerOrBrowserLibrary)
{
    QTemporaryDir dir;
    const QString logs = dir.filePath(QStringLiteral("ld"));
    ASSERT_TRUE(QDir().mkpath(logs));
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("TMPDIR"), dir.path());
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        env.insert(QStringLiteral("LD_DEBUG_OUTPUT"), logs + QStringLiteral("/ld"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KALVIO_EXECUTABLE), c.args);
        ASSERT_TRUE(p.waitForStarted()) << c.name;
        const qint64 pid = p.processId();
        ASSERT_TRUE(p.waitForFinished(60000)) << c.name;
        EXPECT_EQ(p.exitCode(), 0) << c.name << ": " << p.readAllStandardError().toStdString();

        // The loader's log of the command's own process (helpers it starts log under their ids).
        QFile log(QDir(logs).filePath(QStringLiteral("ld.%1").arg(pid)));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << c.name;
        const QByteArray loaded = log.readAll();
        EXPECT_TRUE(loaded.contains("libQt6Core")) << c.name;
        for (const QString& lib : forbidden)
            EXPECT_FALSE(loaded.contains(lib.toUtf8())) << c.name << " loaded " << lib.toStdString();
    }
}
