// The resource tree's clicks, right clicks and deletes on a project with a deck, media and content.
#include "resources/DeckConverter.h"
#include "resources/ImportController.h"
#include "resources/ResourceTreeController.h"
#include "support/TimelineFakes.h"

#include <QAction>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

// Each test gets one TimelineRig project with an import controller and a resource tree controller
// on it. The tree is handed six QAction entries to enable and disable, and the root with its
// categories is built before the test body runs.
class ResourceTreeTest : public ::testing::Test {
protected:
    TimelineRig rig;
    // Passed by reference to the import controller, so it is declared before import and outlives
    // it when the fixture is torn down in reverse order.
    NoDeckConverter noDeck;
    std::unique_ptr<ImportController> import;
    // Declared after import, so it is destroyed first; it holds a reference to *import.
    std::unique_ptr<ResourceTreeController> tree;
    std::array<QAction, 6> entries;
    ResourceTreeModel& model() { return rig.project.resourceTree; }

    // The import controller must exist before the tree controller, which takes it by reference.
    void SetUp() override
    {
        import = std::make_unique<ImportController>(rig.project, rig.prompter, *rig.session, noDeck, rig.dir.path(),
                                                    ImportHooks{});
        // Slot i gets the address of entries[i], so enabledEntries() reads back exactly the action
        // the tree holds in that slot.
        ResourceTreeController::ImportEntries pointers{};
        for (size_t i = 0; i < entries.size(); ++i)
            pointers[i] = &entries[i];
        tree = std::make_unique<ResourceTreeController>(rig.project, *import, rig.session->syncList, rig.session->bridge,
                                                        QStringLiteral("/opt/kalvio"), pointers);
        // This yields the root and six categories that StartsWithTheRootAndSixCategoriesInOrder
        // checks, and gives entry() a category to add under.
        model().BuildResourceTree();
    }

    // An entry with its node, as the import and the readers make them.
    clsSlideSyn* entry(qint16 kind, const QString& file, bool listed)
    {
        // A listed entry goes through the rig, which also gives it a slide list row. An unlisted
        // one, or one the rig does not return, is added directly with intListNum -2, the value the
        // other tests expect of items off the list.
        clsSlideSyn* item = listed ? rig.addContent(file, kind) : nullptr;
        if (!item) {
            clsSlideSyn s;
            s.intPPTNum = kind;
            s.intListNum = -2;
            item = rig.project.colSlideSyn.Add(s);
        }
        item->strSynFile = file;
        // The fresh node key links the item to its tree node. addEntry files that node under the
        // category for its kind.
        item->strTKey = rig.project.nextNodeKey();
        model().addEntry(ResourceTreeModel::categoryKeyOf(kind), item->strTKey, file);
        return item;
    }
    // One "on" or "off" per slot, in slot order, so a test can compare all six at once.
    QStringList enabledEntries() const
    {
        QStringList out;
        for (int i = 0; i < 6; ++i)
            out << (entries[static_cast<size_t>(i)].isEnabled() ? QStringLiteral("on") : QStringLiteral("off"));
        return out;
    }
};

// Each node prints as key:caption:icon:parent. The root R has an empty parent, and the categories
// take icons 2 to 7 under R in the order Video, PPT, Image, Html, Flash, URL.
TEST_F(ResourceTreeTest, StartsWithTheRootAndSixCategoriesInOrder)
{
    QStringList shape;
    for (const TreeNodeInfo& n : model().nodesInOrder())
        shape << QStringLiteral("%1:%2:%3:%4").arg(n.key, n.caption).arg(n.icon).arg(n.parent);
    EXPECT_EQ(shape, (QStringList{"R:Media:1:", "CVideo:Video:2:R", "CPpt:PPT:3:R", "CImage:Image:4:R", "CHtm:Html:5:R",
                                  "CFlash:Flash:6:R", "CUrl:URL:7:R"}));
}

