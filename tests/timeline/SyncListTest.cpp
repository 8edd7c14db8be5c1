/*
 * Tests SyncListController and SyncListModel. SyncListController keeps the outline levels of
 * synchronized entries, enables the promote and demote commands, deletes and edits entries, and
 * takes items off the slide list. SyncListModel keeps a current row on its entry and sorts rows by
 * their time text. Levels run from 1 to 3. NormalizeLevels rewrites each row's text from the
 * item's topic and level through captionFor, which indents four spaces per level above 1. Time
 * texts have the fixed form "hh:mm:ss.mmm", so sorting them as text sorts them by time. Equal
 * times keep their arrival order.
 */
#include "support/TimelineFakes.h"

#include <QHash>
#include <QPersistentModelIndex>
#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

// A fixture with one rig, giving short access to the session's sync-list controller.
class SyncListTest : public ::testing::Test {
protected:
    TimelineRig rig;
    SyncListController& list() { return rig.session->syncList; }

    // Synchronizes one slide per level at 10 s, 20 s, ... with the caption of its level.
    QVector<clsSlideSyn*> outline(const QVector<int>& levels)
    {
        // Slide i is synchronized at (i + 1) × 10 s, so after sorting, row i of the sync list
        // belongs to items[i].
        QVector<clsSlideSyn*> items;
        for (int i = 0; i < levels.size(); ++i) {
            clsSlideSyn* s = rig.addSlide(QStringLiteral("S%1").arg(i + 1));
            s->nLevel = static_cast<qint16>(levels[i]);
            rig.session->commands.SyncAtTime(*s, (i + 1) * 10000);
            items.append(s);
        }
        rig.project.syncList.sortByTime();
        return items;
    }
    // Reads back nLevel per item so a test can compare the whole outline at once.
    QVector<int> levels(const QVector<clsSlideSyn*>& items) const
    {
        QVector<int> l;
        for (const clsSlideSyn* s : items)
            l.append(s->nLevel);
        return l;
    }
    // Reads back nChild per item, with the same purpose as the levels helper.
    QVector<int> children(const QVector<clsSlideSyn*>& items) const
    {
        QVector<int> l;
        for (const clsSlideSyn* s : items)
            l.append(s->nChild);
        return l;
    }
};

// In these cases the first entry becomes level 1, level 0 becomes 1, and an entry stands at most
// one level below the one before it, so 1,3,3 becomes 1,2,3. nChild is rewritten for the first
// entry, the last entry and every level-2 entry in between. Such a level-2 entry gets 1 when a
// level-3 entry follows it, and 0 otherwise.
TEST_F(SyncListTest, NormalizeLevelsRepairsTheOutline)
{
    struct Case {
        QVector<int> before;
        QVector<int> after;
        QVector<int> nChild;
    };
    const Case cases[] = {
        {{3}, {1}, {0}},                          // a single entry
        {{0, 0, 2}, {1, 1, 2}, {0, 0, 0}},        // levels of older projects
        {{1, 3, 3}, {1, 2, 3}, {0, 1, 0}},        // level 3 right under level 1
        {{2, 2, 3, 1, 2, 3}, {1, 2, 3, 1, 2, 3}, {0, 1, 0, 0, 1, 0}},
        {{1, 2, 3, 2}, {1, 2, 3, 2}, {0, 1, 0, 0}}, // last entry never has children
    };
    for (const Case& c : cases) {
        TimelineRig local;
        QVector<clsSlideSyn*> items;
        for (int i = 0; i < c.before.size(); ++i) {
            clsSlideSyn* s = local.addSlide(QStringLiteral("S%1").arg(i + 1));
            s->nLevel = static_cast<qint16>(c.before[i]);
            // Times of 1 s, 2 s and so on keep the rows in the order of the levels table.
            local.session->commands.SyncAtTime(*s, (i + 1) * 1000);
            items.append(s);
        }
        for (clsSlideSyn* s : items)
            s->nChild = 7; // stale values must not survive where the rules set them
        local.session->syncList.NormalizeLevels();
        EXPECT_EQ(levels(items), c.after) << "levels before: " << ::testing::PrintToString(c.before);
        QVector<int> expectedChildren = c.nChild;
        // The first and last entries take the table's value; middle entries other than level 2
        // must still hold the stale 7.
        for (int i = 1; i + 1 < items.size(); ++i) {
            if (items[i]->nLevel != 2)
                expectedChildren[i] = 7; // levels 1 and 3 in between keep their nChild
        }
        EXPECT_EQ(children(items), expectedChildren) << "levels before: " << ::testing::PrintToString(c.before);
        // Every row's text is rebuilt from the normalized level.
        for (int i = 0; i < items.size(); ++i)
            EXPECT_EQ(local.project.syncList.row(i).contents, SyncListController::captionFor(items[i]->strSynTopic, items[i]->nLevel));
    }
}

