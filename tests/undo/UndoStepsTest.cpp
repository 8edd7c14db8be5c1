// Every kind of edit driven through the controllers that make it, then undone and redone: the
// project file written after each must equal the one written before the edit and after it.
#include "model/Project.h"
#include "projectfile/ProjectReset.h"
#include "projectfile/XmlProjectFile.h"
#include "resources/DeckConverter.h"
#include "resources/ImportController.h"
#include "resources/ResourceTreeController.h"
#include "resources/SlideListController.h"
#include "support/TemplateLibraryFixture.h"
#include "support/TimelineFakes.h"
#include "templates/TemplateLibrary.h"
#include "undo/ProjectHistory.h"

#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

// Converts a deck into three titled slides, as the real converter lists them.
class ThreeSlideDeck : public DeckConverter {
public:
    // Adds three items named after the file's base name. intPPTNum counts from 256 and intPPTIndex
    // from 1, and each item goes into both slideList and colSlideSyn. For example, talk.pptx gives
    // "talk slide 1" with file talk/slide1.png.
    bool ConvertPowerPoint(Project& project, const QString& path) override
    {
        for (int i = 0; i < 3; ++i) {
            clsSlideSyn s;
            s.strSynTopic = QStringLiteral("%1 slide %2").arg(QFileInfo(path).baseName()).arg(i + 1);
            s.strSynFile = QStringLiteral("%1/slide%2.png").arg(QFileInfo(path).baseName()).arg(i + 1);
            s.intPPTNum = static_cast<qint16>(256 + i);
            s.intPPTIndex = static_cast<qint16>(i + 1);
            s.sngAdvTime = 5.0f;
            // The list number is taken before the row is appended, so it equals the new row's
            // index.
            s.intListNum = static_cast<qint16>(project.slideList.count());
            project.slideList.appendRow(s.strSynTopic);
            project.colSlideSyn.Add(s);
        }
        return true;
    }
};

// Wires every controller that makes edits onto one TimelineRig. Import, the resource tree, the
// slide list and the template library all share the rig's project, prompter and session, so an
// edit through any of them lands in the one project history.
class UndoSteps : public ::testing::Test {
public:
    TimelineRig rig;
    ThreeSlideDeck deck;
    templatetest::TemplateLibraryFixture templates;
    templatetest::MessageRecorder templateMessages;
    std::unique_ptr<ImportController> import;
    std::unique_ptr<ResourceTreeController> tree;
    std::unique_ptr<SlideListController> slides;
    std::unique_ptr<TemplateLibrary> library;

    Project& project() { return rig.project; }
    TimelineSession& session() { return *rig.session; }
    QUndoStack& stack() { return ProjectHistory::of(rig.project).stack(); }

    // The tree controller takes the import controller, so import is built first; the library
    // starts only after both templates exist.
    void SetUp() override
    {
        import = std::make_unique<ImportController>(rig.project, rig.prompter, *rig.session, deck, rig.dir.path(),
                                                    ImportHooks{});
        tree = std::make_unique<ResourceTreeController>(rig.project, *import, rig.session->syncList, rig.session->bridge,
                                                        rig.dir.path());
        slides = std::make_unique<SlideListController>(rig.project, rig.prompter, *rig.session, rig.dir.path());
        templates.addTemplate(QStringLiteral("default"));
        templates.addTemplate(QStringLiteral("Studio"));
        library = std::make_unique<TemplateLibrary>(rig.project, templateMessages, templates.programDir());
        library->startUp();
        // Sets the page length before any edit runs, so the timeline positions used by
        // buildProject and by the cases have a page to fall on.
        rig.page.durationSeconds = 600;
        rig.page.realLength = 600000;
    }

