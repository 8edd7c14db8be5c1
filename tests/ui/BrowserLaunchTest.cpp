// The two commands of the window that start a web browser: "&Get More Templates" and the "Yes" to
// "Publication finished! Do you want to preview the published presentation?". When no browser
// starts, the author is told so, with the address to open by hand.
#include "app/AppParts.h"
#include "app/Application.h"
#include "model/Project.h"
#include "templates/TemplateDescriptor.h"
#include "templates/TemplatePageAddress.h"
#include "ui/BrowserLaunch.h"
#include "ui/MainWindow.h"
#include "ui/TemplateTabPage.h"

#include "support/TempEnv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// Catches what the desktop would open in a browser: a browser that starts.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class BrowserLaunchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(home.filePath("tmp")));
        ASSERT_TRUE(QDir().mkpath(home.filePath("bin")));
        ASSERT_TRUE(test::writeTextFile(home.filePath("config/Kalvio/Kalvio.conf"),
                                        "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n"));
        app = std::make_unique<Application>(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
        ASSERT_TRUE(app->start());
        // Every message box is written down; the publication's questions are answered Yes.
        QObject::connect(&answerer, &QTimer::timeout, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || box->property("answered").toBool())
                    continue;
                box->setProperty("answered", true);
                boxes.append(box->text());
                QAbstractButton* button = box->button(QMessageBox::Yes);
                if (!button)
                    button = box->button(QMessageBox::Ok);
                QTimer::singleShot(0, button, &QAbstractButton::click);
            }
        });
        answerer.start(20);
    }
    void TearDown() override
    {
        answerer.stop();
        app.reset();
    }

    QTemporaryDir home;
    test::ScopedEnv config{"XDG_CONFIG_HOME", home.filePath("config")};
    test::ScopedEnv machine{"KALVIO_MACHINE_SETTINGS", home.filePath("machine.conf")};
    test::ScopedEnv tmp{"TMPDIR", home.filePath("tmp")};
    // No browser to be found: no xdg-open, no browser on the path, none named by the environment.
    test::ScopedEnv path{"PATH", home.filePath("bin")};
    test::ScopedEnv browser{"BROWSER", QString()};
    test::ScopedEnv defaultBrowser{"DEFAULT_BROWSER", QString()};
    std::unique_ptr<Application> app;
    QTimer answerer;
    QStringList boxes;
};

} // namespace

TEST_F(BrowserLaunchTest, GetMoreTemplatesSaysSoWhenNoBrowserStarts)
{
    QPushButton* getMore = app->mainWindow()->templatePage()->getMoreButton();
    const QUrl page = TemplatePageUrl(QString());
    QTest::mouseClick(getMore, Qt::LeftButton);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.first(), browserDidNotStartText().arg(page.toDisplayString()));
    EXPECT_TRUE(boxes.first().contains(QStringLiteral("https://"))) << boxes.first().toStdString();

    // The Help menu's entry runs the same command.
    app->mainWindow()->actions().action(QStringLiteral("mnuGetTemplates"))->trigger();
    EXPECT_EQ(boxes.size(), 2);

    // A browser that starts takes the address, and nobody is told anything.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(page.scheme(), &catcher, "open");
    QTest::mouseClick(getMore, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(page.scheme());
    EXPECT_EQ(catcher.urls, QList<QUrl>{page});
    EXPECT_EQ(boxes.size(), 2);
}

TEST_F(BrowserLaunchTest, PreviewingThePublicationSaysSoWhenNoBrowserStarts)
{
    Project& p = app->project();
    const QString templateDir = QStringLiteral(KALVIO_BINARY_DIR "/bin/TemplateLib/default");
    p.udtProjectPaths_.strTemplateDir = templateDir;
    p.strCurTemplate = templateDir;
    ReadTemplateDescriptor(templateDir, p.udtTemplateInfo_);
    const QString media = home.filePath("talk.mp4");
    ASSERT_TRUE(test::writeTextFile(media, QByteArray(4096, 'm')));
    p.strMediaFile = media;
    const QString dest = home.filePath("Site");
    PublishPanelValues v = p.publishPanel.values();
    v.strWebSavePath = dest;
    p.publishPanel.setValues(v);

    auto* publish = app->mainWindow()->findChild<QPushButton*>("cmdPublish");
    ASSERT_NE(publish, nullptr);
    QTest::mouseClick(publish, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.size() >= 3; }, 20000)) << boxes.join('|').toStdString();
    EXPECT_EQ(boxes.at(1), QStringLiteral("Publication finished! Do you want to preview the published presentation?"));
    EXPECT_EQ(boxes.at(2), browserDidNotStartText().arg(QUrl::fromLocalFile(dest + "/index.htm").toDisplayString()));
    EXPECT_TRUE(QFileInfo::exists(dest + "/index.htm"));
}

#include "BrowserLaunchTest.moc"