// For levels 1,2,2,3: the first row can neither move. Level 2 under level 1 can only be promoted,
// since demoting would put it two levels under its predecessor. Level 2 under level 2 can move
// both ways. Level 3 is the deepest level and can only be promoted.
TEST_F(SyncListTest, LevelButtonsFollowTheSelectedEntry)
{
    const auto items = outline({1, 2, 2, 3});
    QAction& demote = list().cmdDemote;
    QAction& promote = list().cmdPromote;
    struct Case {
        int row;
        bool demote;
        bool promote;
    };
    const Case cases[] = {{0, false, false}, {1, false, true}, {2, true, true}, {3, false, true}};
    for (const Case& c : cases) {
        rig.project.syncList.setCurrentRow(c.row);
        list().UpdateLevelButtons();
        EXPECT_EQ(demote.isEnabled(), c.demote) << "row " << c.row;
        EXPECT_EQ(promote.isEnabled(), c.promote) << "row " << c.row;
    }
    rig.project.syncList.setCurrentRow(-1);
    list().UpdateLevelButtons(); // no selection: the buttons keep their state
    EXPECT_TRUE(promote.isEnabled());
}

// No UpdateLevelButtons call is made here. The controller must react to the model's
// currentRowChanged by itself. Both commands are enabled first so that their disabling is seen.
TEST_F(SyncListTest, LevelButtonsFollowEveryChangeOfTheCurrentRow)
{
    outline({1, 2});
    QAction& demote = list().cmdDemote;
    QAction& promote = list().cmdPromote;
    demote.setEnabled(true);
    promote.setEnabled(true);
    rig.project.syncList.setCurrentRow(0); // as the arrow keys or the focus arriving would
    EXPECT_FALSE(demote.isEnabled());       // the first entry stays at level 1
    EXPECT_FALSE(promote.isEnabled());
    rig.project.syncList.setCurrentRow(1);
    EXPECT_FALSE(demote.isEnabled()); // level 2 right under level 1
    EXPECT_TRUE(promote.isEnabled());

    // A new entry above pushes the current one down: the buttons describe it where it now stands.
    clsSlideSyn* between = rig.addSlide(QStringLiteral("Between"));
    between->nLevel = 2;
    rig.session->commands.SyncAtTime(*between, 15000);
    // The entry at 15 s lands between S1 and S2, and the current row follows S2 from row 1 to row
    // 2.
    ASSERT_EQ(rig.project.syncList.currentRow(), 2);
    EXPECT_TRUE(demote.isEnabled()); // now under a level-2 entry
}

// Promote changes only the selected entry and marks the project modified. The level-3 child stays
// two levels below its new level-1 parent until NormalizeLevels pulls it to 2.
TEST_F(SyncListTest, PromoteLeavesTheChildUntilNormalized)
{
    const auto items = outline({1, 2, 3});
    rig.project.setModified(false);
    rig.project.syncList.setCurrentRow(1);
    list().Promote();
    EXPECT_EQ(levels(items), (QVector<int>{1, 1, 3}));
    EXPECT_EQ(rig.contents(), (QStringList{"S1", "S2", "        S3"}));
    EXPECT_TRUE(rig.project.blnModified());
    list().NormalizeLevels();
    EXPECT_EQ(levels(items), (QVector<int>{1, 1, 2}));
    EXPECT_EQ(rig.contents(), (QStringList{"S1", "S2", "    S3"}));

    rig.project.syncList.setCurrentRow(2);
    list().Demote();
    list().Demote(); // already at 3: nothing more
    // After normalization S3 stood at level 2, so one demote reaches 3 and the second changes
    // nothing.
    EXPECT_EQ(rig.contents(), (QStringList{"S1", "S2", "        S3"}));
    EXPECT_EQ(items[2]->nLevel, 3);
}