    // Opening for writing creates an empty file at that name in the rig's folder; the QFile closes
    // when it leaves scope, and the path is returned for import.
    QString file(const QString& name)
    {
        const QString path = rig.dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    // A project with media, a deck of three slides (two synchronized) and a picture.
    void buildProject()
    {
        import->importFile(file(QStringLiteral("talk.mp4")));
        import->importFile(file(QStringLiteral("talk.pptx")));
        // Adds the picture as content at position 0 through the session's content controller.
        session().contentAdd.addAt(0, file(QStringLiteral("chart.png")), nullptr);
        // Rows 0 and 1 are synchronized by centring the playhead at 5000 and then at 20000 and
        // calling ListImgSyn each time.
        project().slideList.setCurrentRow(0);
        session().timeline.centrePlayheadAt(session().timeline.geometry().xOf(5000));
        session().commands.ListImgSyn();
        project().slideList.setCurrentRow(1);
        session().timeline.centrePlayheadAt(session().timeline.geometry().xOf(20000));
        session().commands.ListImgSyn();
        project().infoBoxes.setTitle(QStringLiteral("A talk"));
    }

    // Returns the project's XML text written without file services; comparing these byte arrays is
    // how each case proves that undo and redo restore the file exactly.
    QByteArray saved() { return ProjectXmlText(rig.project, nullptr); }
    // Returns the marker index stored on the item at the given colSlideSyn position, for the drag
    // cases.
    int markerOf(int position) { return project().colSlideSyn.Item(position)->intImageIndex; }
    void selectSyncRow(int r) { project().syncList.setCurrentRow(r); }
};

// One table row: name becomes the test's name, step is the undo text the edit must push, and edit
// is the single action under test.
struct EditCase {
    using Action = std::function<void(UndoSteps&)>;
    EditCase(const char* n, const char* s, Action e, Action p = {})
        : name(n), step(s), edit(std::move(e)), prepare(std::move(p))
    {
    }
    const char* name;
    const char* step;
    Action edit;
    Action prepare; // after the common project, before the baseline
};

} // namespace

class UndoStepsTable : public UndoSteps, public ::testing::WithParamInterface<EditCase> {
public:
    // Builds the common project, runs the optional prepare, and then clears the history and the
    // modified flag. This leaves the edit as the only step and makes the baseline a saved step.
    // After the edit, the case undoes and redoes and compares both the file and the captured state
    // with the baseline.
    void runCase(const EditCase& c)
    {
        buildProject();
        if (c.prepare)
            c.prepare(*this);
        ProjectHistory::of(project()).clear();
        project().setModified(false);
        const QByteArray before = saved();
        const ProjectState stateBefore = CaptureProjectState(project());

        c.edit(*this);
        const QByteArray after = saved();
        const ProjectState stateAfter = CaptureProjectState(project());
        // The slide list's order is not in the file; everything else an edit changes is.
        ASSERT_TRUE(after != before || !(stateAfter == stateBefore)) << "the edit changed nothing";
        // A controller that pushed one step per sub-change would fail here, even if undoing them
        // all restored the file.
        ASSERT_EQ(stack().count(), 1) << "one step per edit";
        EXPECT_EQ(stack().undoText(), QString::fromLatin1(c.step));
        EXPECT_TRUE(project().blnModified());

        stack().undo();
        EXPECT_EQ(saved(), before);
        EXPECT_EQ(CaptureProjectState(project()), stateBefore);
        // The baseline was set unmodified after the history was cleared, so undo must land back on
        // that saved step.
        EXPECT_FALSE(project().blnModified()) << "back at the saved step";
        EXPECT_EQ(stack().redoText(), QString::fromLatin1(c.step));

        stack().redo();
        EXPECT_EQ(saved(), after);
        EXPECT_EQ(CaptureProjectState(project()), stateAfter);
        EXPECT_TRUE(project().blnModified());
    }
};

