/*
 * These tests drive SlideListController through a rig that adds a temporary program folder holding
 * shares/pptlogo.jpg and a RecordingView to TimelineRig. The view logs every call it receives, in
 * order, as one line. The tests cover moving and deleting rows, the button states, editing, double
 * clicks, the mouse rules that start a drag, and how each kind of entry is shown. Several tests
 * check that row r always shows the item whose intListNum is r, with an unlisted item placed first
 * in the collection.
 */
#include "resources/SlideListController.h"
#include "resources/SlideView.h"
#include "support/TimelineFakes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

// Records what the slide view is told, one line a call.
struct RecordingView : SlideView {
    // Each line starts with the name of the call, so a test can compare the whole sequence, or the
    // absence of any call.
    QStringList calls;
    void blankPageViewer() override { calls << QStringLiteral("blank"); }
    void showPicture(const QString& p) override { calls << QStringLiteral("picture ") + p; }
    void showPictureEntry(const QString& p) override { calls << QStringLiteral("entry ") + p; }
    void showPageFile(const QString& p) override { calls << QStringLiteral("page ") + p; }
    void showInSlideFrame(const QString& e, const QString& f) override { calls << QStringLiteral("frame ") + e + " in " + f; }
    void showFramePage(const QString& f) override { calls << QStringLiteral("framepage ") + f; }
};

// This creates missing parent folders and writes a one-byte file. It returns true only if opening
// and writing that byte both succeed; the callers ignore the result.
bool touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
}

// The timeline session on a fake player, a program folder with the shares pictures, and the
// controller of the slide list.
struct SlideListRig : TimelineRig {
    // program and view are declared before controller, so both exist when the controller is built
    // with program.path().
    QTemporaryDir program;
    RecordingView view;
    SlideListController controller{project, prompter, *session, program.path()};

    SlideListRig()
    {
        // The logo must exist for the delete test; that test removes it to check the other branch.
        touch(program.filePath(QStringLiteral("shares/pptlogo.jpg")));
        controller.setSlideView(&view);
    }
    // Slides "A", "B", "C" on rows 0..2, and an unlisted item first in the collection, so
    // that no lookup can get by with collection positions.
    void threeRows()
    {
        // The unlisted item's row is removed, so the list starts at "A". The Item(1) check in the
        // move test relies on this item staying first in the collection.
        addContent(QStringLiteral("unlisted"))->intListNum = -2;
        project.slideList.removeRowAt(0);
        for (const char* t : {"A", "B", "C"})
            addSlide(QString::fromLatin1(t));
    }
    // Row r shows the topic of the item whose intListNum is r, for every row.
    void expectRowsMatchItems()
    {
        // An ASSERT failure here returns from this helper only; the calling test goes on.
        for (int r = 0; r < project.slideList.count(); ++r) {
            const clsSlideSyn* item = project.colSlideSyn.findByListNum(static_cast<qint16>(r));
            ASSERT_NE(item, nullptr) << r;
            EXPECT_EQ(item->strSynTopic, project.slideList.rowText(r)) << r;
        }
    }
    QString buttons() const
    {
        // One letter per enabled button and "-" for each disabled one: "UDX" means all three are
        // on, "-DX" means Move Up is off.
        return QStringLiteral("%1%2%3").arg(controller.cmdListUp.isEnabled() ? 'U' : '-')
            .arg(controller.cmdListDown.isEnabled() ? 'D' : '-')
            .arg(controller.cmdListDelete.isEnabled() ? 'X' : '-');
    }
};

