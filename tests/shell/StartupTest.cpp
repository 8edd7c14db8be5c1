#include "model/Project.h"
#include "util/SettingsStore.h"
#include "shell/Startup.h"

#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

struct FakeSplashHost : SplashHost {
    bool otherCopy = false;
    QStringList steps;
    bool ActivatePrevInstance() override { steps << "activate"; return otherCopy; }
    void showSplash(const QString& label) override { steps << "splash " + label; }
    void loadMainWindow() override { steps << "load"; }
    void pause(int ms) override { steps << QStringLiteral("pause %1").arg(ms); }
    void hideSplashAndShowMain() override { steps << "show"; }
    void showWelcomeDialog() override { steps << "welcome"; }
    void unloadSplash() override { steps << "unload"; }
};

struct FakeParts : MainWindowParts {
    QStringList steps;
    TwipsPlacement initial{100.f, 200.f, 12000.f, 9000.f};
    TwipsPlacement applied;
    bool playerWindowsMedia = false;
    void clearSecondStatusPanel() override { steps << "status"; }
    void buildResourceTree() override { steps << "tree"; }
    void setupTimeline() override { steps << "timeline"; }
    void fillRecentMenu() override { steps << "recent"; }
    void selectFirstTab() override { steps << "tab"; }
    void loadTemplateLibrary() override { steps << "templates"; }
    void loadPlayer(bool wm) override { steps << "player"; playerWindowsMedia = wm; }
    void blankPageViewer() override { steps << "viewer"; }
    TwipsPlacement currentPlacement() const override { return initial; }
    void applyPlacement(const TwipsPlacement& p) override { steps << "place"; applied = p; }
    void applyLayout() override { steps << "layout"; }
};

class StartupTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString userFile() const { return dir.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")); }
    QString machineFile() const { return dir.filePath(QStringLiteral("etc/Kalvio/Kalvio.conf")); }
};

} // namespace

TEST_F(StartupTest, FirstStartWritesDefaultsAndOffersTheWelcomeDialog)
{
    SettingsStore settings(userFile(), machineFile());
    Project project;
    FakeSplashHost host;
    ASSERT_TRUE(RunSplashLoad(settings, project, host));
    EXPECT_EQ(host.steps, (QStringList{"activate", "splash V 2.6.5", "load", "pause 1500", "show", "welcome", "unload"}));

    SettingsStore reread(userFile(), machineFile());
    const std::pair<const char*, const char*> expected[] = {
        {"FirstRun", "1"}, {"SplashScreen", "1"}, {"StartWithLoadProWin", "1"}, {"objPlayer", "MediaPlayer"},
        {"PopWin", "0"},   {"AutoStart", "1"},    {"SavePptAS", "htm"},
    };
    for (const auto& [key, value] : expected)
        EXPECT_EQ(reread.setting(QString::fromLatin1(key)).toStdString(), value) << key;
    EXPECT_EQ(project.strSavePptAs, QStringLiteral("htm"));
}

TEST_F(StartupTest, SecondCopyStopsAfterActivating)
{
    SettingsStore settings(userFile(), machineFile());
    Project project;
    FakeSplashHost host;
    host.otherCopy = true;
    EXPECT_FALSE(RunSplashLoad(settings, project, host));
    EXPECT_EQ(host.steps, QStringList{"activate"});
    EXPECT_EQ(settings.setting(QStringLiteral("FirstRun")), QString()); // nothing written
}

TEST_F(StartupTest, StoredChoicesAreKept)
{
    SettingsStore settings(userFile(), machineFile());
    settings.saveSetting(QStringLiteral("FirstRun"), QStringLiteral("1"));
    settings.saveSetting(QStringLiteral("StartWithLoadProWin"), QStringLiteral("0"));
    settings.saveSetting(QStringLiteral("SavePptAS"), QStringLiteral("PNG"));
    settings.saveSetting(QStringLiteral("objPlayer"), QStringLiteral("RealPlayer"));
    Project project;
    FakeSplashHost host;
    ASSERT_TRUE(RunSplashLoad(settings, project, host));
    EXPECT_FALSE(host.steps.contains(QStringLiteral("welcome")));
    EXPECT_EQ(project.strSavePptAs, QStringLiteral("png"));
    EXPECT_EQ(settings.setting(QStringLiteral("SavePptAS")), QStringLiteral("PNG"));
    EXPECT_EQ(settings.setting(QStringLiteral("objPlayer")), QStringLiteral("RealPlayer"));
}

TEST_F(StartupTest, InstallsOneClearsOldPreferencesOnce)
{
    {
        SettingsStore settings(userFile(), machineFile());
        settings.saveSetting(QStringLiteral("FirstRun"), QStringLiteral("1"));
        settings.saveSetting(QStringLiteral("objPlayer"), QStringLiteral("RealPlayer"));
        settings.saveSetting(QStringLiteral("PopWin"), QStringLiteral("1"));
        settings.setValue(QStringLiteral("Recent Files"), QStringLiteral("File1"), QStringLiteral("/p/a.nct"));
        ASSERT_TRUE(settings.setInstalls(1));
        settings.sync();
    }
    SettingsStore settings(userFile(), machineFile());
    ApplyInstallResetAndDefaults(settings);
    EXPECT_EQ(settings.installs(), 0);
    EXPECT_EQ(settings.value(QStringLiteral("Recent Files"), QStringLiteral("File1")), QString());
    EXPECT_EQ(settings.setting(QStringLiteral("objPlayer")), QStringLiteral("MediaPlayer"));
    EXPECT_EQ(settings.setting(QStringLiteral("PopWin")), QStringLiteral("0"));
    EXPECT_EQ(settings.setting(QStringLiteral("FirstRun")), QStringLiteral("1"));

    // With "Installs" at 0 the next start changes nothing.
    settings.saveSetting(QStringLiteral("PopWin"), QStringLiteral("1"));
    ApplyInstallResetAndDefaults(settings);
    EXPECT_EQ(settings.setting(QStringLiteral("PopWin")), QStringLiteral("1"));
}

