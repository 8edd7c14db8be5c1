/*
 * Exercises the shell commands bound to the main window's actions: Exit through the close guard,
 * the help and about windows, and the captions and logo browse commands. Each test gets a fresh
 * fixture whose members are built in declaration order, so the temporary directory exists before
 * the settings store points into it, and the project and prompter exist before the template
 * library, window and commands that take them. The fixture constructor binds the commands to the
 * shared action set, so triggering an action by name reaches the same handler as calling the
 * command method directly. The prompter answers every dialog from its fields, so no test waits for
 * input.
 */
#include "model/Project.h"
#include "platform/SystemInfo.h"
#include "shell/MainActions.h"
#include "templates/TemplateLibrary.h"
#include "util/SettingsStore.h"
#include "ui/AboutWindow.h"
#include "ui/HelpWindow.h"
#include "ui/MainWindow.h"
#include "ui/ShellCommands.h"
#include "util/Prompter.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// Answers the file dialog with a path given beforehand and remembers what it was asked.
class OneAnswerPrompter : public Prompter {
public:
    // Path that openFile hands back; clearing it makes a browse command see an empty choice, which
    // the logo test expects to empty the logo box.
    QString answer;
    // Copy of the last request openFile received, kept so a test can check the title the dialog
    // was given.
    FileDialogRequest asked;

    // Every message text shown, in order; the captions test counts these to prove a refused file
    // produced exactly one report.
    QStringList told;

    // Records the text and answers Cancel whatever buttons, icon or title were passed.
    PromptAnswer message(const QString& text, PromptButtons, PromptIcon, const QString&) override
    {
        told.append(text);
        return PromptAnswer::Cancel;
    }
    FileDialogResult openFile(const FileDialogRequest& request) override
    {
        asked = request;
        return {answer, 0};
    }
    // The other dialogs answer empty or false, so any command that reaches them sees nothing
    // chosen.
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    QString BrowseForFolder(const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

class ShellCommandsTest : public ::testing::Test {
protected:
    // Both settings files live inside the temporary directory, so the placement saved on Exit is
    // written there and removed with it.
    ShellCommandsTest()
        : settings(dir.filePath(QStringLiteral("Kalvio.conf")), dir.filePath(QStringLiteral("machine.conf")))
        , templates(project, prompter, QStringLiteral(KALVIO_BINARY_DIR "/bin"))
        , window(project, settings, QStringLiteral(KALVIO_BINARY_DIR "/bin"), actions, templates)
        , commands(project, settings, prompter, QStringLiteral(KALVIO_BINARY_DIR "/bin"), parts())
    {
        // Binding after every member is built means a triggered action finds the window, prompter
        // and project already in place.
        commands.bind(actions);
    }

    // Called from the initializer list before commands exists; it only takes the addresses of
    // window and versions, which are declared earlier and already constructed.
    ShellCommands::Parts parts()
    {
        ShellCommands::Parts p;
        p.window = &window;
        p.versions = &versions;
        return p;
    }

    // Declaration order is construction order: dir must precede settings, and versions and window
    // must precede commands, whose constructor receives their addresses through parts().
    QTemporaryDir dir;
    SettingsStore settings;
    Project project;
    OneAnswerPrompter prompter;
    ComponentVersionProbe versions;
    TemplateLibrary templates;
    MainActions actions;
    MainWindow window;
    ShellCommands commands;
};

} // namespace

TEST_F(ShellCommandsTest, ExitAnsweredCancelKeepsTheWindowOpen)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    int asked = 0;
    bool allow = false;
    // The guard runs on each close attempt and its return decides whether the close goes ahead;
    // the counter proves it is asked once per Exit.
    window.setCloseGuard([&] {
        ++asked;
        return allow;
    });
    window.actions().action(QStringLiteral("mnuExit"))->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(window.isVisible());

    // Answered otherwise the window closes and keeps its placement; its other windows close too.
    commands.help(QStringLiteral("/introduction.htm"));
    // The help window is opened before the second Exit so the test can show it closes along with
    // the main window.
    ASSERT_TRUE(commands.helpWindow()->isVisible());
    allow = true;
    window.actions().action(QStringLiteral("mnuExit"))->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(window.isVisible());
    // A non-empty Width setting shows the window saved its placement while closing.
    EXPECT_FALSE(settings.setting(QStringLiteral("Width")).isEmpty());
    EXPECT_FALSE(commands.helpWindow()->isVisible());
}

