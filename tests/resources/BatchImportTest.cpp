/*
 * Tests BatchImportForm, which takes the folder typed in txtFilePath and adds each supported file
 * in it to the Project as a slide item, with a slide-list row and a resource-tree node under a
 * folder for its kind. Each test gets a fresh temporary folder, a project whose resource tree is
 * built in SetUp, and a scripted prompter that answers messages and folder prompts from queues.
 * cmdOK_Click returns true when the dialog would close and false when it stays after a message.
 * entries() flattens every item into a sorted string, so results compare independently of
 * file-system order.
 */
#include "model/Project.h"
#include "resources/BatchImport.h"
#include "support/ScriptedPrompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

class BatchImportTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    Project project;
    test::ScriptedPrompter prompter;
    // Declared after project and prompter because members are initialized in declaration order and
    // the form is built from both.
    BatchImportForm form{project, prompter};

    // The kind folders such as "CImage", "CHtm" and "CFlash" must exist before any import looks
    // them up.
    void SetUp() override { project.resourceTree.BuildResourceTree(); }
    // Creates an empty file; the temporary QFile closes it at the end of the statement.
    void touch(const QString& name) { QFile(dir.filePath(name)).open(QIODevice::WriteOnly); }
    // "topic|file|kind|row|key|tree parent" for every item.
    QStringList entries() const
    {
        QStringList out;
        for (const auto& item : project.colSlideSyn) {
            const ResourceTreeNode* node = project.resourceTree.node(item->strTKey);
            out << QStringLiteral("%1|%2|%3|%4|%5|%6")
                       .arg(item->strSynTopic, QFileInfo(item->strSynFile).fileName())
                       .arg(item->intPPTNum)
                       .arg(item->intListNum)
                       .arg(item->strTKey, node && node->parent() ? node->parent()->text() : QString());
        }
        out.sort();
        return out;
    }
};

// Of the seven files and one folder, five are added: "photo.jpeg" and "d.txt" are skipped, as is
// the folder "e.gif", while "mygif" with no dot is taken as an image. So the kind is read from the
// end of the name, not from a dotted extension.
TEST_F(BatchImportTest, AddsImagesPagesAndFlashAndSkipsTheRest)
{
    for (const char* name : {"a.jpg", "b.html", "c.swf", "d.txt", "report.final.htm", "photo.jpeg", "mygif"})
        touch(QString::fromLatin1(name));
    QDir(dir.path()).mkdir(QStringLiteral("e.gif"));
    form.txtFilePath = dir.path();
    ASSERT_TRUE(form.cmdOK_Click());
    EXPECT_EQ(form.added(), 5);
    // Rows and keys follow the file system's order, so only the set is compared; each row and key is
    // checked for being in range below.
    QStringList shape;
    for (const auto& item : project.colSlideSyn) {
        shape << QStringLiteral("%1|%2|%3").arg(item->strSynTopic, QFileInfo(item->strSynFile).fileName()).arg(item->intPPTNum);
        // Each item's list row shows its topic, its time starts at -1, and its file is the folder
        // path plus '/' plus the name.
        EXPECT_EQ(project.slideList.rowText(item->intListNum), item->strSynTopic);
        EXPECT_EQ(item->lngSynTime, -1);
        EXPECT_EQ(item->strSynFile, dir.path() + QLatin1Char('/') + QFileInfo(item->strSynFile).fileName());
        const ResourceTreeNode* node = project.resourceTree.node(item->strTKey);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->text(), QFileInfo(item->strSynFile).fileName());
    }
    shape.sort();
    // Kinds: -1 image, -2 page, -5 flash; "report.final.htm" gets the topic "report", cut at the
    // first dot.
    EXPECT_EQ(shape, (QStringList{"a|a.jpg|-1", "b|b.html|-2", "c|c.swf|-5", "mygif|mygif|-1", "report|report.final.htm|-2"}));
    // CImage holds a.jpg and mygif, CHtm holds b.html and report.final.htm, CFlash holds c.swf.
    EXPECT_EQ(project.resourceTree.node(QStringLiteral("CImage"))->rowCount(), 2);
    EXPECT_EQ(project.resourceTree.node(QStringLiteral("CHtm"))->rowCount(), 2);
    EXPECT_EQ(project.resourceTree.node(QStringLiteral("CFlash"))->rowCount(), 1);
    EXPECT_TRUE(project.blnModified());
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// A trailing slash on the folder is accepted, and a second import adds the same file again with
// row 1 and key "Tvw2" rather than skipping it.
TEST_F(BatchImportTest, TwiceAddsEveryFileTwiceWithNewKeys)
{
    touch(QStringLiteral("a.png"));
    form.txtFilePath = dir.path() + QLatin1Char('/');
    ASSERT_TRUE(form.cmdOK_Click());
    ASSERT_TRUE(form.cmdOK_Click());
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("a|a.png|-1|0|Tvw1|Image"), QStringLiteral("a|a.png|-1|1|Tvw2|Image")}));
}

// An existing empty folder still counts as success: the dialog closes, nothing is added and the
// project stays unmodified.
TEST_F(BatchImportTest, EmptyFolderAddsNothingAndCloses)
{
    form.txtFilePath = dir.path();
    EXPECT_TRUE(form.cmdOK_Click());
    EXPECT_EQ(project.colSlideSyn.Count(), 0);
    EXPECT_FALSE(project.blnModified());
}

// A missing folder and empty text each show the missing-folder message once and keep the dialog
// open; one Ok answer is queued per message.
TEST_F(BatchImportTest, MissingOrEmptyFolderIsToldAndTheDialogStays)
{
    for (const QString& text : {dir.filePath(QStringLiteral("nowhere")), QString()}) {
        form.txtFilePath = text;
        prompter.answers.push_back(PromptAnswer::Ok);
        EXPECT_FALSE(form.cmdOK_Click()) << text.toStdString();
    }
    EXPECT_EQ(prompter.messages, (QStringList{BatchImportForm::missingFolderMessage(), BatchImportForm::missingFolderMessage()}));
    EXPECT_EQ(project.colSlideSyn.Count(), 0);
}

// Whatever the folder prompt returns replaces the text, so a cancelled prompt (an empty answer)
// clears it.
TEST_F(BatchImportTest, BrowseReplacesTheFolderTextEvenWhenCancelled)
{
    form.txtFilePath = QStringLiteral("/old");
    prompter.folderAnswers.push_back(dir.path());
    form.cmdBrowse_Click();
    EXPECT_EQ(form.txtFilePath, dir.path());
    prompter.folderAnswers.push_back(QString());
    form.cmdBrowse_Click();
    EXPECT_TRUE(form.txtFilePath.isEmpty());
    EXPECT_EQ(prompter.folderPrompts, (QStringList{"Please select a Directory.", "Please select a Directory."}));
}

} // namespace
