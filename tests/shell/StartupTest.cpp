/*
 * Tests the startup path: RunSplashLoad driving a SplashHost, ApplyInstallResetAndDefaults on a
 * SettingsStore built from a per-user file and a machine-wide file, LoadMainWindow driving
 * MainWindowParts, and PrepareWorkFolders making work folders under a given temporary folder. The
 * fakes write each call they receive as a text step, so a test checks the order of calls by
 * comparing string lists. Each test gets its own QTemporaryDir holding both settings files. What
 * was stored is checked through a second SettingsStore reading the same files. Cases that need the
 * super-user, or need it restricted, skip themselves.
 */
#include "model/Project.h"
#include "util/SettingsStore.h"
#include "shell/Startup.h"

#include "support/TempEnv.h"
#include "support/WithoutFileOverride.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <sys/stat.h>
#include <unistd.h>

using namespace kalvio;

namespace {

// Host whose calls become steps; otherCopy is what ActivatePrevInstance answers, so setting it
// true makes RunSplashLoad see another running copy.
struct FakeSplashHost : SplashHost {
    bool otherCopy = false;
    QStringList steps;
    bool ActivatePrevInstance() override { steps << "activate"; return otherCopy; }
    void showSplash(const QString& label) override { steps << "splash " + label; }
    void loadMainWindow() override { steps << "load"; }
    // The pause length is part of the step, e.g. "pause 1500", so the test also checks the delay.
    void pause(int ms) override { steps << QStringLiteral("pause %1").arg(ms); }
    void hideSplashAndShowMain() override { steps << "show"; }
    void showWelcomeDialog() override { steps << "welcome"; }
    void unloadSplash() override { steps << "unload"; }
};

// Parts whose calls become steps; currentPlacement always answers `initial` (left 100, top 200,
// width 12000, height 9000), and applyPlacement keeps its argument in `applied`, so a test sees
// which stored coordinates replaced the window's own.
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
    // The flag is kept so a test can check which player kind the stored objPlayer led to.
    void loadPlayer(bool wm) override { steps << "player"; playerWindowsMedia = wm; }
    void blankPageViewer() override { steps << "viewer"; }
    TwipsPlacement currentPlacement() const override { return initial; }
    void applyPlacement(const TwipsPlacement& p) override { steps << "place"; applied = p; }
    void applyLayout() override { steps << "layout"; }
};

class StartupTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Both settings paths lie inside the test's temporary folder, under config/ for the user and
    // etc/ for the machine.
    QString userFile() const { return dir.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")); }
    QString machineFile() const { return dir.filePath(QStringLiteral("etc/Kalvio/Kalvio.conf")); }
};

} // namespace

TEST_F(StartupTest, FirstStartWritesDefaultsAndOffersTheWelcomeDialog)
{
    SettingsStore settings(userFile(), machineFile());
    Project project;
    FakeSplashHost host;
    // Expected order: activate first, the splash with its version label, load, a 1500 ms pause,
    // show, the welcome dialog that only a first start offers, and unload last.
    ASSERT_TRUE(RunSplashLoad(settings, project, host));
    EXPECT_EQ(host.steps, (QStringList{"activate", "splash V 2.6.5", "load", "pause 1500", "show", "welcome", "unload"}));

    // A new store reads the files again, proving the defaults were written to disk and not only
    // kept in memory.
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
    // When ActivatePrevInstance answers true, RunSplashLoad returns false after that single step.
    EXPECT_FALSE(RunSplashLoad(settings, project, host));
    EXPECT_EQ(host.steps, QStringList{"activate"});
    EXPECT_EQ(settings.setting(QStringLiteral("FirstRun")), QString()); // nothing written
}

TEST_F(StartupTest, StoredChoicesAreKept)
{
    SettingsStore settings(userFile(), machineFile());
    // With FirstRun already stored the start is not a first one, so no welcome step is expected.
    settings.saveSetting(QStringLiteral("FirstRun"), QStringLiteral("1"));
    settings.saveSetting(QStringLiteral("StartWithLoadProWin"), QStringLiteral("0"));
    settings.saveSetting(QStringLiteral("SavePptAS"), QStringLiteral("PNG"));
    settings.saveSetting(QStringLiteral("objPlayer"), QStringLiteral("RealPlayer"));
    Project project;
    FakeSplashHost host;
    ASSERT_TRUE(RunSplashLoad(settings, project, host));
    EXPECT_FALSE(host.steps.contains(QStringLiteral("welcome")));
    // The stored "PNG" reaches the project lower-cased as "png", while the setting itself still
    // reads "PNG".
    EXPECT_EQ(project.strSavePptAs, QStringLiteral("png"));
    EXPECT_EQ(settings.setting(QStringLiteral("SavePptAS")), QStringLiteral("PNG"));
    EXPECT_EQ(settings.setting(QStringLiteral("objPlayer")), QStringLiteral("RealPlayer"));
}