// Twin is synchronized at the same millisecond as S1, so the two rows share a time text and are
// told apart here only by their full row values.
TEST_F(SyncListTest, DeleteTakesTheFirstItemOfATimeOffTheTimeline)
{
    const auto items = outline({1, 2});
    clsSlideSyn* twin = rig.addSlide(QStringLiteral("Twin"));
    rig.session->commands.SyncAtTime(*twin, 10000); // same millisecond as S1
    rig.project.syncList.sortByTime();
    // The row is found by all three fields because the two rows have the same time.
    const int row = rig.project.syncList.rows().indexOf(SyncRow{QStringLiteral("Twin"), QStringLiteral("00:00:10.000"), QStringLiteral("Twin")});
    ASSERT_GE(row, 0);
    rig.project.syncList.setCurrentRow(row);
    list().Delete();
    // Whichever of the two rows is deleted, the first item of that time leaves the timeline.
    EXPECT_FALSE(items[0]->blnSyn);
    EXPECT_EQ(items[0]->lngSynTime, -1);
    EXPECT_FALSE(rig.project.markers.at(items[0]->intImageIndex).visible);
    EXPECT_TRUE(twin->blnSyn);
    EXPECT_EQ(rig.project.syncList.count(), 2);
    // Deleting from the sync list leaves the item's slide-list number untouched.
    EXPECT_EQ(items[0]->intListNum, 0); // still on the slide list
}

TEST_F(SyncListTest, DeletingTheFirstEntryRaisesTheNextToLevelOne)
{
    const auto items = outline({1, 2, 3});
    rig.project.syncList.setCurrentRow(0);
    list().Delete();
    // mid(1) skips the deleted S1. The outline is normalized after the delete, so S2 rises to 1
    // and S3 follows to 2.
    EXPECT_EQ(levels(items).mid(1), (QVector<int>{1, 2}));
    EXPECT_EQ(rig.contents(), (QStringList{"S2", "    S3"}));
}

TEST_F(SyncListTest, EditOpensTheContentDialogForTheSelectedRow)
{
    outline({1, 3});
    int edited = -1;
    // The editor is a callback given the selected row, so the test can see it is called without
    // opening a dialog.
    list().setContentEditor([&](int row) { edited = row; });
    // Edit normalizes the outline first and calls the editor only when a row is selected.
    list().Edit();
    EXPECT_EQ(edited, -1);
    EXPECT_EQ(rig.contents().last(), QStringLiteral("    S2")); // normalized even without a selection
    rig.project.syncList.setCurrentRow(1);
    list().Edit();
    EXPECT_EQ(edited, 1);
}

// Removing a slide-list row sets the item's intListNum to -2, takes it off the sync list and hides
// its marker. Items after it move up one number. The selection goes to the removed index, held to
// the last remaining row, and to -1 once the list is empty.
TEST_F(SyncListTest, RemoveSlideListEntry)
{
    clsSlideSyn* a = rig.addSlide(QStringLiteral("A"));
    clsSlideSyn* b = rig.addSlide(QStringLiteral("B"));
    clsSlideSyn* c = rig.addSlide(QStringLiteral("C"));
    rig.session->commands.SyncAtTime(*c, 5000);
    rig.project.slideList.setCurrentRow(0);

    list().RemoveSlideListEntry(2); // the last entry, while another is selected
    EXPECT_EQ(rig.project.slideList.rows(), (QStringList{"A", "B"}));
    EXPECT_EQ(rig.project.slideList.currentRow(), 1);
    EXPECT_EQ(c->intListNum, -2);
    EXPECT_FALSE(c->blnSyn);
    // C was the only synchronized item, so its removal empties the sync list.
    EXPECT_EQ(rig.project.syncList.count(), 0);
    EXPECT_FALSE(rig.project.markers.at(c->intImageIndex).visible);

    list().RemoveSlideListEntry(0); // a middle entry: the rows after it move up
    EXPECT_EQ(rig.project.slideList.rows(), (QStringList{"B"}));
    EXPECT_EQ(a->intListNum, -2);
    EXPECT_EQ(b->intListNum, 0);
    EXPECT_EQ(rig.project.slideList.currentRow(), 0);

    list().RemoveSlideListEntry(0);
    EXPECT_EQ(rig.project.slideList.count(), 0);
    EXPECT_EQ(rig.project.slideList.currentRow(), -1);
    EXPECT_EQ(rig.project.colSlideSyn.Count(), 3); // items stay resources of the project
}

