#include "model/TimeValues.h"
#include "support/TimelineFakes.h"
#include "timeline/ContentAddController.h"
#include "util/FileHelpers.h"

#include <QFile>
#include <cmath>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

const QString kBlankTime = QStringLiteral("__:__:__.___");

class ContentAdd : public ::testing::Test {
protected:
    TimelineRig rig;
    Project& project = rig.project;
    ContentAddController& dialog() { return rig.session->contentAdd; }

    // A file of that name in the test's folder (made once).
    QString file(const QString& name)
    {
        const QString path = rig.dir.filePath(name);
        QFile f(path);
        if (!f.exists()) {
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        return path;
    }
    // A content item in the slide list (and on the timeline when ms >= 0), as an earlier add left it.
    clsSlideSyn* content(const QString& topic, const QString& path, qint32 ms = -1, qint16 level = 1)
    {
        clsSlideSyn* item = rig.addContent(topic, KindCodeOf(ContentKindByTail(path)));
        item->strSynFile = path;
        item->nLevel = level;
        item->strTKey = project.nextNodeKey();
        project.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(item->intPPTNum), item->strTKey,
                                      FileNameOf(path));
        if (ms >= 0)
            rig.session->commands.SyncAtTime(*item, ms);
        rig.session->syncList.SortSyncList();
        return item;
    }
    QString parentKeyOf(const QString& key)
    {
        const ResourceTreeNode* node = project.resourceTree.node(key);
        return node && node->parent() ? node->parent()->data(ResourceTreeModel::KeyRole).toString() : QString();
    }
};

// Each refused OK: its message, its icon, the field that gets the focus, and nothing changed. The
// tests run in the order the dialog makes them, so a form with several faults shows the first.
TEST_F(ContentAdd, RefusedFieldsInOrder)
{
    struct Case {
        const char* topic;
        QString file;
        const char* time;
        QString message;
        PromptIcon icon;
        ContentField field;
    };
    const QString noFile = rig.dir.filePath(QStringLiteral("gone.jpg"));
    const QString hours = QStringLiteral("Hours should less then 48,Please Input again.");
    const Case cases[] = {
        {"", QString(), "", QStringLiteral("Please Input File Topic."), PromptIcon::Warning, ContentField::Topic},
        {"T", QString(), "", QStringLiteral("Please Import a File."), PromptIcon::Warning, ContentField::File},
        {"T", noFile, "48:00:00.000", QStringLiteral("File does not exist,Please import again."), PromptIcon::None,
         ContentField::File},
        {"T", rig.dir.filePath(QStringLiteral("gone.txt")), "", QStringLiteral("File does not exist,Please import again."),
         PromptIcon::None, ContentField::File},
        {"T", file(QStringLiteral("notes.txt")), "", ContentAddController::refusedTypeText(), PromptIcon::Warning,
         ContentField::File},
        {"T", file(QStringLiteral("photo.jpeg")), "", ContentAddController::refusedTypeText(), PromptIcon::Warning,
         ContentField::File},
        {"T", file(QStringLiteral("a.jpg")), "48:00:00.000", hours, PromptIcon::None, ContentField::Time},
        {"T", file(QStringLiteral("a.jpg")), "48:60:60.000", hours, PromptIcon::None, ContentField::Time},
        {"T", file(QStringLiteral("a.jpg")), "00:60:00.000", QStringLiteral("Minutes should less then 60,Please Input again."),
         PromptIcon::None, ContentField::Time},
        {"T", file(QStringLiteral("a.jpg")), "00:00:60.000", QStringLiteral("Seconds should less then 60,Please Input again."),
         PromptIcon::None, ContentField::Time},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " / " + c.time);
        rig.prompter.messages.clear();
        rig.prompter.icons.clear();
        dialog().open({ContentAddImage, -1, QString()});
        EXPECT_EQ(dialog().ok({QString::fromLatin1(c.topic), c.file, QString::fromLatin1(c.time)}), c.field);
        EXPECT_EQ(rig.prompter.messages, QStringList{c.message});
        EXPECT_EQ(rig.prompter.icons, QList<PromptIcon>{c.icon});
    }
    EXPECT_EQ(project.colSlideSyn.Count(), 0);
    EXPECT_EQ(project.slideList.count(), 0);
    EXPECT_EQ(project.resourceTree.entryCount(), 0);
    EXPECT_EQ(project.lngNodeKey, 0);
    EXPECT_FALSE(project.blnModified());
}