// Each case builds a fresh rig, reports a stopped player and clears the modified flag. For
// example, row 2 moved up gives "A C B" with row 1 selected. Rows that cannot move change neither
// the rows nor the selection.
TEST(SlideList, MovesExchangeRowsAndItemNumbers)
{
    const struct {
        int selected;
        int step; // -1 Move Up, +1 Move Down
        const char* rows;
        int selectedAfter;
    } cases[] = {
        {0, -1, "A B C", 0},  // row 0 up: nothing
        {2, +1, "A B C", 2},  // last row down: nothing
        {-1, -1, "A B C", -1}, // nothing selected
        {-1, +1, "A B C", -1},
        {2, -1, "A C B", 1},  // row 2 up exchanges rows 1 and 2, row 1 selected
        {0, +1, "B A C", 1},
        {1, -1, "B A C", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "selected " << c.selected << " step " << c.step);
        SlideListRig rig;
        rig.threeRows();
        rig.page.report(QStringLiteral("Stopped"));
        rig.project.slideList.setCurrentRow(c.selected);
        rig.project.setModified(false);
        if (c.step < 0)
            rig.controller.MoveUp();
        else
            rig.controller.MoveDown();
        EXPECT_EQ(rig.project.slideList.rows().join(' '), QLatin1String(c.rows));
        EXPECT_EQ(rig.project.slideList.currentRow(), c.selectedAfter);
        rig.expectRowsMatchItems();
        EXPECT_EQ(rig.project.colSlideSyn.Item(1)->intListNum, -2);
        // A move always changes the selection, so a changed selection marks exactly the cases that
        // must set the modified flag.
        EXPECT_EQ(rig.project.blnModified(), c.selectedAfter != c.selected);
    }
}

TEST(SlideList, DeleteWithoutSelectionAsksForOne)
{
    SlideListRig rig;
    rig.threeRows();
    rig.page.report(QStringLiteral("Stopped"));
    // The action is triggered rather than Delete() called, so this also covers the action's
    // connection.
    rig.controller.cmdListDelete.trigger();
    EXPECT_EQ(rig.prompter.messages, QStringList{QStringLiteral("Please select an item to delete!")});
    EXPECT_EQ(rig.project.slideList.count(), 3);
    EXPECT_FALSE(rig.project.blnModified());
}

// The unlisted item plus A, B and C make the count of 4, which shows B stays in the project. B's
// 5000 ms sync is undone, and the selection falls to row 0.
TEST(SlideList, DeleteTakesTheRowOffAndUnsynchronizesItsItem)
{
    SlideListRig rig;
    rig.threeRows();
    clsSlideSyn* b = rig.project.colSlideSyn.findByListNum(1);
    rig.session->commands.SyncAtTime(*b, 5000);
    ASSERT_EQ(rig.project.syncList.count(), 1);
    rig.project.slideList.setCurrentRow(1);
    rig.project.setModified(false);

    rig.controller.Delete();
    EXPECT_TRUE(rig.prompter.messages.isEmpty());
    EXPECT_EQ(rig.project.slideList.rows().join(' '), QStringLiteral("A C"));
    rig.expectRowsMatchItems();
    // The item stays in the project, off the list and off the timeline.
    EXPECT_EQ(rig.project.colSlideSyn.Count(), 4);
    EXPECT_EQ(b->intListNum, -2);
    EXPECT_EQ(b->lngSynTime, -1);
    EXPECT_FALSE(b->blnSyn);
    EXPECT_EQ(rig.project.syncList.count(), 0);
    EXPECT_EQ(rig.project.slideList.currentRow(), 0);
    EXPECT_TRUE(rig.project.blnModified());
}

// Each pass builds a fresh rig, so removing the logo in the second pass does not affect the first.
TEST(SlideList, DeletingTheLastRowShowsTheLogoWhenThereIsOne)
{
    for (bool logo : {true, false}) {
        SlideListRig rig;
        if (!logo)
            QFile::remove(rig.controller.logoPicture());
        rig.addSlide(QStringLiteral("Only"));
        rig.project.slideList.setCurrentRow(0);
        rig.view.calls.clear();
        rig.controller.Delete();
        EXPECT_EQ(rig.project.slideList.count(), 0);
        EXPECT_EQ(rig.view.calls.contains(QStringLiteral("picture ") + rig.controller.logoPicture()), logo) << logo;
    }
}

