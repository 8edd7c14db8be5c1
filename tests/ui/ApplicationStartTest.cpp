#include "app/Application.h"
#include "ui/MainWindow.h"

#include "support/TempEnv.h"

#include <QDir>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;

TEST(ApplicationStart, FirstStartShowsAnUntitledProjectWithFiveTabs)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    test::ScopedEnv tmp("TMPDIR", home.filePath(QStringLiteral("tmp")));

    Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
    ASSERT_TRUE(app.start());
    MainWindow* w = app.mainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Untitled-Kalvio"));
    QStringList captions;
    for (int i = 0; i < w->tabs()->count(); ++i)
        captions << w->tabs()->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Te&mplate", "Import / &Synchonize", "P&roperty", "&Preview", "P&ublish"}));
    EXPECT_EQ(w->tabs()->currentIndex(), 0);

    const QByteArray stored = test::readFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")));
    EXPECT_TRUE(stored.contains("FirstRun=1")) << stored.toStdString();
    EXPECT_TRUE(stored.contains("StartWithLoadProWin=1"));
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("tmp/Kalvio/tempdata"))).exists());
}