// The kind table: the address test first, then the last three characters in any case. A time of
// at least 1 ms synchronizes the new item at once; none (or 0) leaves it off the timeline.
TEST_F(ContentAdd, NewItemsByKindAndTime)
{
    struct Case {
        qint16 mode;
        QString file;
        const char* time;
        qint16 kind;
        const char* category;
        int icon;
        QString caption;
        qint32 synTime;
    };
    const Case cases[] = {
        {ContentAddImage, file(QStringLiteral("a.jpg")), "__:__:__.___", KindImage, "CImage", 4, "a.jpg", -1},
        {ContentAddImage, file(QStringLiteral("b.GIF")), "00:00:00.000", KindImage, "CImage", 4, "b.GIF", -1},
        {ContentAddImage, file(QStringLiteral("c.png")), "01:02:03.456", KindImage, "CImage", 4, "c.png", 3723456},
        {ContentAddImage, file(QStringLiteral("d.jpg")), "47:59:59.999", KindImage, "CImage", 4, "d.jpg", 172799999},
        {ContentAddHtml, file(QStringLiteral("page.html")), "00:00:00.001", KindHtml, "CHtm", 5, "page.html", 1},
        {ContentAddHtml, file(QStringLiteral("page.htm")), "", KindHtml, "CHtm", 5, "page.htm", -1},
        {ContentAddFlash, file(QStringLiteral("anim.swf")), "00:01:00.000", KindFlash, "CFlash", 6, "anim.swf", 60000},
        {ContentAddUrl, QStringLiteral("HTTP://Example.com/talk/a.jpeg"), "", KindUrl, "CUrl", 7,
         QStringLiteral("HTTP://Example.com/talk/a.jpeg"), -1},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        project.setModified(false);
        const int markers = project.markers.size();
        dialog().open({c.mode, -1, c.file});
        const QString topic = QStringLiteral("Topic %1").arg(row);
        ASSERT_EQ(dialog().ok({topic, c.file, QString::fromLatin1(c.time)}), ContentField::None);
        const clsSlideSyn* item = project.colSlideSyn.Item(project.colSlideSyn.Count());
        ASSERT_EQ(project.colSlideSyn.Count(), row + 1);
        EXPECT_EQ(item->intPPTNum, c.kind);
        EXPECT_EQ(item->strSynTopic, topic);
        EXPECT_EQ(item->strSynFile, c.file);
        EXPECT_EQ(item->nLevel, 1);
        EXPECT_EQ(item->intListNum, row);
        EXPECT_EQ(project.slideList.rowText(row), topic);
        EXPECT_EQ(item->strTKey, QStringLiteral("Tvw%1").arg(row + 1));
        EXPECT_EQ(parentKeyOf(item->strTKey), QString::fromLatin1(c.category));
        EXPECT_EQ(project.resourceTree.node(item->strTKey)->text(), c.caption);
        EXPECT_EQ(project.resourceTree.node(item->strTKey)->data(ResourceTreeModel::IconNumberRole).toInt(), c.icon);
        EXPECT_EQ(item->lngSynTime, c.synTime);
        EXPECT_EQ(item->blnSyn, c.synTime >= 1);
        if (c.synTime >= 1) {
            const int entry = rig.session->syncList.rowOfItem(*item);
            ASSERT_GE(entry, 0);
            EXPECT_EQ(project.syncList.row(entry), (SyncRow{topic, FormatMs(c.synTime), topic}));
            EXPECT_EQ(project.markers.size(), markers + 1);
            EXPECT_TRUE(project.markers.at(item->intImageIndex).visible);
            EXPECT_EQ(project.markers.at(item->intImageIndex).toolTip, topic);
        } else {
            EXPECT_EQ(project.markers.size(), markers);
        }
        EXPECT_TRUE(project.blnModified());
        ++row;
    }
    EXPECT_TRUE(rig.prompter.messages.isEmpty());
    EXPECT_EQ(rig.times(), (QStringList{"00:00:00.001", "00:01:00.000", "01:02:03.456", "47:59:59.999"}));
}

