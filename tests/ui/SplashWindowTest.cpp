#include "app/Application.h"
#include "support/TempEnv.h"
#include "ui/SplashWindow.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalvio;

// The splash is shown while the main window loads; any key closes it, so it must have the keyboard
// from the moment it shows.
TEST(SplashWindow, TakesTheKeyboardAndAnyKeyClosesIt)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    test::ScopedEnv tmp("TMPDIR", home.filePath(QStringLiteral("tmp")));

    Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
    app.showSplash(QStringLiteral("V 2.6.5"));
    SplashWindow* splash = app.splash();
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(splash->versionText(), QStringLiteral("V 2.6.5"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == splash; }, 3000))
        << "the keyboard is with " << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "nobody");
    // The key goes where the keyboard is.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.splash() == nullptr; }, 3000));
}