// The rows run in order on one controller, so each click starts from the state the previous one
// left. The root row proves this: after CUrl sets index 9, clicking R keeps 9. Delete is enabled
// only while an entry, not a category or the root, is clicked.
TEST_F(ResourceTreeTest, ClicksSetTheButtonCaptionAndFilterIndex)
{
    const clsSlideSyn* flash = entry(KindFlash, QStringLiteral("movie.swf"), true);
    const struct {
        QString key;
        QString caption;
        int index;
        bool deleteEnabled;
    } cases[] = {
        {QStringLiteral("CVideo"), QStringLiteral("Import AV Files"), 1, false},
        {QStringLiteral("CFlash"), QStringLiteral("Load Flash Files"), 8, false},
        {flash->strTKey, QStringLiteral("Import Flash "), 8, true},
        {QStringLiteral("CUrl"), QStringLiteral("Input URLs"), 9, false},
        {QStringLiteral("R"), QStringLiteral("Load  Files"), 9, false}, // the root keeps the index
        {QStringLiteral("CPpt"), QStringLiteral("Import PowerPoint "), 5, false},
        {QStringLiteral("CHtm"), QStringLiteral("Import HTML "), 7, false},
    };
    for (const auto& c : cases) {
        tree->nodeClicked(c.key);
        EXPECT_EQ(import->loadButtonCaption(), c.caption) << c.key.toStdString();
        EXPECT_EQ(import->dlgFileOpen.FilterIndex, c.index) << c.key.toStdString();
        EXPECT_EQ(tree->deleteEnabled(), c.deleteEnabled) << c.key.toStdString();
    }
    // Collapsing after an entry click turns Delete off again.
    tree->nodeClicked(flash->strTKey);
    tree->nodeCollapsed();
    EXPECT_FALSE(tree->deleteEnabled());
}

// "intro" takes row 0 and the slides take rows 1 and 2. Clicking the deck moves the selection from
// row 2 to row 1, the first slide rather than the first row. With the slides gone, the selection
// stays at -1.
TEST_F(ResourceTreeTest, ClickingTheDeckEntrySelectsTheFirstSlide)
{
    rig.addContent(QStringLiteral("intro"));
    rig.addSlide(QStringLiteral("one"));
    rig.addSlide(QStringLiteral("two"));
    const clsSlideSyn* deck = entry(KindDeck, QStringLiteral("talk.pptx"), false);
    rig.project.slideList.setCurrentRow(2);
    tree->nodeClicked(deck->strTKey);
    EXPECT_EQ(rig.project.slideList.currentRow(), 1);

    rig.session->syncList.RemoveAllSlides();
    rig.project.slideList.setCurrentRow(-1);
    tree->nodeClicked(deck->strTKey);
    EXPECT_EQ(rig.project.slideList.currentRow(), -1) << "no slides: nothing is selected";
}

// A category's right click enables only its own slot; Image is the third. An entry's right click
// reports EntryMenu and turns Delete off even after a click, but keeps the slots as they were. The
// root enables all six, and an empty key gives no popup.
TEST_F(ResourceTreeTest, RightClickOnACategoryLeavesOnlyItsImportEntryEnabled)
{
    EXPECT_EQ(tree->rightClicked(QStringLiteral("CImage")), ResourceTreeController::Popup::ImportMenu);
    EXPECT_EQ(enabledEntries(), (QStringList{"off", "off", "on", "off", "off", "off"}));
    EXPECT_EQ(import->loadButtonCaption(), QStringLiteral("Import Images"));
    EXPECT_EQ(import->dlgFileOpen.FilterIndex, 6);

    const clsSlideSyn* page = entry(KindHtml, QStringLiteral("a.htm"), true);
    tree->nodeClicked(page->strTKey);
    EXPECT_EQ(tree->rightClicked(page->strTKey), ResourceTreeController::Popup::EntryMenu);
    EXPECT_FALSE(tree->deleteEnabled());
    EXPECT_EQ(enabledEntries(), (QStringList{"off", "off", "on", "off", "off", "off"})) << "kept until the next category";

    EXPECT_EQ(tree->rightClicked(QStringLiteral("R")), ResourceTreeController::Popup::ImportMenu);
    EXPECT_EQ(enabledEntries(), (QStringList{"on", "on", "on", "on", "on", "on"}));
    EXPECT_EQ(import->loadButtonCaption(), QStringLiteral("Import HTML ")) << "the root leaves the caption";
    EXPECT_EQ(tree->rightClicked(QString()), ResourceTreeController::Popup::None);
}