// OK in the two edit modes: opened on the selected slide-list row (1) or synchronization entry (3)
// of a level-3 item, the fields show the item (the topic without the list's eight spaces); OK moves
// its entry and marker and rebuilds caption and tooltips from the new topic, keeping the level.
TEST_F(ContentAdd, EditModesMoveAndRetitleTheItem)
{
    for (const qint16 mode : {ContentEditSlide, ContentEditSync}) {
        SCOPED_TRACE(mode);
        TimelineRig fresh; // a clean project for each mode; the files stay in rig.dir
        Project& p = fresh.project;
        auto add = [&](const char* topic, const QString& path, qint32 ms, qint16 level) {
            clsSlideSyn* item = fresh.addContent(QString::fromLatin1(topic), KindImage);
            item->strSynFile = path;
            item->nLevel = level;
            fresh.session->commands.SyncAtTime(*item, ms);
            return item;
        };
        add("Intro", file(QStringLiteral("a.jpg")), 1000, 1);
        add("Part", file(QStringLiteral("a.jpg")), 2000, 2);
        clsSlideSyn* detail = add("Detail", file(QStringLiteral("d.jpg")), 5000, 3);
        fresh.session->syncList.SortSyncList();
        const int markers = p.markers.size();
        ASSERT_EQ(fresh.contents(), (QStringList{"Intro", "    Part", "        Detail"}));
        p.slideList.setCurrentRow(2);
        p.syncList.setCurrentRow(2);

        ContentAddController& edit = fresh.session->contentAdd;
        const ContentForm shown = edit.open({mode, -1, QString()});
        EXPECT_EQ(shown, (ContentForm{"Detail", file(QStringLiteral("d.jpg")), "00:00:05.000", true}));
        ASSERT_EQ(edit.ok({QStringLiteral("Closing words"), file(QStringLiteral("e.png")), QStringLiteral("00:00:01.500")}),
                  ContentField::None);

        EXPECT_EQ(detail->strSynTopic, QStringLiteral("Closing words"));
        EXPECT_EQ(detail->strSynFile, file(QStringLiteral("e.png")));
        EXPECT_EQ(detail->lngSynTime, 1500);
        EXPECT_EQ(p.slideList.rowText(2), QStringLiteral("Closing words"));
        EXPECT_EQ(fresh.times(), (QStringList{"00:00:01.000", "00:00:01.500", "00:00:02.000"}));
        EXPECT_EQ(p.syncList.row(1), (SyncRow{"        Closing words", "00:00:01.500", "Closing words"}));
        EXPECT_EQ(p.markers.size(), markers);
        EXPECT_EQ(p.markers.at(detail->intImageIndex).toolTip, QStringLiteral("Closing words"));
        EXPECT_EQ(p.markers.at(detail->intImageIndex).left, fresh.session->timeline.markerLeftFor(1500));
        EXPECT_TRUE(p.blnModified());
        EXPECT_TRUE(fresh.prompter.messages.isEmpty());
    }
}

