#include "model/Project.h"
#include "projectfile/RecoveryController.h"
#include "support/TempEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>

using namespace kalvio;

namespace {

// The real program starting after a run that was killed with unsaved changes: it offers the work
// back at once, and the copy survives until the author has answered (here the program is killed
// again while the question is open).
TEST(RecoveryProcess, TheNextStartOffersTheCopyAndKeepsItUntilAnswered)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    ASSERT_TRUE(test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")),
                                    "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n"));
    const QString folder = home.filePath(QStringLiteral("state/Kalvio/recovery"));
    {
        // A run with unsaved work whose copy was written, ended without cleaning up.
        Project project;
        RecoveryController recovery(project, folder, 60000);
        project.strProjectFile = home.filePath(QStringLiteral("talk.nct"));
        project.infoBoxes.typeInto(&udtPresenterInfo::strTitle, QStringLiteral("Unsaved talk"));
        ASSERT_TRUE(recovery.writeCopy());
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral("state")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
    env.insert(QStringLiteral("KALVIO_MACHINE_SETTINGS"), home.filePath(QStringLiteral("machine.conf")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("kalvio.projectfile.recovery.info=true"));
    QProcess kalvio;
    kalvio.setProcessEnvironment(env);
    kalvio.start(QStringLiteral(KALVIO_EXECUTABLE), {});
    QByteArray err;
    QElapsedTimer clock;
    clock.start();
    while (!err.contains("Offering the recovery copy") && clock.elapsed() < 30000 && kalvio.state() != QProcess::NotRunning) {
        kalvio.waitForReadyRead(100);
        err += kalvio.readAllStandardError();
    }
    EXPECT_TRUE(err.contains("Offering the recovery copy")) << err.toStdString();
    EXPECT_TRUE(err.contains("talk.nct")) << err.toStdString();
    ASSERT_EQ(kalvio.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(kalvio.processId()), SIGKILL);
    kalvio.waitForFinished(10000);
    QFile copy(folder + QStringLiteral("/recovery.nct"));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll().contains("<Title>Unsaved talk</Title>"));
}

} // namespace