// After the delete, both slides are gone and the image moves up to row 0. The timed slides lose
// their times, the collection keeps only the picture, and the convert stamp, kept sync records and
// deck node are cleared.
TEST_F(ResourceTreeTest, DeletingTheDeckRemovesEverySlideAndKeepsContent)
{
    rig.addSlide(QStringLiteral("one"));
    const clsSlideSyn* picture = entry(KindImage, QStringLiteral("p.jpg"), true);
    rig.addSlide(QStringLiteral("two"));
    const QString deckKey = entry(KindDeck, QStringLiteral("talk.pptx"), false)->strTKey;
    // This gives the slides times, so the check at the end can see them removed.
    rig.session->AutoTiming(0, 5000);
    rig.project.strConvertStamp = QStringLiteral("1234567890G");
    clsSlideSyn away;
    away.intPPTNum = 300;
    away.lngSynTime = 9000;
    rig.project.keptSyncRecords.append({away, 0});
    tree->deleteNode(deckKey);

    EXPECT_EQ(rig.project.slideList.rows(), (QStringList{"p.jpg"}));
    EXPECT_EQ(picture->intListNum, 0);
    EXPECT_TRUE(rig.times().isEmpty());
    EXPECT_EQ(rig.project.colSlideSyn.Count(), 1);
    EXPECT_TRUE(rig.project.strConvertStamp.isEmpty());
    EXPECT_TRUE(rig.project.keptSyncRecords.isEmpty()) << "a deck imported later must not take them up";
    EXPECT_EQ(model().node(deckKey), nullptr);
}

// The background picture is looked up under the program folder "/opt/kalvio" that SetUp gives the
// tree controller.
TEST_F(ResourceTreeTest, DeletingTheMediaShowsTheBackgroundPicture)
{
    const QString key = entry(KindMedia, QStringLiteral("/talks/a.wmv"), false)->strTKey;
    rig.project.strMediaFile = QStringLiteral("/talks/a.wmv");
    tree->deleteNode(key);
    EXPECT_TRUE(rig.project.strMediaFile.isEmpty());
    EXPECT_EQ(rig.page.url, QStringLiteral("file:///opt/kalvio/shares/bg.jpg"));
    EXPECT_TRUE(rig.project.colSlideSyn.isEmpty());
}

// Deleting the first row moves b and c up to rows 0 and 1. b's sync at 3000 ms survives as
// "00:00:03.000".
TEST_F(ResourceTreeTest, DeletingListedAndUnlistedImages)
{
    const clsSlideSyn* first = entry(KindImage, QStringLiteral("a.jpg"), true);
    const QString firstKey = first->strTKey;
    clsSlideSyn* second = entry(KindImage, QStringLiteral("b.jpg"), true);
    clsSlideSyn* third = entry(KindImage, QStringLiteral("c.jpg"), true);
    rig.session->commands.SyncAtTime(*second, 3000);
    tree->deleteNode(firstKey);
    EXPECT_EQ(rig.project.slideList.rows(), (QStringList{"b.jpg", "c.jpg"}));
    EXPECT_EQ(second->intListNum, 0) << "rows below move up";
    EXPECT_EQ(third->intListNum, 1);
    EXPECT_EQ(rig.times(), (QStringList{"00:00:03.000"}));

    // Taken off the slide list earlier: deleting it removes it from the project as well.
    rig.session->syncList.RemoveSlideListEntry(third->intListNum);
    // The key is read before the delete, because the item is taken out of the collection.
    const QString thirdKey = third->strTKey;
    tree->deleteNode(thirdKey);
    EXPECT_EQ(rig.project.colSlideSyn.findByTKey(thirdKey), nullptr);
    // Only b's node is left: a and c were deleted.
    EXPECT_EQ(model().entryCount(), 1);
}

// A category key removes neither an item nor a node. The only effect is the modified flag.
TEST_F(ResourceTreeTest, DeletingWithACategorySelectedOnlyMarksTheProjectChanged)
{
    entry(KindImage, QStringLiteral("a.jpg"), true);
    tree->deleteNode(QStringLiteral("CImage"));
    EXPECT_EQ(rig.project.colSlideSyn.Count(), 1);
    EXPECT_EQ(model().entryCount(), 1);
    EXPECT_TRUE(rig.project.blnModified());
}

} // namespace