TEST_F(StartupTest, InstallsThatIsNotANumberIsIgnored)
{
    ASSERT_TRUE(test::writeTextFile(machineFile(), "[Settings]\nInstalls=yes\n"));
    SettingsStore settings(userFile(), machineFile());
    EXPECT_FALSE(settings.installs().has_value());
}

TEST_F(StartupTest, MalformedOrUnreadableSettingsGiveDefaults)
{
    static const char garbage[] = "\x00\xff[[[garbage\n=\n[Settings\nobjPlayer";
    ASSERT_TRUE(test::writeTextFile(userFile(), QByteArray(garbage, sizeof(garbage) - 1)));
    {
        SettingsStore settings(userFile(), machineFile());
        ApplyInstallResetAndDefaults(settings);
        EXPECT_EQ(settings.setting(QStringLiteral("objPlayer")), QStringLiteral("MediaPlayer"));
        EXPECT_EQ(settings.setting(QStringLiteral("FirstRun")), QStringLiteral("1"));
    }
    // A settings path that cannot even be created (a file stands where its folder should be).
    ASSERT_TRUE(test::writeTextFile(dir.filePath(QStringLiteral("blocked")), "x"));
    SettingsStore blocked(dir.filePath(QStringLiteral("blocked/Kalvio.conf")), machineFile());
    ApplyInstallResetAndDefaults(blocked);
    EXPECT_FALSE(blocked.sync());
    EXPECT_EQ(blocked.setting(QStringLiteral("AutoStart")), QStringLiteral("1"));
}

TEST_F(StartupTest, MainWindowLoadRunsItsStepsAndKeepsPlacement)
{
    SettingsStore settings(userFile(), machineFile());
    settings.saveSetting(QStringLiteral("objPlayer"), QStringLiteral("RealPlayer"));
    settings.saveSetting(QStringLiteral("Left"), QStringLiteral("1500"));
    settings.saveSetting(QStringLiteral("Top"), QStringLiteral("not a number"));
    Project project;
    project.strMediaFile = QStringLiteral("/old.mp4");
    project.lngNodeKey = 9;
    FakeParts parts;
    const QString temp = dir.path() + QLatin1Char('/');
    const WorkFolders f = LoadMainWindow(settings, project, parts, temp);

    EXPECT_EQ(parts.steps, (QStringList{"status", "tree", "timeline", "recent", "tab", "templates", "player", "viewer", "place", "layout"}));
    EXPECT_FALSE(project.blnWindowsMedia);
    EXPECT_FALSE(parts.playerWindowsMedia);
    EXPECT_EQ(project.strMediaFile, QString());
    EXPECT_EQ(project.lngNodeKey, 0);
    EXPECT_EQ(project.caption(), QStringLiteral("Untitled-Kalvio"));
    EXPECT_EQ(settings.setting(QStringLiteral("RehearseTiming")), QStringLiteral("1"));

    EXPECT_EQ(f.root, temp + QStringLiteral("Kalvio"));
    for (const QString& folder : {f.root, f.workDir, f.previewDir, f.previewPages, f.tempData})
        EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
    EXPECT_EQ(f.previewPages, f.root + QStringLiteral("/previewdir/preview"));
    EXPECT_EQ(project.strWorkRoot, f.root);
    EXPECT_EQ(project.udtProjectPaths_.strDataDir, f.root + QStringLiteral("/tempdata"));

    EXPECT_EQ(settings.setting(QStringLiteral("Left")), QStringLiteral("1500")); // kept
    EXPECT_EQ(settings.setting(QStringLiteral("Width")), QStringLiteral("12000")); // written from the window
    EXPECT_EQ(parts.applied.left, 1500.f);
    EXPECT_FALSE(parts.applied.top.has_value()); // not a number: that coordinate stays as it is
    EXPECT_EQ(parts.applied.height, 9000.f);
}

TEST_F(StartupTest, WorkFoldersThatCannotBeMadeStayMissing)
{
    // A plain file where the root should be: nothing below it can be made, and nothing fails.
    ASSERT_TRUE(test::writeTextFile(dir.filePath(QStringLiteral("Kalvio")), "x"));
    const WorkFolders f = PrepareWorkFolders(dir.path() + QLatin1Char('/'));
    EXPECT_FALSE(QDir(f.tempData).exists());

    // Existing folders and their contents are left alone.
    QTemporaryDir other;
    ASSERT_TRUE(test::writeTextFile(other.filePath(QStringLiteral("Kalvio/tempdata/keep.txt")), "k"));
    const WorkFolders g = PrepareWorkFolders(other.path() + QLatin1Char('/'));
    EXPECT_TRUE(QFile::exists(g.tempData + QStringLiteral("/keep.txt")));
    EXPECT_TRUE(QDir(g.previewPages).exists());
}