TEST_F(StartupTest, InstallsOneClearsOldPreferencesOnce)
{
    {
        // The inner block syncs and destroys this store before the second one opens the same
        // files.
        SettingsStore settings(userFile(), machineFile());
        settings.saveSetting(QStringLiteral("FirstRun"), QStringLiteral("1"));
        settings.saveSetting(QStringLiteral("objPlayer"), QStringLiteral("RealPlayer"));
        settings.saveSetting(QStringLiteral("PopWin"), QStringLiteral("1"));
        settings.setValue(QStringLiteral("Recent Files"), QStringLiteral("File1"), QStringLiteral("/p/a.nct"));
        // Installs=1 marks a new installation whose reset the next start must apply.
        ASSERT_TRUE(settings.setInstalls(1));
        settings.sync();
    }
    SettingsStore settings(userFile(), machineFile());
    // Installs goes from 1 to 0, Recent Files is emptied, and objPlayer and PopWin go back to
    // MediaPlayer and 0; FirstRun reads "1" afterwards.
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

// The machine-wide file usually lies where the user cannot write (/etc): "Installs" stays 1, and
// the reset must still happen once per user, not at every start.
TEST_F(StartupTest, AResetTheUserCannotWriteBackIsAppliedOncePerUser)
{
    const QString folder = QFileInfo(machineFile()).absolutePath();
    // Makes the folder and file writable, writes Installs=1, back-dates the file's modification
    // time by secondsAgo, then makes the file 0444 and the folder 0555 so no store can write
    // Installs back; the calls below use 3600 and then 60, so the second installation carries a
    // newer time stamp.
    auto install = [&](qint64 secondsAgo) {
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        ::chmod(QFile::encodeName(machineFile()).constData(), 0644);
        ASSERT_TRUE(test::writeTextFile(machineFile(), "[Settings]\nInstalls=1\n"));
        QFile file(machineFile());
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo), QFileDevice::FileModificationTime));
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(machineFile()).constData(), 0444), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
    };
    // Each start reads the machine-wide file as a new process would: through a path of its own,
    // so that nothing this process failed to write is remembered for it.
    QStringList views;
    // Start n reads the machine-wide file through symlink n, views 0 to 4 all pointing to the same
    // folder.
    auto startSettings = [&](int start) {
        return std::make_unique<SettingsStore>(userFile(), views.at(start) + QStringLiteral("/Kalvio.conf"));
    };

    install(3600);
    for (int i = 0; i < 5; ++i) {
        views << dir.filePath(QStringLiteral("etc/view%1").arg(i));
        ASSERT_TRUE(QFile::link(folder, views.last()));
    }
    {
        SettingsStore settings(userFile(), machineFile());
        settings.saveSetting(QStringLiteral("FirstRun"), QStringLiteral("1"));
        settings.saveSetting(QStringLiteral("objPlayer"), QStringLiteral("RealPlayer"));
        settings.saveSetting(QStringLiteral("PopWin"), QStringLiteral("1"));
        settings.sync();
    }
    // Held until the test ends; when it cannot be made active, the read-only file would still be
    // writable, so the test skips.
    test::WithoutFileOverride held;
    if (!held.active())
        GTEST_SKIP() << "cannot give up the super-user's right to write every file";

    // First start: the reset; the author then changes a preference and opens a project.
    // Later starts keep both.
    for (int start = 0; start < 3; ++start) {
        // Start 0 applies the reset (PopWin "0", no recent file); starts 1 and 2 must see the
        // PopWin "1" and recent file saved at the end of the start before, proving the reset ran
        // only once. objPlayer reads MediaPlayer every time.
        auto settings = startSettings(start);
        ApplyInstallResetAndDefaults(*settings);
        EXPECT_EQ(settings->setting(QStringLiteral("PopWin")), start == 0 ? QStringLiteral("0") : QStringLiteral("1")) << start;
        EXPECT_EQ(settings->setting(QStringLiteral("objPlayer")), QStringLiteral("MediaPlayer")) << start;
        EXPECT_EQ(settings->value(QStringLiteral("Recent Files"), QStringLiteral("File1")),
                  start == 0 ? QString() : QStringLiteral("/p/a.nct")) << start;
        settings->saveSetting(QStringLiteral("PopWin"), QStringLiteral("1"));
        settings->setValue(QStringLiteral("Recent Files"), QStringLiteral("File1"), QStringLiteral("/p/a.nct"));
        ASSERT_TRUE(settings->sync());
    }
    // Installs still reads 1 through a fresh view, so starts 1 and 2 skipped the reset without the
    // machine-wide file being rewritten.
    EXPECT_EQ(startSettings(3)->installs(), 1) << "the machine-wide file stayed as it was";

    // A new installation writes the machine-wide file again: its reset is applied, once.
    install(60);
    // After the newer installation, start 3 applies the reset again (PopWin "0") and start 4 keeps
    // the "1" that start 3 saved.
    for (int start = 3; start < 5; ++start) {
        auto settings = startSettings(start);
        ApplyInstallResetAndDefaults(*settings);
        EXPECT_EQ(settings->setting(QStringLiteral("PopWin")), start == 3 ? QStringLiteral("0") : QStringLiteral("1")) << start;
        settings->saveSetting(QStringLiteral("PopWin"), QStringLiteral("1"));
        ASSERT_TRUE(settings->sync());
    }
    ::chmod(QFile::encodeName(folder).constData(), 0755);
}