TEST_F(ShellCommandsTest, HelpOpensEachTopicPageOfTheSharesFolder)
{
    // Each case pairs an action name with the topic it must open and a heading the page must
    // contain, so a wrong page fails even if the topic string matches.
    struct Case {
        const char* command;
        QString topic;
        const char* heading;
    };
    const Case cases[] = {
        {"mnuHelpContents", QStringLiteral("/introduction.htm"), "Getting started with Kalvio"},
        {"imgHelp", QStringLiteral("/SynchonizeSlidetovideo.htm"), "Synchronizing slides to video"},
        {"ImgVideoURLHelp", QStringLiteral("/publish.htm"), "Publishing a presentation"},
    };
    for (const Case& c : cases) {
        actions.action(QString::fromLatin1(c.command))->trigger();
        HelpWindow* help = commands.helpWindow();
        ASSERT_NE(help, nullptr);
        EXPECT_TRUE(help->isVisible());
        EXPECT_EQ(help->currentTopic(), c.topic) << c.command;
        EXPECT_TRUE(help->browser()->toPlainText().contains(QString::fromLatin1(c.heading))) << c.heading;
    }
    // One window serves every entry.
    HelpWindow* first = commands.helpWindow();
    commands.help(QStringLiteral("/introduction.htm"));
    // A second call must return the same window, not build another.
    EXPECT_EQ(commands.helpWindow(), first);

    // A link inside a page opens the page it names.
    QTextBrowser* browser = first->browser();
    // The link is relative with no slash; the window turns it into the topic "/publish.htm".
    emit browser->anchorClicked(QUrl(QStringLiteral("publish.htm")));
    EXPECT_EQ(first->currentTopic(), QStringLiteral("/publish.htm"));
}

TEST_F(ShellCommandsTest, HelpForAMissingPageSaysSo)
{
    // Rooted at the empty temporary directory, the window finds no page, so the browser must show
    // the topic path and the word "missing" instead of staying blank.
    HelpWindow help(dir.path());
    help.showTopic(QStringLiteral("/introduction.htm"));
    EXPECT_TRUE(help.browser()->toPlainText().contains(QStringLiteral("/introduction.htm")));
    EXPECT_TRUE(help.browser()->toPlainText().contains(QStringLiteral("missing")));
}

TEST_F(ShellCommandsTest, AboutShowsNameVersionAndTheComponentsFound)
{
    window.show();
    actions.action(QStringLiteral("mnuAbout"))->trigger();
    AboutWindow* about = commands.aboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    // The about window must be non-modal, so the main window stays usable while it is open.
    EXPECT_FALSE(about->isModal());
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(), QStringLiteral("Version 2.6.5"));

    // Some lines appear straight after the click; the office-suite line arrives later, and the
    // button re-enabling marks that the last answer is in.
    about->systemInfoButton()->click();
    const QString text = about->systemInfoText()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("Qt")) && text.contains(QString::fromLatin1(qVersion()))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("libmpv"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("libcurl"))) << text.toStdString();
    // LibreOffice answers after it has started; the line then names it or says it was not found.
    EXPECT_TRUE(QTest::qWaitFor([&] { return about->systemInfoButton()->isEnabled(); }, 60000));
    const QString done = about->systemInfoText()->toPlainText();
    EXPECT_FALSE(done.contains(QStringLiteral("looking"))) << done.toStdString();
    EXPECT_TRUE(done.contains(QStringLiteral("LibreOffice"))) << done.toStdString();
}

TEST_F(ShellCommandsTest, CaptionsBrowseTakesAReadableFileAndRefusesABadOneWithItsLine)
{
    // This local directory shadows the fixture's; the caption files are kept apart from the
    // settings files.
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("talk.srt"));
    const QString bad = dir.filePath(QStringLiteral("bad.srt"));
    for (const auto& [path, bytes] : {std::pair{good, QByteArray("1\n00:00:01,000 --> 00:00:02,000\nHi\n")},
                                      std::pair{bad, QByteArray("1\n00:00:01,000 --> 00:00:02,000\nHi\n\nnot a time\n")}}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    prompter.answer = good;
    actions.action(QStringLiteral("cmdCaptionsBrowse"))->trigger();
    EXPECT_EQ(project.infoBoxes.values().strCaptionsPath, good);
    EXPECT_TRUE(project.blnModified());
    EXPECT_TRUE(prompter.told.isEmpty());

    // Clearing the flag lets the second pass show that a refused file leaves both the stored path
    // and the flag untouched.
    project.setModified(false);
    prompter.answer = bad;
    commands.browseCaptions();
    ASSERT_EQ(prompter.told.size(), 1);
    EXPECT_TRUE(prompter.told.at(0).contains(QStringLiteral("line 5"))) << prompter.told.at(0).toStdString();
    EXPECT_EQ(project.infoBoxes.values().strCaptionsPath, good);
    EXPECT_FALSE(project.blnModified());
}

TEST_F(ShellCommandsTest, LogoBrowseFillsTheLogoBoxAndCancelEmptiesIt)
{
    prompter.answer = QStringLiteral("/pictures/logo.png");
    actions.action(QStringLiteral("cmdLogoBrowse"))->trigger();
    EXPECT_EQ(prompter.asked.title, QStringLiteral("Select your Banner Image"));
    EXPECT_EQ(project.infoBoxes.values().strLogoPath, QStringLiteral("/pictures/logo.png"));
    EXPECT_TRUE(project.blnModified());

    project.setModified(false);
    // An empty answer clears the logo path and still marks the project modified, unlike the
    // refused captions file.
    prompter.answer.clear();
    commands.browseLogo();
    EXPECT_EQ(project.infoBoxes.values().strLogoPath, QString());
    EXPECT_TRUE(project.blnModified());
}