// RemoveAllSlides drops the two slide items from the project and rebuilds the slide list from the
// content items in project order. That order includes one.png, which had been taken off the list.
// Numbering starts at 0 and the first row is selected. Only the content item's row and marker stay
// on the timeline.
TEST_F(SyncListTest, RemoveAllSlidesRebuildsTheListFromContent)
{
    clsSlideSyn* s1 = rig.addSlide(QStringLiteral("Slide 1"));
    clsSlideSyn* img1 = rig.addContent(QStringLiteral("one.png"));
    rig.addSlide(QStringLiteral("Slide 2"));
    clsSlideSyn* img2 = rig.addContent(QStringLiteral("two.png"));
    rig.session->commands.SyncAtTime(*s1, 1000);
    rig.session->commands.SyncAtTime(*img2, 2000);
    const int slideMarker = s1->intImageIndex;
    list().RemoveSlideListEntry(img1->intListNum); // taken off the slide list

    list().RemoveAllSlides();
    EXPECT_EQ(rig.project.colSlideSyn.Count(), 2);
    EXPECT_EQ(rig.project.slideList.rows(), (QStringList{"one.png", "two.png"}));
    EXPECT_EQ(img1->intListNum, 0);
    EXPECT_EQ(img2->intListNum, 1);
    EXPECT_EQ(rig.project.slideList.currentRow(), 0);
    EXPECT_EQ(rig.contents(), (QStringList{"two.png"}));
    EXPECT_FALSE(rig.project.markers.at(slideMarker).visible);
    EXPECT_TRUE(rig.project.markers.at(img2->intImageIndex).visible);
}

// Rows around the current one change; the current row, and a view's selection on it, stay on
// the same entry.
TEST(SyncListModelCurrentRow, StaysOnItsEntry)
{
    // Each case starts from A at 10 s, B at 20 s and C at 30 s with B current. The case checks
    // what the current row holds afterwards and that the persistent index follows it. A move of
    // the current row must be announced with its new number. With no announcement, the row must
    // not have moved.
    struct Case {
        const char* what;
        std::function<void(SyncListModel&)> change;
        QString current; // contents of the current row afterwards; "" for none
    };
    // Rows built here carry the same text as contents and tooltip.
    const auto row = [](const char* name, const char* time) {
        return SyncRow{QString::fromLatin1(name), QString::fromLatin1(time), QString::fromLatin1(name)};
    };
    const Case cases[] = {
        {"insert above", [&](SyncListModel& m) { m.addRow(row("N", "00:00:05.000")); }, "B"},
        {"insert at the same time", [&](SyncListModel& m) { m.addRow(row("N", "00:00:20.000")); }, "B"},
        {"insert below", [&](SyncListModel& m) { m.addRow(row("N", "00:00:25.000")); }, "B"},
        {"remove above", [](SyncListModel& m) { m.removeRowAt(0); }, "B"},
        {"remove below", [](SyncListModel& m) { m.removeRowAt(2); }, "B"},
        {"remove the current row", [](SyncListModel& m) { m.removeRowAt(1); }, ""},
        {"a row from above moves below", [&](SyncListModel& m) { m.setRow(0, row("A", "00:00:25.000")); }, "B"},
        {"a row from below moves above", [&](SyncListModel& m) { m.setRow(2, row("C", "00:00:05.000")); }, "B"},
        {"the current row moves", [&](SyncListModel& m) { m.setRow(1, row("B", "00:00:35.000")); }, "B"},
        {"the current row changes its text", [&](SyncListModel& m) { m.setRow(1, row("    B", "00:00:20.000")); }, "    B"},
        {"a re-sort", [](SyncListModel& m) {
             // setTimeTexts changes A's time text in place, without reordering. Only sortByTime
             // then moves A behind C, making B row 0.
             m.setTimeTexts({{0, QStringLiteral("00:00:40.000")}});
             m.sortByTime();
         }, "B"},
    };
    for (const Case& c : cases) {
        SyncListModel model;
        for (const SyncRow& r : {row("A", "00:00:10.000"), row("B", "00:00:20.000"), row("C", "00:00:30.000")})
            model.addRow(r);
        model.setCurrentRow(1);
        // A QPersistentModelIndex follows a row only when the model reports its moves through Qt's
        // model signals, which is also how a view keeps its selection.
        const QPersistentModelIndex selected(model.index(1, 0)); // where a view's selection is
        QSignalSpy announced(&model, &SyncListModel::currentRowChanged);
        c.change(model);
        const int current = model.currentRow();
        EXPECT_EQ(current >= 0 ? model.row(current).contents : QString(), c.current) << c.what;
        if (current >= 0) {
            EXPECT_EQ(selected.row(), current) << c.what;
        }
        if (!announced.isEmpty()) {
            EXPECT_EQ(announced.last().at(0).toInt(), current) << c.what;
        } else {
            // The streamed text names a case whose current row changed with no signal.
            EXPECT_EQ(current, 1) << c.what << ": the current row moved without a word";
        }
    }
}