// Step 1 of showing an entry: the buttons follow the selection while the player does not play.
TEST(SlideList, ButtonStatesFollowTheSelectionAndThePlayer)
{
    // cmdNext is turned off first, so the check shows that ShowSlideEntry turns it on only while
    // the player reports "Playing". With nothing selected, Delete stays on, because it asks for a
    // selection.
    const struct {
        int rows;
        int selected;
        const char* state; // "" = the player never reported
        const char* buttons;
    } cases[] = {
        {0, -1, "", "---"},       // an empty list: nothing to move or delete
        {3, 1, "", "UDX"},        // a player that never reported plays nothing
        {3, -1, "Stopped", "--X"}, // nothing selected: nothing to move; Delete asks for a selection
        {3, 0, "Stopped", "-DX"},
        {3, 1, "Paused", "UDX"},
        {3, 2, "Stopped", "U-X"},
        {1, 0, "Stopped", "--X"},
        {3, 1, "Playing", "---"}, // the player disables them while it plays
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows, row " << c.selected << ", " << c.state);
        SlideListRig rig;
        for (int i = 0; i < c.rows; ++i)
            rig.addSlide(QStringLiteral("S%1").arg(i));
        rig.session->cmdNext.setEnabled(false);
        if (*c.state)
            rig.page.report(QString::fromLatin1(c.state));
        rig.project.slideList.setCurrentRow(c.selected);
        // This is called directly, because setting the same row again may not signal a change.
        rig.controller.ShowSlideEntry(); // as a selection by code does, also of the same row
        EXPECT_EQ(rig.buttons(), QLatin1String(c.buttons));
        EXPECT_EQ(rig.session->cmdNext.isEnabled(), QLatin1String(c.state) == QLatin1String("Playing"));
    }
}

// The first trigger has no selection and must not reach the editor. Only the trigger after
// selecting row 2 does.
TEST(SlideList, EditOpensTheContentDialogForTheSelectedRow)
{
    SlideListRig rig;
    rig.threeRows();
    QList<int> opened;
    rig.controller.setContentEditor([&](int row) { opened << row; });
    rig.controller.cmdListEdit.trigger();
    rig.project.slideList.setCurrentRow(2);
    rig.controller.cmdListEdit.trigger();
    EXPECT_EQ(opened, QList<int>{2});
    EXPECT_EQ(rig.controller.cmdListEdit.text(), QStringLiteral("&Edit"));
    EXPECT_EQ(rig.controller.cmdListUp.toolTip(), QStringLiteral("Move Up"));
    EXPECT_EQ(rig.controller.cmdListDown.toolTip(), QStringLiteral("Move Down"));
    EXPECT_EQ(rig.controller.cmdListDelete.toolTip(), QStringLiteral("Delete"));
}

// A list double click syncs the selected row and moves on one row, but it stays on the last row. A
// view double click syncs too, and moves on only after the page reports "Playing".
TEST(SlideList, DoubleClicksSynchronizeAndAdvance)
{
    SlideListRig rig;
    rig.threeRows();
    rig.project.slideList.setCurrentRow(1);
    rig.controller.listDoubleClicked();
    EXPECT_TRUE(rig.project.colSlideSyn.findByTopic(QStringLiteral("B"))->blnSyn);
    EXPECT_EQ(rig.project.slideList.currentRow(), 2);
    EXPECT_TRUE(rig.project.blnModified());

    // The last row is synchronized and stays selected.
    rig.controller.listDoubleClicked();
    EXPECT_TRUE(rig.project.colSlideSyn.findByTopic(QStringLiteral("C"))->blnSyn);
    EXPECT_EQ(rig.project.slideList.currentRow(), 2);
    EXPECT_EQ(rig.project.syncList.count(), 2);

    // On the view: the selection moves on only while the media plays.
    rig.project.slideList.setCurrentRow(0);
    rig.controller.viewDoubleClicked();
    EXPECT_TRUE(rig.project.colSlideSyn.findByTopic(QStringLiteral("A"))->blnSyn);
    EXPECT_EQ(rig.project.slideList.currentRow(), 0);
    rig.page.report(QStringLiteral("Playing"));
    rig.controller.viewDoubleClicked();
    EXPECT_EQ(rig.project.slideList.currentRow(), 1);
}

