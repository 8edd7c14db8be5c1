/*
 * Checks the options dialog against a SettingsStore kept in a temporary folder. Each test builds
 * an OptionsDialog over an OptionsController, which joins the settings, the Project and a
 * MediaPlayerSwitcher that asks its question through a ScriptedPrompter. SetUp writes six stored
 * choices before any dialog exists, so the tests find them on the dialog's boxes as soon as it is
 * built. OK writes the edited choices back to the settings and switches the player. Escape leaves
 * the settings as SetUp wrote them, while a click on a format choice has already changed the
 * project.
 */
#include "model/Project.h"
#include "shell/OptionsController.h"
#include "support/ScriptedPrompter.h"
#include "timeline/MediaPlayerSwitcher.h"
#include "util/SettingsStore.h"
#include "ui/OptionsDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QAbstractButton>
#include <QSet>
#include <gtest/gtest.h>

using namespace kalvio;

class OptionsDialogTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // Members are built in declaration order, so dir must come before the store whose two file
    // paths it makes, and project, settings and prompter must come before the switcher and
    // controller that take them.
    SettingsStore settings{dir.filePath(QStringLiteral("k.conf")), dir.filePath(QStringLiteral("m.conf"))};
    Project project;
    test::ScriptedPrompter prompter;
    // The real switch, without a page to load or a project to save: the author answers its
    // question with No.
    MediaPlayerSwitcher switcher{project, settings, prompter, {}};
    OptionsController controller{settings, project, switcher};
    void SetUp() override
    {
        // Each value matches one box in the first test: StartWithLoadProWin 1 selects optNewPrj,
        // MediaPlayer selects OptWM and GIF selects OptGif. PopWin 0 and RehearseTiming 0 leave
        // their boxes clear, and AutoStart 1 ticks chkAutoStart.
        settings.saveSetting(QStringLiteral("StartWithLoadProWin"), QStringLiteral("1"));
        settings.saveSetting(QStringLiteral("objPlayer"), QStringLiteral("MediaPlayer"));
        settings.saveSetting(QStringLiteral("SavePptAS"), QStringLiteral("GIF"));
        settings.saveSetting(QStringLiteral("PopWin"), QStringLiteral("0"));
        settings.saveSetting(QStringLiteral("AutoStart"), QStringLiteral("1"));
        settings.saveSetting(QStringLiteral("RehearseTiming"), QStringLiteral("0"));
    }
};

TEST_F(OptionsDialogTest, ShowsTheStoredChoicesWithTheirCaptions)
{
    OptionsDialog dialog(controller);
    EXPECT_TRUE(dialog.optNewPrj->isChecked());
    EXPECT_TRUE(dialog.OptGif->isChecked());
    EXPECT_TRUE(dialog.OptWM->isChecked());
    EXPECT_FALSE(dialog.chkPopWin->isChecked());
    EXPECT_TRUE(dialog.chkAutoStart->isChecked());
    EXPECT_FALSE(dialog.chkRehearseTiming->isChecked());

    QStringList frames;
    for (const QGroupBox* box : dialog.findChildren<QGroupBox*>())
        frames << box->title();
    // The lists are compared in order, so the frames must be found in this order as well as carry
    // these titles.
    EXPECT_EQ(frames, (QStringList{"When program starts:", "Save Powerpoint as", "Video Format", "Advance Settings"}));
    EXPECT_EQ(dialog.cmdOK->text(), QStringLiteral("&OK"));
    // The ampersand marks the mnemonic letter, so Cancel answers to Alt+A here.
    EXPECT_EQ(dialog.cmdCancel->text(), QStringLiteral("C&ancel"));
    EXPECT_EQ(dialog.OptHTML->text(), QStringLiteral("HTML(&H)"));
    EXPECT_TRUE(dialog.isModal());
}

// Every choice and button of the dialog says what it does when pointed at, in words of its own.
TEST_F(OptionsDialogTest, EveryChoiceHasATooltipThatSaysWhatItDoes)
{
    OptionsDialog dialog(controller);
    const QList<QAbstractButton*> buttons = dialog.findChildren<QAbstractButton*>();
    // The count pins the set of buttons, so adding or removing one means changing this number.
    ASSERT_EQ(buttons.size(), 13);
    QSet<QString> tips;
    for (const QAbstractButton* b : buttons) {
        // The mnemonic sign is dropped before comparing, so a tip that only repeats its caption
        // fails: "HTML(&H)" becomes "HTML(H)".
        const QString caption = QString(b->text()).remove(QLatin1Char('&'));
        EXPECT_FALSE(b->toolTip().isEmpty()) << b->objectName().toStdString();
        EXPECT_NE(b->toolTip(), caption) << b->objectName().toStdString();
        tips.insert(b->toolTip());
    }
    // Equal sizes mean no two buttons share a tip.
    EXPECT_EQ(tips.size(), buttons.size());
    EXPECT_TRUE(dialog.OptPng->toolTip().contains(QStringLiteral("PNG")));
    EXPECT_TRUE(dialog.optDefaultPrj->toolTip().contains(QStringLiteral("blank project")));
}

TEST_F(OptionsDialogTest, OkSavesAndSwitchesThePlayer)
{
    OptionsDialog dialog(controller);
    dialog.optDefaultPrj->setChecked(true);
    // OptPng is clicked rather than set, because the Escape test shows the click itself already
    // puts png on the project.
    QTest::mouseClick(dialog.OptPng, Qt::LeftButton);
    dialog.optRM->setChecked(true);
    dialog.chkPopWin->setChecked(true);
    // The switcher asks one question when the player changes from MediaPlayer to RealPlayer; the
    // queued No is its answer, and the next check requires it to be the only message.
    prompter.answers = {PromptAnswer::No};
    QTest::mouseClick(dialog.cmdOK, Qt::LeftButton);
    EXPECT_EQ(prompter.messages, QStringList{QStringLiteral("Save current changes and create a new project?")});

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(settings.setting(QStringLiteral("StartWithLoadProWin")), QStringLiteral("0"));
    // The stored format is written in lower case, unlike the GIF that SetUp stored.
    EXPECT_EQ(settings.setting(QStringLiteral("SavePptAS")), QStringLiteral("png"));
    EXPECT_EQ(settings.setting(QStringLiteral("objPlayer")), QStringLiteral("RealPlayer"));
    EXPECT_FALSE(project.blnWindowsMedia);
    EXPECT_EQ(settings.setting(QStringLiteral("PopWin")), QStringLiteral("1"));
}

TEST_F(OptionsDialogTest, EscapeCancelsWithoutSaving)
{
    OptionsDialog dialog(controller);
    QTest::mouseClick(dialog.OptPng, Qt::LeftButton);
    dialog.chkPopWin->setChecked(true);
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);

    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Both settings keep SetUp's values, because a rejected dialog writes none of its edits to the
    // store.
    EXPECT_EQ(settings.setting(QStringLiteral("SavePptAS")), QStringLiteral("GIF"));
    EXPECT_EQ(settings.setting(QStringLiteral("PopWin")), QStringLiteral("0"));
    EXPECT_EQ(project.strSavePptAs, QStringLiteral("png")); // applies for the rest of the run
}
