/*
 * Checks that the Project's four presentation texts (title, presenter, logo path and introduction)
 * pass through the property page's boxes without change: no-break spaces, lone CRs, line
 * separators and CR LF pairs survive both ways. Loading values with setValues leaves the project
 * unmodified, while a key typed into any box marks it modified and writes that box back into the
 * values. The last test saves such texts with SaveProjectXml and opens the file in a whole
 * Application, which must show the same texts and an unmodified project.
 */
#include "app/Application.h"
#include "model/Project.h"
#include "projectfile/XmlProjectFile.h"
#include "projectfile/ProjectReset.h"
#include "shell/MainActions.h"
#include "support/TempEnv.h"
#include "ui/TabPages.h"

#include <QDir>
#include <QTemporaryDir>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kalvio;

namespace kalvio {
// Failures print the four texts.
void PrintTo(const udtPresenterInfo& info, std::ostream* os)
{
    *os << '{';
    // PrintTo sits in namespace kalvio so googletest finds it by argument-dependent lookup; only
    // these four members are printed, not the fifth one the tests also fill.
    for (const QString& s : {info.strTitle, info.strPresenter, info.strLogoPath, info.strIntro})
        *os << '"' << s.toStdString() << "\" ";
    *os << '}';
}
} // namespace kalvio

namespace {

// The four presentation boxes as the "P&roperty" tab shows them.
class PresentationInfoBindingTest : public ::testing::Test {
protected:
    // The page is built in the constructor body, after project and actions exist, and binds its
    // boxes to them.
    PresentationInfoBindingTest() { BuildPropertyPage(&page, project, actions); }
    template <typename W>
    W* box(const char* name)
    {
        // Finds a box by object name anywhere under the page; a wrong name or type gives a null
        // pointer.
        return page.findChild<W*>(QString::fromLatin1(name));
    }

    Project project;
    MainActions actions;
    QWidget page;
};

TEST_F(PresentationInfoBindingTest, TextsPutIntoTheBoxesComeBackUnchanged)
{
    // As a project file holds them: a no-break space, a lone CR, a line separator, CR LF.
    const udtPresenterInfo loaded{QStringLiteral("A\u00A0B"), QStringLiteral("one\rtwo\u2028three\r\n"),
                                  QStringLiteral("/p/logo\u00A0x.png"), QStringLiteral("a\u00A0\r\nb\u2028c\r"), QString()};
    // Filling the boxes from loaded values is not an edit, so the modified flag stays clear.
    project.infoBoxes.setValues(loaded);
    EXPECT_EQ(project.infoBoxes.values(), loaded);
    EXPECT_FALSE(project.blnModified());
    EXPECT_EQ(box<QLineEdit>("strTitle")->text(), loaded.strTitle);
    // toRawText keeps U+00A0 as it is, whereas the plain text of a QTextDocument turns it into an
    // ordinary space; the intro holds exactly one.
    EXPECT_EQ(box<QPlainTextEdit>("strIntro")->document()->toRawText().count(QChar(0x00A0)), 1);
}

TEST_F(PresentationInfoBindingTest, TypingInEachBoxMarksTheProjectModified)
{
    project.infoBoxes.setValues({QStringLiteral("T"), QStringLiteral("P\u00A0one\r\ntwo"), QString(), QStringLiteral("I\u2028x"), QString()});
    for (const char* name : {"strTitle", "strPresenter", "strLogoPath", "strIntro"}) {
        SCOPED_TRACE(name);
        // The flag is cleared before each box, so each box shows on its own that it sets the flag.
        project.setModified(false);
        // keyClicks types at the box's current cursor position, so the checks below count or strip
        // the z rather than expect it in a given place.
        QTest::keyClicks(box<QWidget>(name), QStringLiteral("z"));
        EXPECT_TRUE(project.blnModified());
    }
    const udtPresenterInfo typed = project.infoBoxes.values();
    // The logo box started empty, so it now holds only the typed z.
    EXPECT_EQ(typed.strLogoPath, QStringLiteral("z"));
    EXPECT_EQ(typed.strTitle.count(QLatin1Char('z')), 1);
    // What the author did not touch in a box stays as it was.
    EXPECT_EQ(QString(typed.strPresenter).remove(QLatin1Char('z')), QStringLiteral("P\u00A0one\r\ntwo"));
    EXPECT_EQ(QString(typed.strIntro).remove(QLatin1Char('z')), QStringLiteral("I\u2028x"));
}

// The whole window opening a project: every view is filled, nothing is marked modified and the
// texts stay as the file holds them.
TEST(PresentationInfoInTheWindow, OpeningAProjectChangesNothing)
{
    // Each variable points into the temporary folder, so the app reads and writes its settings
    // there; the settings file is written before the app starts.
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    test::ScopedEnv state("XDG_STATE_HOME", home.filePath(QStringLiteral("state")));
    test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    test::ScopedEnv tmp("TMPDIR", home.filePath(QStringLiteral("tmp")));
    ASSERT_TRUE(test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")),
                                    "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n"));

    const udtPresenterInfo texts{QStringLiteral("A\u00A0B"), QStringLiteral("one\rtwo\u2028three\r\n"),
                                 QStringLiteral("/p/logo.png"), QStringLiteral("x\u00A0\r\ny"), QString()};
    const QString file = home.filePath(QStringLiteral("talk.nct"));
    {
        // This Project lives in an inner scope, so it is gone before the Application opens the
        // file.
        Project saved;
        // The project is reset first, so the saved file holds default values apart from the texts
        // set below.
        ResetProject(saved, ResetServices{});
        saved.infoBoxes.setValues(texts);
        auto panel = saved.publishPanel.values();
        // A path with a no-break space checks that the publish panel also keeps it through save
        // and load.
        panel.strWebSavePath = QStringLiteral("/out\u00A0dir");
        saved.publishPanel.setValues(panel);
        ProjectFileServices none;
        ASSERT_TRUE(SaveProjectXml(saved, file, none).ok);
    }

    // The second argument is the project file to open as the app starts.
    Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), file);
    ASSERT_TRUE(app.start());
    EXPECT_EQ(app.project().strProjectFile, file);
    EXPECT_EQ(app.project().infoBoxes.values(), texts);
    EXPECT_EQ(app.project().publishPanel.values().strWebSavePath, QStringLiteral("/out\u00A0dir"));
    EXPECT_FALSE(app.project().blnModified());
}

} // namespace
