/*
 * Unit tests of the project model: the one-based slide collection and its lookups, and
 * modification tracking in the presentation boxes. They also cover what ResetProject clears and
 * keeps, node-key numbering and captions, the fixed resource tree and its Qt item-model behaviour,
 * and the time-sorted sync list. RecordingPlayer and RecordingSlideView subclass the player and
 * slide view to capture the files and pictures ResetProject sends them, so the reset test can
 * check those afterwards.
 */
#include "model/Project.h"
#include "projectfile/ProjectReset.h"
#include "model/TimeValues.h"
#include "resources/SlideView.h"
#include "timeline/MediaPlayer.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "support/TempEnv.h"

using namespace kalvio;

namespace {

// Builds a slide entry. The defaults give a time of -1, which counts as not synchronized, and a
// list number of -2.
clsSlideSyn item(qint16 kind, const QString& topic, qint32 time = -1, qint16 listNum = -2)
{
    clsSlideSyn s;
    s.intPPTNum = kind;
    s.strSynTopic = topic;
    s.lngSynTime = time;
    s.intListNum = listNum;
    return s;
}

// Records each file handed to the player instead of loading it.
struct RecordingPlayer : MediaPlayer {
    QStringList files;
    void SetMPFile(const QString& path) override { files.append(path); }
};

// Counts blanking calls and records shown pictures so the reset test can check both.
struct RecordingSlideView : SlideView {
    int blanks = 0;
    QStringList pictures;
    void blankPageViewer() override { ++blanks; }
    void showPicture(const QString& path) override { pictures.append(path); }
};

} // namespace

TEST(SlideSynCollection, IsOneBasedAndFirstMatchWins)
{
    SlideSynCollection c;
    // Positions are one-based: an empty collection has no item 1, and both 0 and one past the
    // count give null.
    EXPECT_EQ(c.Item(1), nullptr);
    clsSlideSyn* a = c.Add(item(KindImage, QStringLiteral("A"), 5000, 0));
    clsSlideSyn* b = c.Add(item(KindHtml, QStringLiteral("B"), 5000, 1));
    // Its kind field holds 12, which is what findSlideById matches below.
    clsSlideSyn* d = c.Add(item(12, QStringLiteral("A"), -1, 2));
    a->strTKey = QStringLiteral("Tvw1");
    b->intImageIndex = 3;

    EXPECT_EQ(c.Count(), 3);
    EXPECT_EQ(c.Item(1), a);
    EXPECT_EQ(c.Item(3), d);
    EXPECT_EQ(c.Item(0), nullptr);
    EXPECT_EQ(c.Item(4), nullptr);

    EXPECT_EQ(c.findBySynTime(5000), a);  // two items share the time: the first in collection order
    EXPECT_EQ(c.findByTopic(QStringLiteral("A")), a);
    EXPECT_EQ(c.findByListNum(2), d);
    EXPECT_EQ(c.findByTKey(QStringLiteral("Tvw1")), a);
    EXPECT_EQ(c.findByImageIndex(3), b);
    EXPECT_EQ(c.findSlideById(12), d);
    EXPECT_EQ(c.findBySynTime(ParseTime(QStringLiteral("00:00:05.000")).ms), a);
    EXPECT_EQ(c.findByTKey(QStringLiteral("Tvw9")), nullptr);

    EXPECT_TRUE(c.Remove(1));
    // After item 1 is removed only two remain, so position 3 no longer exists.
    EXPECT_FALSE(c.Remove(3));
    EXPECT_EQ(c.findBySynTime(5000), b);
    // d has shifted from position 3 to 2.
    EXPECT_EQ(c.positionOf(d), 2);
    EXPECT_EQ(d->strSynTopic, QStringLiteral("A")); // addresses stay valid after a removal before them
}

TEST(ProjectModel, SynchronizedMeansTimeZeroOrMore)
{
    // Time 0 is already synchronized; only negative times, like the -1 default, are not.
    EXPECT_TRUE(item(KindImage, QStringLiteral("x"), 0).isSynchronized());
    EXPECT_FALSE(item(KindImage, QStringLiteral("x"), -1).isSynchronized());
}