// A press followed by a first move with only the right button, or the left button with Ctrl alone,
// starts a drag. The keypad flag is tolerated beside Ctrl. A later move, a missing press or a
// release before the move does not. Every move leaves the press flag cleared.
TEST(SlideList, OnlyTheFirstMoveAfterAPressWithTheRightButtonOrCtrlStartsADrag)
{
    using B = Qt::MouseButtons;
    using M = Qt::KeyboardModifiers;
    struct Move {
        B buttons;
        M modifiers;
    };
    const struct {
        const char* name;
        bool press;
        bool release;
        std::vector<Move> moves;
        bool drags; // the last move starts a drag
    } cases[] = {
        {"left", true, false, {{Qt::LeftButton, Qt::NoModifier}}, false},
        {"left with Ctrl", true, false, {{Qt::LeftButton, Qt::ControlModifier}}, true},
        {"Ctrl on the keypad", true, false, {{Qt::LeftButton, Qt::ControlModifier | Qt::KeypadModifier}}, true},
        {"right", true, false, {{Qt::RightButton, Qt::NoModifier}}, true},
        {"right and left", true, false, {{Qt::RightButton | Qt::LeftButton, Qt::NoModifier}}, false},
        {"left with Ctrl+Shift", true, false, {{Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier}}, false},
        {"Ctrl only on the second move", true, false,
         {{Qt::LeftButton, Qt::NoModifier}, {Qt::LeftButton, Qt::ControlModifier}}, false},
        {"no press", false, false, {{Qt::RightButton, Qt::NoModifier}}, false},
        {"released before the move", true, true, {{Qt::RightButton, Qt::NoModifier}}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlideListRig rig;
        rig.threeRows();
        rig.project.slideList.setCurrentRow(1);
        if (c.press)
            rig.controller.mousePressed();
        if (c.release)
            rig.controller.mouseReleased();
        bool started = false;
        for (const Move& m : c.moves)
            started = rig.controller.mouseMoved(m.buttons, m.modifiers);
        EXPECT_EQ(started, c.drags);
        EXPECT_EQ(rig.controller.blnListDragging(), c.drags);
        EXPECT_FALSE(rig.controller.blnListMouseDown());
        rig.controller.dragFinished();
        EXPECT_FALSE(rig.controller.blnListDragging());
    }
}

// The dragged entry dropped on the timeline is synchronized at the drop point.
TEST(SlideList, ADraggedEntryDroppedOnTheTimelineIsSynchronizedThere)
{
    // Row C is dragged and dropped at the timeline x for 7000 ms. EXPECT_NEAR allows 50 ms, since
    // the drop point goes through pixels and back to time.
    SlideListRig rig;
    rig.threeRows();
    rig.project.slideList.setCurrentRow(2);
    rig.controller.mousePressed();
    ASSERT_TRUE(rig.controller.mouseMoved(Qt::RightButton, Qt::NoModifier));
    const double x = rig.session->timeline.geometry().ImgLeft(7000);
    rig.session->commands.dropOnTimeline(x, rig.controller.blnListDragging());
    rig.controller.dragFinished();
    const clsSlideSyn* c = rig.project.colSlideSyn.findByTopic(QStringLiteral("C"));
    EXPECT_TRUE(c->blnSyn);
    EXPECT_NEAR(c->lngSynTime, 7000, 50);
}

// displayFor chooses by kind, by whether the file exists, and by strSavePptAs, which matches
// regardless of case ("GIF" acts like "gif"). A frame page is taken from the program's shares
// folder, or from the data folder plus stamp for a page export. A missing file or a media item
// gives None with an empty path.
TEST(SlideList, EachKindOfEntryShowsItsOwnWay)
{
    QTemporaryDir files;
    // The "slide page" file lies under this folder plus the stamp, which makes its expected frame
    // page data + stamp + "/ppttop.htm".
    const QString data = files.filePath(QStringLiteral("tempdata"));
    const QString stamp = QStringLiteral("/0105090703G");
    auto file = [&](const char* name) {
        const QString p = files.filePath(QString::fromLatin1(name));
        touch(p);
        return p;
    };
    const QString missing = files.filePath(QStringLiteral("gone.jpg"));
    const struct {
        const char* name;
        qint16 kind;
        QString path;
        const char* format;
        SlideDisplay::Action action;
        const char* framePage; // "shares", "export" or ""
    } cases[] = {
        {"jpg slide", 256, file("slide1.jpg"), "jpg", SlideDisplay::Action::Picture, ""},
        {"gif slide, format in capitals", 256, file("slide1.gif"), "GIF", SlideDisplay::Action::Picture, ""},
        {"png slide", 256, file("slide1.png"), "png", SlideDisplay::Action::SlideFrame, "shares"},
        {"slide page", 256, file("tempdata/0105090703G/slide0001.htm"), "htm", SlideDisplay::Action::SlideFrame, "export"},
        {"jpg slide of an earlier png export", 256, file("old/slide1.jpg"), "png", SlideDisplay::Action::PageFile, ""},
        {"png image", KindImage, file("photo.png"), "htm", SlideDisplay::Action::Picture, ""},
        {"HTML page", KindHtml, file("page.html"), "jpg", SlideDisplay::Action::SlideFrame, "shares"},
        {"Flash file", KindFlash, file("movie.swf"), "jpg", SlideDisplay::Action::SlideFrame, "shares"},
        {"web address", KindUrl, QStringLiteral("https://example.org/talk"), "jpg", SlideDisplay::Action::SlideFrame, "shares"},
        {"missing image", KindImage, missing, "jpg", SlideDisplay::Action::None, ""},
        {"missing slide", 256, missing, "jpg", SlideDisplay::Action::None, ""},
        {"missing page", KindHtml, files.filePath(QStringLiteral("gone.htm")), "jpg", SlideDisplay::Action::None, ""},
        {"media", KindMedia, file("talk.mp4"), "jpg", SlideDisplay::Action::None, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SlideListRig rig;
        rig.project.udtProjectPaths_.strDataDir = data;
        rig.project.strConvertStamp = stamp;
        rig.project.strSavePptAs = QString::fromLatin1(c.format);
        // The URL item takes row 0, so selecting row 1 afterwards is a real change of selection.
        rig.addContent(QStringLiteral("before"), KindUrl)->strSynFile = QStringLiteral("http://before.example/");
        clsSlideSyn* item = rig.addContent(QString::fromLatin1(c.name), c.kind);
        item->strSynFile = c.path;
        QString framePage;
        if (QLatin1String(c.framePage) == QLatin1String("shares"))
            framePage = rig.program.path() + QStringLiteral("/shares/ppttop.htm");
        else if (QLatin1String(c.framePage) == QLatin1String("export"))
            framePage = data + stamp + QStringLiteral("/ppttop.htm");
        EXPECT_EQ(rig.controller.displayFor(*item), (SlideDisplay{c.action, c.action == SlideDisplay::Action::None ? QString() : c.path, framePage}));

        // Selecting the row shows it; an entry that cannot show leaves the view as it was.
        rig.project.slideList.setCurrentRow(0);
        rig.view.calls.clear();
        rig.project.slideList.setCurrentRow(1);
        const QStringList expected = [&]() -> QStringList {
            switch (c.action) {
            case SlideDisplay::Action::Picture: return {QStringLiteral("entry ") + c.path};
            case SlideDisplay::Action::PageFile: return {QStringLiteral("page ") + c.path};
            case SlideDisplay::Action::SlideFrame: return {QStringLiteral("frame ") + c.path + " in " + framePage};
            case SlideDisplay::Action::None: return {};
            }
            // This covers an Action value outside the listed cases.
            return {};
        }();
        EXPECT_EQ(rig.view.calls, expected);
    }
}

// A page export shows its frame page, then its first slide in it, even when the row of that
// slide was selected already.
TEST(SlideList, AFramePageShowsTheSelectedSlideOnceLoaded)
{
    // Row 0 is selected before the frame page loads. After showFramePage, the view must get the
    // frame page and then the selected slide inside it.
    SlideListRig rig;
    QTemporaryDir files;
    rig.project.strSavePptAs = QStringLiteral("htm");
    rig.project.udtProjectPaths_.strDataDir = files.path();
    rig.project.strConvertStamp = QStringLiteral("/0105090703G");
    const QString page = files.filePath(QStringLiteral("0105090703G/slide0001.htm"));
    touch(page);
    rig.addSlide(QStringLiteral("One"))->strSynFile = page;
    rig.project.slideList.setCurrentRow(0);
    rig.view.calls.clear();
    const QString frame = files.filePath(QStringLiteral("0105090703G/ppttop.htm"));
    rig.controller.showFramePage(frame);
    // Pending events run before the check, so anything showFramePage queued has reached the view.
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.view.calls, (QStringList{QStringLiteral("framepage ") + frame, QStringLiteral("frame ") + page + " in " + frame}));
}

} // namespace