// Time 0 in mode 1 keeps the item's time and synchronization while topic and file change; an
// item synchronized at 0 ms opens with an empty time box and stays at 0.
TEST_F(ContentAdd, EditWithTimeZeroKeepsTheTime)
{
    clsSlideSyn* atFive = content(QStringLiteral("Five"), file(QStringLiteral("a.jpg")), 5000);
    clsSlideSyn* atZero = content(QStringLiteral("Zero"), file(QStringLiteral("b.gif")), 0);
    clsSlideSyn* off = content(QStringLiteral("Off"), file(QStringLiteral("c.png")));
    const int markers = project.markers.size();

    EXPECT_EQ(dialog().open({ContentEditSlide, 0, QString()}).time, QStringLiteral("00:00:05.000"));
    ASSERT_EQ(dialog().ok({QStringLiteral("Five B"), file(QStringLiteral("e.png")), QStringLiteral("00:00:00.000")}),
              ContentField::None);
    EXPECT_EQ(atFive->lngSynTime, 5000);
    EXPECT_TRUE(atFive->blnSyn);
    EXPECT_EQ(atFive->strSynTopic, QStringLiteral("Five B"));
    EXPECT_EQ(atFive->strSynFile, file(QStringLiteral("e.png")));
    EXPECT_EQ(project.slideList.rowText(0), QStringLiteral("Five B"));
    // The entry and marker name the item by its new topic.
    EXPECT_EQ(project.syncList.row(rig.session->syncList.rowOfItem(*atFive)).contents, QStringLiteral("Five B"));
    EXPECT_EQ(project.markers.at(atFive->intImageIndex).toolTip, QStringLiteral("Five B"));

    EXPECT_EQ(dialog().open({ContentEditSlide, 1, QString()}).time, QString());
    ASSERT_EQ(dialog().ok({QStringLiteral("Zero"), atZero->strSynFile, kBlankTime}), ContentField::None);
    EXPECT_EQ(atZero->lngSynTime, 0);
    EXPECT_TRUE(atZero->blnSyn);

    dialog().open({ContentEditSlide, 2, QString()});
    ASSERT_EQ(dialog().ok({QStringLiteral("Still off"), off->strSynFile, kBlankTime}), ContentField::None);
    EXPECT_EQ(off->lngSynTime, -1);
    EXPECT_FALSE(off->blnSyn);
    EXPECT_EQ(project.syncList.count(), 2);
    EXPECT_EQ(project.markers.size(), markers);
}

// An edit of a row without an item changes only the row's text (mode 1), an edit of an entry
// without an item changes nothing (mode 3); an edit that keeps its file is not refused for it.
TEST_F(ContentAdd, EditsWithoutAnItem)
{
    project.slideList.appendRow(QStringLiteral("Orphan"));
    dialog().open({ContentEditSlide, 0, QString()});
    ASSERT_EQ(dialog().ok({QStringLiteral("Renamed"), file(QStringLiteral("a.jpg")), kBlankTime}), ContentField::None);
    EXPECT_EQ(project.slideList.rows(), QStringList{"Renamed"});
    EXPECT_EQ(project.colSlideSyn.Count(), 0);

    project.syncList.addRow({QStringLiteral("Lost"), QStringLiteral("00:00:03.000"), QStringLiteral("Lost")});
    EXPECT_EQ(dialog().open({ContentEditSync, 0, QString()}), (ContentForm{}));
    ASSERT_EQ(dialog().ok({QStringLiteral("New"), file(QStringLiteral("a.jpg")), QStringLiteral("00:00:04.000")}),
              ContentField::None);
    EXPECT_EQ(project.syncList.row(0).contents, QStringLiteral("Lost"));
    EXPECT_EQ(project.slideList.rows(), QStringList{"Renamed"});

    // A slide whose exported file is kept passes even though its name is of no content kind.
    clsSlideSyn* slide = rig.addSlide(QStringLiteral("Slide"));
    slide->strSynFile = file(QStringLiteral("slide1.jpeg"));
    dialog().open({ContentEditSlide, 1, QString()});
    EXPECT_EQ(dialog().ok({QStringLiteral("Slide one"), slide->strSynFile, kBlankTime}), ContentField::None);
    EXPECT_EQ(slide->strSynTopic, QStringLiteral("Slide one"));
    EXPECT_TRUE(rig.prompter.messages.isEmpty());
}

// A content item given a file of another kind becomes that kind, under that category, with the
// node showing the new file; its key stays.
TEST_F(ContentAdd, EditedFileDecidesTheKind)
{
    clsSlideSyn* item = content(QStringLiteral("Agenda"), file(QStringLiteral("agenda.jpg")));
    const QString key = item->strTKey;
    dialog().open({ContentEditSlide, 0, QString()});
    ASSERT_EQ(dialog().ok({QStringLiteral("Agenda"), file(QStringLiteral("agenda.html")), kBlankTime}), ContentField::None);
    EXPECT_EQ(item->intPPTNum, KindHtml);
    EXPECT_EQ(item->strTKey, key);
    EXPECT_EQ(parentKeyOf(key), QStringLiteral("CHtm"));
    EXPECT_EQ(project.resourceTree.node(key)->text(), QStringLiteral("agenda.html"));
    EXPECT_EQ(project.resourceTree.entryCount(), 1);

    dialog().open({ContentEditSlide, 0, QString()});
    EXPECT_EQ(dialog().ok({QStringLiteral("Agenda"), file(QStringLiteral("agenda.txt")), kBlankTime}), ContentField::File);
    EXPECT_EQ(rig.prompter.messages, QStringList{ContentAddController::refusedTypeText()});
    EXPECT_EQ(item->strSynFile, file(QStringLiteral("agenda.html")));
}

