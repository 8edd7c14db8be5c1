/*
 * Runs the whole Application against a temporary home and checks the Preview tab. The
 * PreviewWebView named WebBrowser1 is created only once the tab is entered, loads the page that
 * the preview controller reports, and goes back to about:blank when another tab is selected. The
 * zoom tool bar is hidden while the preview is shown and visible again afterwards.
 */
#include "app/AppParts.h"
#include "app/Application.h"
#include "model/Project.h"
#include "platform/PreviewWebView.h"
#include "ui/MainWindow.h"

#include "support/TempEnv.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace kalvio;

// The whole window: entering "&Preview" puts the browser in place of WebBrowser1, covers the
// timeline and shows the generated page; leaving it blanks the browser and gives the zoom tool
// bar back.
TEST(PreviewTabWindow, TheBrowserShowsThePreviewOnlyWhileItsTabIsShown)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    ASSERT_TRUE(test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")),
                                    "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n"));
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    test::ScopedEnv cache("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")));
    test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    test::ScopedEnv tmp("TMPDIR", home.filePath(QStringLiteral("tmp")));

    Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
    ASSERT_TRUE(app.start());
    MainWindow* w = app.mainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<PreviewWebView*>(), nullptr) << "the web engine starts only for a preview";

    w->selectTab(MainWindow::SynchronizeTab);
    w->selectTab(MainWindow::PreviewTab);
    auto* view = w->findChild<PreviewWebView*>(QStringLiteral("WebBrowser1"));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isHidden());
    EXPECT_TRUE(w->zoomToolbar()->isHidden());
    const PreviewPage& page = app.parts()->preview->controller.shownPage();
    EXPECT_TRUE(page.hasTemplate);
    EXPECT_EQ(page.url.toLocalFile(), app.project().udtProjectPaths_.strTemplateDir + QStringLiteral("/default.htm"));
    // The spy is made after the tab change and waits up to 20 seconds for the page to finish
    // loading.
    QSignalSpy loaded(view, &PreviewWebView::pageLoaded);
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(view->url(), page.url);
    // Showing the preview writes its data script into previewdir under the project's work root.
    EXPECT_TRUE(QFileInfo::exists(app.project().strWorkRoot + QStringLiteral("/previewdir/datatable.js")));

    w->selectTab(MainWindow::PublishTab);
    EXPECT_FALSE(w->zoomToolbar()->isHidden());
    // The same spy keeps counting, so this wait catches the load of the blank page that follows
    // leaving the tab.
    ASSERT_TRUE(loaded.wait(20000));
    EXPECT_EQ(view->url(), QUrl(QStringLiteral("about:blank")));
}