TEST(SyncListModelSort, TextOrderIsTimeOrderAndSelectionFollows)
{
    SyncListModel model;
    // addRow inserts in time order, so after the four rows "early" stands at row 0.
    model.addRow({"late", "10:00:00.000", "late"});
    model.addRow({"hour", "01:05:00.250", "hour"});
    model.addRow({"early", "00:59:59.999", "early"});
    model.addRow({"nine", "09:59:59.999", "nine"});
    model.setCurrentRow(0); // "early"
    // Row 0 is moved from 00:59:59.999 to 11:00:00.000; the sort must then carry the current row
    // with it to the end.
    model.setTimeTexts({{0, QStringLiteral("11:00:00.000")}});
    model.sortByTime();
    QStringList order;
    for (const SyncRow& r : model.rows())
        order.append(r.contents);
    EXPECT_EQ(order, (QStringList{"hour", "nine", "late", "early"}));
    EXPECT_EQ(model.currentRow(), 3);
}

// Many rows at the same time keep the order they came in, whichever way the list is sorted.
TEST(SyncListModelSort, EqualTimesKeepTheirOrder)
{
    // i × 7 % 3 equals i % 3, so the times cycle 20 s, 10 s, 30 s, and each time gets every third
    // number in rising order.
    const QStringList times{QStringLiteral("00:00:20.000"), QStringLiteral("00:00:10.000"), QStringLiteral("00:00:30.000")};
    QVector<SyncRow> rows;
    for (int i = 0; i < 300; ++i)
        rows.append({QString::number(i), times.at(i * 7 % 3), QString()});
    // Within each time the numbers must rise, which proves arrival order was kept; across rows the
    // time texts must be sorted.
    const auto expectStable = [](const SyncListModel& model, const char* how) {
        QHash<QString, int> lastAt;
        for (const SyncRow& r : model.rows()) {
            const int n = r.contents.toInt();
            // The -1 default lets the first row of each time pass.
            EXPECT_LT(lastAt.value(r.time, -1), n) << how << ": row " << n << " at " << r.time.toStdString();
            lastAt[r.time] = n;
        }
        ASSERT_EQ(model.count(), 300) << how;
        EXPECT_TRUE(std::is_sorted(model.rows().begin(), model.rows().end(),
                                   [](const SyncRow& a, const SyncRow& b) { return a.time < b.time; })) << how;
    };

    SyncListModel loaded;
    loaded.setRows(rows);
    expectStable(loaded, "loaded at once");

    SyncListModel added;
    for (const SyncRow& r : rows)
        added.addRow(r);
    expectStable(added, "added one by one");

    SyncListModel resorted; // in order of the numbers, then the times change in place
    QVector<SyncRow> byNumber = rows;
    // Every row starts at the same time, so setRows leaves them in number order before their times
    // change.
    for (SyncRow& r : byNumber)
        r.time = QStringLiteral("00:00:01.000");
    resorted.setRows(byNumber);
    QVector<std::pair<int, QString>> texts;
    for (int i = 0; i < rows.size(); ++i)
        texts.append({i, rows.at(i).time});
    // Each pair is a row index and its new time text, applied in place before the sort.
    resorted.setTimeTexts(texts);
    resorted.sortByTime();
    expectStable(resorted, "re-sorted after a group move");
}

} // namespace