// The final step: with the synchronization list still empty, slide-list position 0 is selected and,
// with the rehearse setting on, synchronized at the current moment (the playhead at 10 s).
TEST_F(ContentAdd, FinalStepWithAnEmptySynchronizationList)
{
    for (const bool rehearse : {true, false}) {
        SCOPED_TRACE(rehearse);
        TimelineRig fresh;
        fresh.settings.saveSetting(QStringLiteral("RehearseTiming"), rehearse ? QStringLiteral("1") : QStringLiteral("0"));
        fresh.session->timeline.centrePlayheadAt(200);
        clsSlideSyn* first = fresh.addSlide(QStringLiteral("Slide 1"));
        fresh.project.slideList.setCurrentRow(-1);
        ContentAddController& add = fresh.session->contentAdd;
        add.open({ContentAddImage, -1, QString()});
        ASSERT_EQ(add.ok({QStringLiteral("Photo"), file(QStringLiteral("a.jpg")), kBlankTime}), ContentField::None);
        EXPECT_EQ(fresh.project.slideList.currentRow(), 0);
        EXPECT_EQ(first->lngSynTime, rehearse ? 10000 : -1);
        EXPECT_EQ(fresh.project.colSlideSyn.Item(2)->lngSynTime, -1);

        // Once the list has an entry, adding leaves the selection where it is.
        fresh.project.slideList.setCurrentRow(1);
        add.open({ContentAddImage, -1, QString()});
        ASSERT_EQ(add.ok({QStringLiteral("Later"), file(QStringLiteral("b.gif")), QStringLiteral("00:00:30.000")}),
                  ContentField::None);
        EXPECT_EQ(fresh.project.slideList.currentRow(), 1);
        EXPECT_EQ(first->lngSynTime, rehearse ? 10000 : -1);
    }
}

// "Browse": the mode's filter (the three content types in the edit modes), the chosen path into
// the file field, and the field kept when the author cancels. The URL mode has no Browse.
TEST_F(ContentAdd, BrowseFilters)
{
    const QString image = QStringLiteral("Image Files(*.jpg,*.gif,*.png)|*.gif;*.jpg;*.png");
    const QString html = QStringLiteral("HTML Files(*.htm,*.html)|*.htm;*.html");
    const QString flash = QStringLiteral("Flash Files(*.swf)|*.swf");
    const QString three = image + QLatin1Char('|') + html + QLatin1Char('|') + flash;
    const std::pair<qint16, QString> cases[] = {
        {ContentEditSlide, three}, {ContentEditSync, three}, {ContentAddImage, image},
        {ContentAddHtml, html},    {ContentAddFlash, flash},
    };
    for (const auto& [mode, stored] : cases) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(ContentAddController::browseFilter(mode), stored);
        EXPECT_TRUE(dialog().open({mode, -1, QString()}).browseEnabled);
        rig.prompter.fileAnswers.push_back({QStringLiteral("/pics/chosen.png"), 0});
        EXPECT_EQ(dialog().browse(QStringLiteral("old")), QStringLiteral("/pics/chosen.png"));
        EXPECT_EQ(rig.prompter.fileRequests.last().filter, ContentAddController::dialogFilter(stored));
        rig.prompter.fileAnswers.push_back({});
        EXPECT_EQ(dialog().browse(QStringLiteral("kept.gif")), QStringLiteral("kept.gif"));
    }
    EXPECT_EQ(ContentAddController::dialogFilter(three),
              QStringLiteral("Image Files(*.jpg,*.gif,*.png) (*.gif *.jpg *.png *.GIF *.JPG *.PNG);;"
                             "HTML Files(*.htm,*.html) (*.htm *.html *.HTM *.HTML);;Flash Files(*.swf) (*.swf *.SWF)"));

    EXPECT_EQ(dialog().open({ContentAddUrl, -1, QString()}), (ContentForm{"", "http://", "", false}));
    // An address chosen under "URLs" of the import dialog arrives in the file field.
    EXPECT_EQ(dialog().open({ContentAddUrl, -1, QStringLiteral("/x/list.txt")}).file, QStringLiteral("/x/list.txt"));
    EXPECT_EQ(dialog().open({ContentAddImage, -1, QStringLiteral("/x/a.jpg")}).file, QStringLiteral("/x/a.jpg"));
    EXPECT_EQ(dialog().intContentMode, ContentAddImage);
}

