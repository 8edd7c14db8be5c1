/*
 * Starts the application's executable twice as the same isolated user and checks single-instance
 * behaviour. The first copy must start, show its window, write its default settings and create
 * owner-only work folders holding the instance socket. The second copy, given a project path, must
 * hand it to the first copy and exit with code 0 without showing a window. cleanUser points
 * configuration, temporary files and machine settings into one QTemporaryDir, so each run has its
 * own socket, and waitForOutput watches standard error for the text each process prints. The
 * second copy is started only after the first has reported "shown" and its socket has been
 * checked.
 */
#include "shell/WorkFolders.h"
#include "support/TempEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A clean user: own settings, own temporary folder (and so its own single-instance socket).
QProcessEnvironment cleanUser(const QTemporaryDir& home)
{
    // Starting from the system environment keeps everything else the executable needs; only these
    // entries are redirected into the temporary home.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("KALVIO_MACHINE_SETTINGS"), home.filePath(QStringLiteral("machine.conf")));
    // The offscreen platform lets the window be created and shown with no display attached.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Info-level output of the kalvio.instance logging category is switched on so those messages
    // reach standard error.
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kalvio.instance.info=true"));
    env.insert(QStringLiteral("KALVIO_STARTUP_REPORT"), QStringLiteral("1"));
    return env;
}

// Output read so far is appended to seen, and seen persists across calls, so text printed before a
// later call still matches that call's needle. The process is polled in 100 ms slices, and seen is
// checked before the running state, so output read in the last slice before the process exits
// still counts.
bool waitForOutput(QProcess& p, const QByteArray& needle, QByteArray& seen, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < timeoutMs) {
        p.waitForReadyRead(100);
        seen += p.readAllStandardError();
        if (seen.contains(needle))
            return true;
        if (p.state() == QProcess::NotRunning)
            return false;
    }
    return false;
}

} // namespace

TEST(StartupProcess, FirstStartThenASecondCopyHandsOverAndEnds)
{
    QTemporaryDir home;
    // TMPDIR must already exist, because the work folders are created beneath it.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    // The welcome dialog would wait for an answer: this user turned it off.
    ASSERT_TRUE(kalvio::test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")),
                                            "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n"));

    QProcess first;
    first.setProcessEnvironment(cleanUser(home));
    first.start(QStringLiteral(KALVIO_EXECUTABLE), {});
    QByteArray firstErr;
    // The 30 s limit allows for a slow first start, and on failure everything read from standard
    // error is printed.
    ASSERT_TRUE(waitForOutput(first, "kalvio-startup: shown", firstErr, 30000)) << firstErr.toStdString();

    // The first copy wrote its defaults into the same file that set FirstRun, so these reads check
    // the values it filled in.
    QSettings stored(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")), QSettings::IniFormat);
    EXPECT_EQ(stored.value(QStringLiteral("Settings/objPlayer")).toString(), QStringLiteral("MediaPlayer"));
    EXPECT_EQ(stored.value(QStringLiteral("Settings/SavePptAS")).toString(), QStringLiteral("htm"));
    EXPECT_FALSE(stored.value(QStringLiteral("Settings/Width")).toString().isEmpty());
    // The work folders and the socket later copies hand over to are this user's own.
    const QString root = home.filePath(QStringLiteral("tmp/") + kalvio::WorkRootName());
    EXPECT_TRUE(QDir(root + QStringLiteral("/previewdir/preview")).exists());
    // All group and other permission bits must be clear, so only the owner can list or enter the
    // work root.
    EXPECT_EQ(QFileInfo(root).permissions() & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther), 0);
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/instance.socket")).exists());

    QProcess second;
    second.setProcessEnvironment(cleanUser(home));
    const QString project = home.filePath(QStringLiteral("talk.nct"));
    second.start(QStringLiteral(KALVIO_EXECUTABLE), {project});
    // The second copy has to end on its own within 15 s; it is never terminated by the test.
    ASSERT_TRUE(second.waitForFinished(15000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(second.readAllStandardError().contains("kalvio-startup: shown")); // never showed a window

    // firstErr keeps everything read earlier, so the handover message is found whether it arrived
    // before or during this wait.
    ASSERT_TRUE(waitForOutput(first, "Activated by a later copy", firstErr, 10000)) << firstErr.toStdString();
    EXPECT_TRUE(firstErr.contains(project.toUtf8())) << firstErr.toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);

    // The first copy is asked to terminate and is killed after 5 s, so no process outlives the
    // test.
    first.terminate();
    if (!first.waitForFinished(5000))
        first.kill();
}