TEST(ProjectModel, TypingInAPresentationBoxMarksTheProjectModified)
{
    using Field = QString udtPresenterInfo::*;
    // Runs the same checks for each of the four text fields through pointers to members, each on a
    // fresh project.
    for (Field field : {&udtPresenterInfo::strTitle, &udtPresenterInfo::strPresenter, &udtPresenterInfo::strLogoPath,
                        &udtPresenterInfo::strIntro}) {
        Project p;
        // Values set by the program (a loaded project) are no edit.
        p.infoBoxes.setValues({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"), QString()});
        EXPECT_FALSE(p.blnModified());
        // Typing the text a box already holds changes nothing.
        p.infoBoxes.typeInto(field, p.infoBoxes.values().*field);
        EXPECT_FALSE(p.blnModified());
        // Text with a non-breaking space must be stored unchanged.
        p.infoBoxes.typeInto(field, QStringLiteral("typed\u00A0text"));
        EXPECT_TRUE(p.blnModified());
        EXPECT_EQ(p.infoBoxes.values().*field, QStringLiteral("typed\u00A0text"));
    }
}

TEST(ProjectModel, ResetEmptiesEveryViewAndKeepsWhatItMust)
{
    QTemporaryDir programDir;
    // A logo file in the program directory's shares folder; the reset shows it in the slide view.
    ASSERT_TRUE(test::writeTextFile(programDir.filePath(QStringLiteral("shares/pptlogo.jpg")), "jpg"));

    Project p;
    p.strCurTemplate = QStringLiteral("/lib/default");
    p.udtProjectPaths_.strTemplateDir = QStringLiteral("/lib/default");
    p.strSavePptAs = QStringLiteral("png");
    p.blnWindowsMedia = false;
    // Fills every view with three entries, so the reset has something to empty in each.
    for (int i = 0; i < 3; ++i) {
        clsSlideSyn s = item(KindImage, QStringLiteral("img%1").arg(i), 1000 * i, static_cast<qint16>(i));
        s.strTKey = p.nextNodeKey();
        p.colSlideSyn.Add(s);
        p.slideList.appendRow(s.strSynTopic);
        p.syncList.addRow({s.strSynTopic, FormatMs(s.lngSynTime), s.strSynTopic});
        p.resourceTree.addEntry(QStringLiteral("CImage"), s.strTKey, s.strSynTopic);
        p.markers.load(i + 1);
    }
    p.strMediaFile = QStringLiteral("/m/talk.mp4");
    p.strProjectFile = QStringLiteral("/p/talk.nct");
    p.setCaption(Project::captionFor(p.strProjectFile));
    p.infoBoxes.setTitle(QStringLiteral("My talk"));
    p.publishPanel.optWebFTP_Click();
    auto panel = p.publishPanel.values();
    panel.strWebSite = QStringLiteral("ftp.example.org");
    panel.strMediaPort = QStringLiteral("2121");
    panel.chkWebAnonymous = false;
    panel.txtStartTime = QStringLiteral("7");
    p.publishPanel.setValues(panel);
    p.udtWebPublish_.strServer = QStringLiteral("ftp.example.org");
    p.udtWebPublish_.blnFTP = true;
    p.setModified(true);

    RecordingPlayer player;
    RecordingSlideView view;
    // The context carries the player, the slide view and the program directory that the reset
    // takes its pictures from.
    ResetProject(p, {&player, &view, programDir.path()});

    EXPECT_EQ(p.colSlideSyn.Count(), 0);
    EXPECT_EQ(p.slideList.count(), 0);
    EXPECT_EQ(p.syncList.count(), 0);
    // Markers end with no loaded entries, yet index 0 still reports loaded.
    EXPECT_EQ(p.markers.loadedCount(), 0);
    EXPECT_TRUE(p.markers.isLoaded(0));
    EXPECT_EQ(p.resourceTree.entryCount(), 0);
    // The resource tree keeps its seven fixed nodes; only the entries go.
    EXPECT_EQ(p.resourceTree.nodesInOrder().size(), 7);

    EXPECT_EQ(p.infoBoxes.values(), udtPresenterInfo{});
    EXPECT_EQ(p.udtPresenterInfo_, udtPresenterInfo{});
    EXPECT_EQ(p.udtWebPublish_, udtPublish{});
    EXPECT_EQ(p.udtMediaPublish_, udtPublish{});

    const PublishPanelValues& v = p.publishPanel.values();
    EXPECT_FALSE(v.optWebFTP);
    EXPECT_TRUE(v.webSaveFrameVisible);
    EXPECT_FALSE(v.webFtpFrameVisible);
    EXPECT_FALSE(v.chkVideoToAnothor);
    EXPECT_EQ(v.strWebUrl, QStringLiteral("index.htm"));
    EXPECT_EQ(v.strWebSite, QString());
    EXPECT_EQ(v.strWebPort, QString());   // both port boxes are emptied
    EXPECT_EQ(v.strMediaPort, QString());
    EXPECT_FALSE(v.chkWebAnonymous);      // kept
    EXPECT_EQ(v.txtStartTime, QStringLiteral("7"));

    EXPECT_EQ(view.blanks, 1);
    EXPECT_EQ(view.pictures, QStringList{programDir.filePath(QStringLiteral("shares/pptlogo.jpg"))});
    // The background path is built by joining the directory and shares/bg.jpg, even though no such
    // file was written, unlike the logo.
    EXPECT_EQ(player.files, QStringList{programDir.path() + QStringLiteral("/shares/bg.jpg")});

    EXPECT_EQ(p.strMediaFile, QString());
    // The project falls back to the name Untitled.nct, the caption follows it, and the reset
    // leaves the project unmodified.
    EXPECT_EQ(p.strProjectFile, QStringLiteral("Untitled.nct"));
    EXPECT_EQ(p.caption(), QStringLiteral("Untitled-Kalvio"));
    EXPECT_FALSE(p.blnModified());

    // The template, picture format and player choice survive the reset.
    EXPECT_EQ(p.strCurTemplate, QStringLiteral("/lib/default"));
    EXPECT_EQ(p.strSavePptAs, QStringLiteral("png"));
    EXPECT_FALSE(p.blnWindowsMedia);
}

TEST(ProjectModel, NodeKeysContinueAcrossReset)
{
    Project p;
    for (int i = 0; i < 3; ++i)
        p.nextNodeKey();
    // An empty context: no player, no view, no program directory.
    ResetProject(p, {});
    // Three keys were taken, Tvw1 to Tvw3. The counter survives the reset, so the next key is
    // Tvw4.
    EXPECT_EQ(p.nextNodeKey(), QStringLiteral("Tvw4"));
}

TEST(ProjectModel, CaptionFollowsTheFileName)
{
    EXPECT_EQ(Project::captionFor(QStringLiteral("Untitled.nct")), QStringLiteral("Untitled-Kalvio"));
    // Only the file name part is used, followed by -Kalvio.
    EXPECT_EQ(Project::captionFor(QStringLiteral("/home/a/talk.nct")), QStringLiteral("talk.nct-Kalvio"));
}

TEST(ResourceTree, FixedNodesAndEntries)
{
    ResourceTreeModel tree;
    tree.BuildResourceTree();
    ASSERT_NE(tree.addEntry(QStringLiteral("CUrl"), QStringLiteral("Tvw1"), QStringLiteral("http://a/b/c")), nullptr);
    // Adding directly under the root key R gives null.
    EXPECT_EQ(tree.addEntry(QStringLiteral("R"), QStringLiteral("Tvw2"), QStringLiteral("x")), nullptr);
    // Each row gives key, text, icon number and parent key in tree order. The URL entry takes its
    // category's icon number, 7.
    const QVector<TreeNodeInfo> expected = {
        {"R", "Media", 1, ""},        {"CVideo", "Video", 2, "R"}, {"CPpt", "PPT", 3, "R"},
        {"CImage", "Image", 4, "R"},  {"CHtm", "Html", 5, "R"},    {"CFlash", "Flash", 6, "R"},
        {"CUrl", "URL", 7, "R"},      {"Tvw1", "http://a/b/c", 7, "CUrl"},
    };
    EXPECT_EQ(tree.nodesInOrder(), expected);
    EXPECT_TRUE(tree.removeNode(QStringLiteral("Tvw1")));
    EXPECT_EQ(tree.node(QStringLiteral("Tvw1")), nullptr);
    EXPECT_EQ(tree.entryCount(), 0);
    EXPECT_EQ(ResourceTreeModel::categoryKeyOf(KindFlash), QStringLiteral("CFlash"));
}

// The views see the tree through the item-model contract: Qt's model tester watches every change
// (indexes, parents, row counts, the signals around inserts, removals and resets), and what a view
// reads is what the nodes hold.
TEST(ResourceTree, KeepsTheItemModelContractThroughEveryChange)
{
    // Static because the handler must be a lambda without captures to convert to a
    // QtMessageHandler.
    static QStringList complaints;
    complaints.clear();
    // Collects every warning, including those the model tester emits in Warning mode, instead of
    // printing them.
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        complaints << m;
    });
    {
        ResourceTreeModel tree;
        QAbstractItemModelTester tester(&tree, QAbstractItemModelTester::FailureReportingMode::Warning);
        QSignalSpy changed(&tree, &QAbstractItemModel::dataChanged);
        tree.BuildResourceTree();
        ResourceTreeNode* a = tree.addEntry(QStringLiteral("CImage"), QStringLiteral("Tvw1"), QStringLiteral("a.png"));
        tree.addEntry(QStringLiteral("CImage"), QStringLiteral("Tvw2"), QStringLiteral("b.png"));
        tree.addEntry(QStringLiteral("CHtm"), QStringLiteral("Tvw3"), QStringLiteral("c.htm"));
        ASSERT_NE(a, nullptr);

        const QModelIndex root = tree.index(0, 0);
        EXPECT_EQ(root.data().toString(), QStringLiteral("Media"));
        // Row 2 under the root is the Image category, after Video and PPT.
        const QModelIndex images = tree.index(2, 0, root);
        EXPECT_EQ(images.data(ResourceTreeModel::KeyRole).toString(), QStringLiteral("CImage"));
        EXPECT_EQ(tree.rowCount(images), 2);
        EXPECT_EQ(tree.index(1, 0, images).data().toString(), QStringLiteral("b.png"));
        // An entry shows its category's icon number, 4 for images.
        EXPECT_EQ(tree.index(1, 0, images).data(ResourceTreeModel::IconNumberRole).toInt(), 4);
        EXPECT_EQ(tree.parent(tree.index(1, 0, images)), images);
        EXPECT_EQ(a->index(), tree.index(0, 0, images));
        EXPECT_EQ(a->parent()->data(ResourceTreeModel::KeyRole).toString(), QStringLiteral("CImage"));

        a->setText(QStringLiteral("renamed.png"));
        // One rename emits exactly one dataChanged, for the renamed entry's index.
        ASSERT_EQ(changed.size(), 1);
        EXPECT_EQ(changed.at(0).at(0).value<QModelIndex>(), a->index());
        EXPECT_EQ(tree.index(0, 0, images).data().toString(), QStringLiteral("renamed.png"));
        // The tooltip still shows the text the entry was added with.
        EXPECT_EQ(tree.index(0, 0, images).data(Qt::ToolTipRole).toString(), QStringLiteral("a.png"));

        EXPECT_TRUE(tree.removeNode(QStringLiteral("Tvw1")));
        EXPECT_EQ(tree.rowCount(images), 1);
        EXPECT_EQ(tree.index(0, 0, images).data().toString(), QStringLiteral("b.png"));
        // The remaining entry moves up to row 0.
        EXPECT_EQ(tree.node(QStringLiteral("Tvw2"))->row(), 0);
        // A category removed with its entries forgets their keys too.
        EXPECT_TRUE(tree.removeNode(QStringLiteral("CHtm")));
        EXPECT_EQ(tree.node(QStringLiteral("Tvw3")), nullptr);

        QSignalSpy reset(&tree, &QAbstractItemModel::modelReset);
        // A reset emits one modelReset and rebuilds the seven fixed nodes without entries.
        tree.ResetResourceTree();
        EXPECT_EQ(reset.size(), 1);
        EXPECT_EQ(tree.entryCount(), 0);
        EXPECT_EQ(tree.nodesInOrder().size(), 7);
        EXPECT_EQ(tree.node(QStringLiteral("Tvw2")), nullptr);
    }
    qInstallMessageHandler(before);
    // Any complaint from the model tester fails the test and is printed.
    EXPECT_TRUE(complaints.isEmpty()) << complaints.join(QLatin1Char('\n')).toStdString();
}

TEST(SyncListModel, StaysSortedByTimeText)
{
    SyncListModel m;
    // Rows stay sorted by their time text. b and c share 00:00:20.000 and keep their insertion
    // order.
    m.addRow({QStringLiteral("b"), FormatMs(20000), {}});
    m.addRow({QStringLiteral("a"), FormatMs(5000), {}});
    m.addRow({QStringLiteral("c"), FormatMs(20000), {}});
    m.addRow({QStringLiteral("z"), FormatMs(3600000), {}});
    QStringList order;
    for (const SyncRow& r : m.rows())
        order << r.contents;
    EXPECT_EQ(order, (QStringList{"a", "b", "c", "z"}));
    // Giving a the time 30000 re-sorts it after b and c (20000) and before z (3600000), so setRow
    // returns its new row, 2.
    EXPECT_EQ(m.setRow(0, {QStringLiteral("a"), FormatMs(30000), {}}), 2);
    EXPECT_EQ(m.row(2).contents, QStringLiteral("a"));
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Contents"));
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Time"));
}