TEST_F(ContentAdd, RefusedKeyMessage)
{
    dialog().refusedKey();
    EXPECT_EQ(rig.prompter.messages,
              QStringList{"Only numbers can be inputed! or you should select the the number to edit first."});
    EXPECT_EQ(rig.prompter.icons, QList<PromptIcon>{PromptIcon::None});
}

// The entry for callers without a window: the same item as OK in an add mode, with the default topic.
TEST_F(ContentAdd, AddAtSeconds)
{
    QString error;
    ASSERT_TRUE(dialog().addAt(12.5, file(QStringLiteral("report.final.htm")), &error)) << error.toStdString();
    const clsSlideSyn* page = project.colSlideSyn.Item(1);
    EXPECT_EQ(page->strSynTopic, QStringLiteral("report"));
    EXPECT_EQ(page->intPPTNum, KindHtml);
    EXPECT_EQ(page->lngSynTime, 12500);
    EXPECT_EQ(parentKeyOf(page->strTKey), QStringLiteral("CHtm"));
    EXPECT_EQ(rig.times(), QStringList{"00:00:12.500"});

    ASSERT_TRUE(dialog().addAt(0, QStringLiteral("https://example.com/live"), &error));
    const clsSlideSyn* url = project.colSlideSyn.Item(2);
    EXPECT_EQ(url->strSynTopic, QStringLiteral("https://example.com/live"));
    EXPECT_EQ(url->intPPTNum, KindUrl);
    EXPECT_EQ(url->lngSynTime, -1);
    EXPECT_EQ(project.slideList.rows(), (QStringList{"report", "https://example.com/live"}));

    ASSERT_TRUE(dialog().addAt(3, file(QStringLiteral("logo.png")), &error, QStringLiteral("Our logo")));
    EXPECT_EQ(project.colSlideSyn.Item(3)->strSynTopic, QStringLiteral("Our logo"));

    struct Case {
        double seconds;
        QString file;
        QString error;
    };
    const Case refused[] = {
        {1, rig.dir.filePath(QStringLiteral("missing.jpg")), QStringLiteral("File does not exist,Please import again.")},
        {1, file(QStringLiteral("notes.txt")), ContentAddController::refusedTypeText()},
        {1, QString(), QStringLiteral("Please Import a File.")},
        {172800, file(QStringLiteral("a.jpg")), QStringLiteral("Hours should less then 48,Please Input again.")},
        {1e12, file(QStringLiteral("a.jpg")), QStringLiteral("Hours should less then 48,Please Input again.")},
        {-1, file(QStringLiteral("a.jpg")), QStringLiteral("The time must be a number of seconds, 0 or more.")},
        {std::nan(""), file(QStringLiteral("a.jpg")), QStringLiteral("The time must be a number of seconds, 0 or more.")},
    };
    project.setModified(false);
    for (const Case& c : refused) {
        SCOPED_TRACE(c.error.toStdString());
        error.clear();
        EXPECT_FALSE(dialog().addAt(c.seconds, c.file, &error));
        EXPECT_EQ(error, c.error);
    }
    EXPECT_EQ(project.colSlideSyn.Count(), 3);
    EXPECT_EQ(project.slideList.count(), 3);
    EXPECT_EQ(project.lngNodeKey, 3);
    EXPECT_FALSE(project.blnModified());
    EXPECT_TRUE(rig.prompter.messages.isEmpty());
}

} // namespace