TEST_F(StartupTest, InstallsThatIsNotANumberIsIgnored)
{
    // "yes" is not a number, so installs() is an empty optional rather than 0.
    ASSERT_TRUE(test::writeTextFile(machineFile(), "[Settings]\nInstalls=yes\n"));
    SettingsStore settings(userFile(), machineFile());
    EXPECT_FALSE(settings.installs().has_value());
}

TEST_F(StartupTest, MalformedOrUnreadableSettingsGiveDefaults)
{
    // Malformed content for the user file, written with its exact length so the embedded zero byte
    // is kept.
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
    // A plain file stands where this store's folder should be, so sync reports false, yet settings
    // still read their defaults, e.g. AutoStart "1".
    SettingsStore blocked(dir.filePath(QStringLiteral("blocked/Kalvio.conf")), machineFile());
    ApplyInstallResetAndDefaults(blocked);
    EXPECT_FALSE(blocked.sync());
    EXPECT_EQ(blocked.setting(QStringLiteral("AutoStart")), QStringLiteral("1"));
}

TEST_F(StartupTest, MainWindowLoadRunsItsStepsAndKeepsPlacement)
{
    SettingsStore settings(userFile(), machineFile());
    // RealPlayer must give a non-Windows-Media player; Left is a valid number and Top is not.
    settings.saveSetting(QStringLiteral("objPlayer"), QStringLiteral("RealPlayer"));
    settings.saveSetting(QStringLiteral("Left"), QStringLiteral("1500"));
    settings.saveSetting(QStringLiteral("Top"), QStringLiteral("not a number"));
    Project project;
    project.strMediaFile = QStringLiteral("/old.mp4");
    project.lngNodeKey = 9;
    FakeParts parts;
    const QString temp = dir.path() + QLatin1Char('/');
    const WorkFolders f = LoadMainWindow(settings, project, parts, temp);

    // All ten parts are called once each, in this order, with placement and layout last.
    EXPECT_EQ(parts.steps, (QStringList{"status", "tree", "timeline", "recent", "tab", "templates", "player", "viewer", "place", "layout"}));
    EXPECT_FALSE(project.blnWindowsMedia);
    EXPECT_FALSE(parts.playerWindowsMedia);
    // Loading the main window resets the project: no media file, node key 0, caption
    // "Untitled-Kalvio".
    EXPECT_EQ(project.strMediaFile, QString());
    EXPECT_EQ(project.lngNodeKey, 0);
    EXPECT_EQ(project.caption(), QStringLiteral("Untitled-Kalvio"));
    EXPECT_EQ(settings.setting(QStringLiteral("RehearseTiming")), QStringLiteral("1"));

    // temp already ends in '/', and the root is plain concatenation of temp and WorkRootName().
    EXPECT_EQ(f.root, temp + WorkRootName());
    EXPECT_EQ(f.error, QString());
    for (const QString& folder : {f.root, f.workDir, f.previewDir, f.previewPages, f.tempData})
        EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
    EXPECT_EQ(f.previewPages, f.root + QStringLiteral("/previewdir/preview"));
    EXPECT_EQ(project.strWorkRoot, f.root);
    EXPECT_EQ(project.udtProjectPaths_.strDataDir, f.root + QStringLiteral("/tempdata"));

    // Left keeps its stored 1500; Width, absent before, is written from the window's 12000.
    EXPECT_EQ(settings.setting(QStringLiteral("Left")), QStringLiteral("1500")); // kept
    EXPECT_EQ(settings.setting(QStringLiteral("Width")), QStringLiteral("12000")); // written from the window
    EXPECT_EQ(parts.applied.left, 1500.f);
    // A top that is not a number stays empty, so that coordinate is left as the window has it,
    // while height is the window's 9000.
    EXPECT_FALSE(parts.applied.top.has_value()); // not a number: that coordinate stays as it is
    EXPECT_EQ(parts.applied.height, 9000.f);
}

