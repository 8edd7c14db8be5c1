/*
 * Tests OptionsController against a SettingsStore in a temporary folder, a Project, and a
 * PlayerSwitcher subclass that records its calls and answers according to its allow flag. load
 * reads the store into a form and sets the project's slide format. formatClicked changes only the
 * project's format for the current run. accept writes the form to the store and asks the switcher
 * to change player.
 */
#include "model/Project.h"
#include "shell/OptionsController.h"
#include "timeline/PlayerSwitcher.h"
#include "util/SettingsStore.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// Stands for the author's answer to the switch question.
struct AnsweringSwitcher : PlayerSwitcher {
    // The switcher changes the same Project the controller reads, so a refused switch shows in
    // project.blnWindowsMedia.
    Project& project;
    bool allow = true;
    QStringList calls;
    explicit AnsweringSwitcher(Project& p) : project(p) {}
    bool SetWM() override { calls << "WM"; return apply(true); }
    bool SetReal() override { calls << "Real"; return apply(false); }
    bool apply(bool wm)
    {
        // If the project already uses the requested player, the call succeeds without consulting
        // allow.
        if (project.blnWindowsMedia == wm)
            return true;
        if (!allow)
            return false;
        project.blnWindowsMedia = wm;
        return true;
    }
};

class OptionsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // dir is declared first, so it is built before the store and destroyed after it.
    SettingsStore settings{dir.filePath(QStringLiteral("k.conf")), dir.filePath(QStringLiteral("m.conf"))};
    Project project;
    AnsweringSwitcher switcher{project};
    // Declared last because it holds references to the three members above.
    OptionsController controller{settings, project, switcher};
    void SetUp() override
    {
        settings.saveSetting(QStringLiteral("StartWithLoadProWin"), QStringLiteral("1"));
        settings.saveSetting(QStringLiteral("objPlayer"), QStringLiteral("MediaPlayer"));
        settings.saveSetting(QStringLiteral("SavePptAS"), QStringLiteral("GIF"));
        settings.saveSetting(QStringLiteral("PopWin"), QStringLiteral("0"));
        settings.saveSetting(QStringLiteral("AutoStart"), QStringLiteral("1"));
        settings.saveSetting(QStringLiteral("RehearseTiming"), QStringLiteral("1"));
    }
};

} // namespace

TEST_F(OptionsTest, LoadReflectsTheStore)
{
    const OptionsForm f = controller.load();
    EXPECT_TRUE(f.promptForProject);
    EXPECT_TRUE(f.windowsMedia);
    // The stored "GIF" comes back lowercase, both in the form and in the project.
    EXPECT_EQ(f.format, QStringLiteral("gif"));
    EXPECT_EQ(project.strSavePptAs, QStringLiteral("gif"));
    EXPECT_FALSE(f.popWin);
    EXPECT_TRUE(f.autoStart);
    EXPECT_TRUE(f.rehearseTiming);

    settings.saveSetting(QStringLiteral("SavePptAS"), QStringLiteral("bmp"));
    // "mediaplayer" fails the exact comparison, so windowsMedia reads false.
    settings.saveSetting(QStringLiteral("objPlayer"), QStringLiteral("mediaplayer")); // exact comparison
    settings.saveSetting(QStringLiteral("StartWithLoadProWin"), QString());
    project.strSavePptAs = QStringLiteral("jpg");
    const OptionsForm g = controller.load();
    // A stored format that is not recognised leaves the form's format empty and the project's
    // format unchanged.
    EXPECT_EQ(g.format, QString());
    EXPECT_EQ(project.strSavePptAs, QStringLiteral("jpg"));
    EXPECT_FALSE(g.windowsMedia);
    // An empty StartWithLoadProWin still reads as prompting for a project.
    EXPECT_TRUE(g.promptForProject);
}

TEST_F(OptionsTest, CancelAfterAFormatClickChangesOnlyThisRun)
{
    controller.load();
    controller.formatClicked(QStringLiteral("png"));
    // Cancel: nothing is saved.
    EXPECT_EQ(settings.setting(QStringLiteral("SavePptAS")), QStringLiteral("GIF"));
    EXPECT_EQ(project.strSavePptAs, QStringLiteral("png"));
}

TEST_F(OptionsTest, OkSavesEverythingEvenWhenTheSwitchIsCancelled)
{
    OptionsForm f = controller.load();
    controller.formatClicked(QStringLiteral("jpg"));
    f.promptForProject = false;
    f.windowsMedia = false;
    f.popWin = true;
    f.autoStart = false;
    f.rehearseTiming = false;
    // The switcher now refuses any real change of player.
    switcher.allow = false;
    controller.accept(f);

    // Unchecking windowsMedia calls SetReal once. The refusal keeps the project on Windows Media,
    // yet every setting is still saved, including the clicked format.
    EXPECT_EQ(switcher.calls, QStringList{"Real"});
    EXPECT_TRUE(project.blnWindowsMedia);
    EXPECT_EQ(settings.setting(QStringLiteral("StartWithLoadProWin")), QStringLiteral("0"));
    EXPECT_EQ(settings.setting(QStringLiteral("SavePptAS")), QStringLiteral("jpg"));
    EXPECT_EQ(settings.setting(QStringLiteral("PopWin")), QStringLiteral("1"));
    EXPECT_EQ(settings.setting(QStringLiteral("AutoStart")), QStringLiteral("0"));
    EXPECT_EQ(settings.setting(QStringLiteral("RehearseTiming")), QStringLiteral("0"));
}
