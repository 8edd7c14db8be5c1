#include "model/Project.h"
#include "support/RecordingMainCommands.h"
#include "ui/TabPages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// The four presentation boxes as the "P&roperty" tab shows them.
class PresentationInfoBindingTest : public ::testing::Test {
protected:
    PresentationInfoBindingTest() { BuildPropertyPage(&page, project, commands); }
    template <typename W>
    W* box(const char* name)
    {
        return page.findChild<W*>(QString::fromLatin1(name));
    }

    Project project;
    RecordingMainCommands commands;
    QWidget page;
};

TEST_F(PresentationInfoBindingTest, TextsPutIntoTheBoxesComeBackUnchanged)
{
    // As a project file holds them: a no-break space, a lone CR, a line separator, CR LF.
    const udtPresenterInfo loaded{QStringLiteral("A\u00A0B"), QStringLiteral("one\rtwo\u2028three\r\n"),
                                  QStringLiteral("/p/logo\u00A0x.png"), QStringLiteral("a\u00A0\r\nb\u2028c\r")};
    project.infoBoxes.setValues(loaded);
    EXPECT_EQ(project.infoBoxes.values(), loaded);
    EXPECT_FALSE(project.blnModified());
    EXPECT_EQ(box<QLineEdit>("strTitle")->text(), loaded.strTitle);
    EXPECT_EQ(box<QPlainTextEdit>("strIntro")->document()->toRawText().count(QChar(0x00A0)), 1);
}

TEST_F(PresentationInfoBindingTest, TypingInEachBoxMarksTheProjectModified)
{
    project.infoBoxes.setValues({QStringLiteral("T"), QStringLiteral("P\u00A0one\r\ntwo"), QString(), QStringLiteral("I\u2028x")});
    for (const char* name : {"strTitle", "strPresenter", "strLogoPath", "strIntro"}) {
        SCOPED_TRACE(name);
        project.setModified(false);
        QTest::keyClicks(box<QWidget>(name), QStringLiteral("z"));
        EXPECT_TRUE(project.blnModified());
    }
    const udtPresenterInfo typed = project.infoBoxes.values();
    EXPECT_EQ(typed.strLogoPath, QStringLiteral("z"));
    EXPECT_EQ(typed.strTitle.count(QLatin1Char('z')), 1);
    // What the author did not touch in a box stays as it was.
    EXPECT_EQ(QString(typed.strPresenter).remove(QLatin1Char('z')), QStringLiteral("P\u00A0one\r\ntwo"));
    EXPECT_EQ(QString(typed.strIntro).remove(QLatin1Char('z')), QStringLiteral("I\u2028x"));
}

} // namespace