namespace {

// Permission bits of the path itself, symlinks not followed, including setuid, setgid and sticky
// bits; -1 when lstat fails, e.g. the path is missing. A folder made private reads 0700.
int modeOf(const QString& path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? static_cast<int>(st.st_mode & 07777) : -1;
}

} // namespace

// The temporary folder is shared by every user of the machine: each one gets a work root of their
// own that nobody else can enter, and a name someone else took is never used.
TEST_F(StartupTest, WorkFoldersArePrivateToTheUser)
{
    const QString temp = dir.path() + QLatin1Char('/');
    const QString root = temp + WorkRootName();
    EXPECT_TRUE(WorkRootName().startsWith(QStringLiteral("Kalvio-")));

    // Every folder of a fresh root, down to tempData, is expected to be 0700.
    const WorkFolders fresh = PrepareWorkFolders(temp);
    EXPECT_EQ(fresh.root, root);
    EXPECT_EQ(fresh.error, QString());
    for (const QString& folder : {fresh.root, fresh.workDir, fresh.previewDir, fresh.previewPages, fresh.tempData})
        EXPECT_EQ(modeOf(folder), 0700) << folder.toStdString();

    // An existing root of this user keeps its contents and is closed to others again.
    ASSERT_TRUE(test::writeTextFile(fresh.tempData + QStringLiteral("/keep.txt"), "k"));
    // Opening the root to 0755 checks that the next PrepareWorkFolders closes it to 0700 again
    // while keeping keep.txt.
    ASSERT_EQ(::chmod(QFile::encodeName(root).constData(), 0755), 0);
    const WorkFolders again = PrepareWorkFolders(temp);
    EXPECT_EQ(again.root, root);
    EXPECT_TRUE(QFile::exists(again.tempData + QStringLiteral("/keep.txt")));
    EXPECT_EQ(modeOf(root), 0700);
}

TEST_F(StartupTest, AWorkRootNameTakenBySomethingElseIsNotUsed)
{
    // take puts something at the work root's name and answers whether that worked; needsRoot marks
    // the case that changes a folder's owner.
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<bool(const QString& root)> take;
    };
    QTemporaryDir elsewhere;
    const Case cases[] = {
        {"a plain file", false, [](const QString& root) { return test::writeTextFile(root, "x"); }},
        {"a link to another folder", false, [&](const QString& root) { return QFile::link(elsewhere.path(), root); }},
        {"a folder of another user", true,
         [](const QString& root) {
             // Hands the new folder to user and group id 65534, which only root may do.
             return QDir().mkdir(root) && ::chown(QFile::encodeName(root).constData(), 65534, 65534) == 0;
         }},
    };
    for (const Case& c : cases) {
        // Without root only that case is skipped, with a line shaped like GoogleTest's own, and
        // the others still run.
        if (c.needsRoot && ::geteuid() != 0) {
            std::cerr << "[  SKIPPED ] " << c.name << ": giving a folder to another user needs root\n";
            continue;
        }
        QTemporaryDir temp;
        const QString root = temp.filePath(WorkRootName());
        ASSERT_TRUE(c.take(root)) << c.name;
        const WorkFolders f = PrepareWorkFolders(temp.path() + QLatin1Char('/'));
        EXPECT_EQ(f.error, QString()) << c.name;
        // The root taken by something else is passed over for a name formed as that root, a '-'
        // and a suffix, still 0700, with nothing created through the link.
        EXPECT_NE(f.root, root) << c.name;
        EXPECT_TRUE(f.root.startsWith(root + QLatin1Char('-'))) << c.name << ": " << f.root.toStdString();
        EXPECT_EQ(modeOf(f.root), 0700) << c.name;
        EXPECT_TRUE(QDir(f.tempData).exists()) << c.name;
        EXPECT_TRUE(QDir(elsewhere.path()).isEmpty()) << c.name << ": nothing is made through the link";
    }
}

TEST_F(StartupTest, WorkFoldersThatCannotBeMadeAreReported)
{
    // The temporary folder itself is missing: nothing can be made, and the author is told why.
    const WorkFolders f = PrepareWorkFolders(dir.filePath(QStringLiteral("missing")) + QLatin1Char('/'));
    // Nothing is created, and the error names the missing path along with the system's text for
    // the failure.
    EXPECT_FALSE(QDir(f.tempData).exists());
    EXPECT_TRUE(f.error.contains(dir.filePath(QStringLiteral("missing")))) << f.error.toStdString();
    EXPECT_TRUE(f.error.contains(QStringLiteral("No such file or directory"))) << f.error.toStdString();
}
