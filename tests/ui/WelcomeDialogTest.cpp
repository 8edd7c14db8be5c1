/*
 * Checks the start-up dialog that offers a blank project or a recent one: its size, labels and
 * recent list, and what OK and Cancel do to the project and to the stored start-up setting. The
 * fixture saves two one-slide projects into a temporary folder and adds both to the recent list.
 * Each test then builds a WelcomeDialog over the same project, settings and file services before
 * it reads or clicks anything.
 */
#include "model/Project.h"
#include "projectfile/ProjectReset.h"
#include "projectfile/RecentProjects.h"
#include "projectfile/XmlProjectFile.h"
#include "util/SettingsStore.h"
#include "ui/Twips.h"
#include "ui/WelcomeDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

class WelcomeDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resets the fixture's project, so that Cancel has a fresh untitled state to leave
        // unchanged.
        ResetProject(project, ResetServices{});
        // Two saved projects in the recent list, the newer one first.
        for (const char* name : {"first.nct", "second.nct"}) {
            Project p;
            ResetProject(p, ResetServices{});
            clsSlideSyn item;
            item.intPPTNum = KindImage;
            item.strSynTopic = QString::fromLatin1(name);
            item.strSynFile = QStringLiteral("/m/p.jpg");
            item.intListNum = 0;
            p.colSlideSyn.Add(item);
            ProjectFileServices none;
            // Each file must save, or the recent list would name a project that the OK test cannot
            // open.
            ASSERT_TRUE(SaveProjectXml(p, dir.filePath(QString::fromLatin1(name)), none).ok);
            // The files are added in the order first, then second, and the list test expects
            // second.nct at row 0, so the latest addition comes first.
            recent.AddRecentProject(dir.filePath(QString::fromLatin1(name)));
        }
    }

    QTemporaryDir dir;
    // Both settings files live in the temporary folder, so the recent list and StartWithLoadProWin
    // written by these tests stay inside it.
    SettingsStore settings{dir.filePath(QStringLiteral("u.conf")), dir.filePath(QStringLiteral("m.conf"))};
    RecentProjects recent{settings};
    Project project;
    ProjectFileServices files;
};

TEST_F(WelcomeDialogTest, ShowsItsControlsAndTheRecentProjects)
{
    WelcomeDialog dialog(project, settings, files);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmLoadProject"));
    // The expected size is given in twips and converted against the dialog itself, so the pixel
    // numbers follow the same screen the dialog uses.
    EXPECT_EQ(dialog.size(), QSize(twipsToPixels(5430, &dialog), twipsToPixels(4485, &dialog)));
    EXPECT_TRUE(dialog.optBlank()->isChecked());
    EXPECT_EQ(dialog.optBlank()->text(), QStringLiteral("Create a new blank project"));
    EXPECT_EQ(dialog.optExisting()->text(), QStringLiteral("Open an existing project"));
    EXPECT_EQ(dialog.chkStart()->text(), QStringLiteral("Do not show up this dialog at startup"));
    EXPECT_EQ(dialog.lvwRecent()->headerItem()->text(0), QStringLiteral("File"));
    EXPECT_EQ(dialog.lvwRecent()->headerItem()->text(1), QStringLiteral("Directory"));
    ASSERT_EQ(dialog.lvwRecent()->topLevelItemCount(), 2);
    EXPECT_EQ(dialog.lvwRecent()->topLevelItem(0)->text(0), QStringLiteral("second.nct"));
    // The directory column is the temporary folder's path with a trailing '/'.
    EXPECT_EQ(dialog.lvwRecent()->topLevelItem(0)->text(1), dir.path() + QLatin1Char('/'));
    // The list starts disabled while the blank option is checked; the OK test shows that choosing
    // the existing option enables it.
    EXPECT_FALSE(dialog.lvwRecent()->isEnabled());
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("Image1")));
    EXPECT_TRUE(dialog.findChild<QWidget*>(QStringLiteral("Label1")));
}

TEST_F(WelcomeDialogTest, OkOpensTheSelectedProject)
{
    WelcomeDialog dialog(project, settings, files);
    dialog.show();
    QTest::mouseClick(dialog.optExisting(), Qt::LeftButton);
    EXPECT_TRUE(dialog.lvwRecent()->isEnabled());
    // Row 1 is the older entry, first.nct, because the later addition sits at row 0.
    dialog.lvwRecent()->setCurrentItem(dialog.lvwRecent()->topLevelItem(1));
    // With "do not show" ticked, OK must store StartWithLoadProWin as "0".
    dialog.chkStart()->setChecked(true);
    QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // The caption takes the opened file's name, and its one saved slide comes back as the only
    // row.
    EXPECT_EQ(project.caption(), QStringLiteral("first.nct-Kalvio"));
    EXPECT_EQ(project.slideList.rows(), QStringList{QStringLiteral("first.nct")});
    EXPECT_EQ(settings.setting(QStringLiteral("StartWithLoadProWin")), QStringLiteral("0"));
}

TEST_F(WelcomeDialogTest, CancelKeepsTheUntitledProjectAndTheStartUpSetting)
{
    WelcomeDialog dialog(project, settings, files);
    dialog.show();
    // The box is ticked before Cancel to prove that Cancel ignores it: the setting stays an empty
    // QString.
    dialog.chkStart()->setChecked(true);
    QTest::mouseClick(dialog.cmdCancel(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(project.caption(), QStringLiteral("Untitled-Kalvio"));
    EXPECT_EQ(project.colSlideSyn.Count(), 0);
    EXPECT_EQ(settings.setting(QStringLiteral("StartWithLoadProWin")), QString());
}

} // namespace