// Each case expects the undo text shown as its second field. Cases without a prepare edit the
// common project directly.
const EditCase kEdits[] = {
    // A selection is no edit: it is made before the state the undo must come back to.
    {"NextButton", "Synchronize", [](UndoSteps& t) { t.session().commands.cmdNext_Click(); },
     [](UndoSteps& t) {
         t.project().slideList.setCurrentRow(2);
         t.session().cmdNext.setEnabled(true);
     }},
    {"SlideListDoubleClick", "Synchronize", [](UndoSteps& t) { t.slides->listDoubleClicked(); },
     [](UndoSteps& t) { t.project().slideList.setCurrentRow(3); }},
    {"DropOnTimeline", "Synchronize",
     [](UndoSteps& t) { t.session().commands.dropOnTimeline(t.session().timeline.geometry().xOf(42000), true); },
     [](UndoSteps& t) { t.project().slideList.setCurrentRow(2); }},
    {"SynchronizeContent", "Add Content", [](UndoSteps& t) {
         // addAt must report success, or the case would go on to check a step that was never made.
         ASSERT_TRUE(t.session().contentAdd.addAt(33, QStringLiteral("https://example.com/"), nullptr));
     }},
    {"MarkerDrag", "Move Marker", [](UndoSteps& t) {
         TimelineController& tl = t.session().timeline;
         const int k = t.markerOf(3);
         const qint32 left = t.project().markers.at(k).left;
         // Two moves before the release must still make a single "Move Marker" step, not one step
         // per move.
         tl.pressMarker(k, Qt::LeftButton, Qt::NoModifier);
         tl.moveTo(left + 40);
         tl.moveTo(left + 400);
         tl.release();
     }},
    {"CtrlDragOfAllMarkers", "Move All Markers", [](UndoSteps& t) {
         TimelineController& tl = t.session().timeline;
         const int k = t.markerOf(3);
         const qint32 left = t.project().markers.at(k).left;
         // With Control held, the same drag moves all markers and is named "Move All Markers".
         tl.pressMarker(k, Qt::LeftButton, Qt::ControlModifier);
         tl.moveTo(left + 100);
         tl.moveTo(left + 300);
         tl.release();
     }},
    {"Demote", "Demote", [](UndoSteps& t) { t.session().syncList.Demote(); }, [](UndoSteps& t) { t.selectSyncRow(1); }},
    {"Promote", "Promote", [](UndoSteps& t) { t.session().syncList.Promote(); },
     [](UndoSteps& t) {
         t.selectSyncRow(1);
         // Demoting row 1 during prepare gives Promote a demoted row; the baseline is taken after
         // that demotion.
         t.session().syncList.Demote();
     }},
    {"SyncListDelete", "Delete Synchronization", [](UndoSteps& t) { t.session().syncList.Delete(); },
     [](UndoSteps& t) { t.selectSyncRow(0); }},
    {"SlideListMoveDown", "Move Down", [](UndoSteps& t) { t.slides->MoveDown(); },
     [](UndoSteps& t) { t.project().slideList.setCurrentRow(0); }},
    {"SlideListDelete", "Delete", [](UndoSteps& t) { t.slides->Delete(); },
     [](UndoSteps& t) { t.project().slideList.setCurrentRow(1); }},
    {"TreeDeleteOfMedia", "Delete", [](UndoSteps& t) { t.tree->deleteNode(QStringLiteral("Tvw1")); }}, // the media
    {"TreeDeleteOfDeck", "Delete", [](UndoSteps& t) { t.tree->deleteNode(QStringLiteral("Tvw2")); }}, // the deck
    {"ImportMedia", "Import Media",
     [](UndoSteps& t) { t.import->importFile(t.file(QStringLiteral("other.mp4"))); },
     [](UndoSteps& t) { t.tree->deleteNode(QStringLiteral("Tvw1")); }},
    {"ReplaceMedia", "Replace Media", [](UndoSteps& t) {
         // Queues a Yes for the prompt that the import raises when it finds media already imported
         // by buildProject.
         t.rig.prompter.answers.push_back(PromptAnswer::Yes);
         t.import->importFile(t.file(QStringLiteral("second.mp4")));
     }},
    {"ImportDeck", "Import Deck",
     [](UndoSteps& t) { t.import->importFile(t.file(QStringLiteral("other.odp"))); },
     [](UndoSteps& t) { t.tree->deleteNode(QStringLiteral("Tvw2")); }},
    {"ReplaceDeck", "Replace Deck", [](UndoSteps& t) {
         t.rig.prompter.answers.push_back(PromptAnswer::Yes);
         t.import->importFile(t.file(QStringLiteral("other.odp")));
     }},
    {"AutomaticTiming", "Automatic Timing", [](UndoSteps& t) { t.session().AutoTiming(1000, 10000); }},
    {"TitleTyping", "Edit Title", [](UndoSteps& t) {
         // Two typings into the title must merge into the single "Edit Title" step that the table
         // expects.
         t.project().infoBoxes.typeInto(&udtPresenterInfo::strTitle, QStringLiteral("A talk!"));
         t.project().infoBoxes.typeInto(&udtPresenterInfo::strTitle, QStringLiteral("A talk!!"));
     }},
    {"TemplateChoice", "Choose Template", [](UndoSteps& t) {
         // The index is looked up by name and must exist before the click, or the case would click
         // some other template.
         const int studio = t.library->indexOfTemplate(QStringLiteral("Studio"));
         ASSERT_GE(studio, 0);
         t.library->ImgTemplate_Click(studio);
     }},
};

TEST_P(UndoStepsTable, IsOneStepThatUndoesAndRedoesExactly)
{
    runCase(GetParam());
}

// Each case's name becomes its test name, so a failure names the edit that broke.
INSTANTIATE_TEST_SUITE_P(Edits, UndoStepsTable, ::testing::ValuesIn(kEdits),
                     [](const ::testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });
