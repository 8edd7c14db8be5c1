/*
 * Drives PreviewController through a rig that puts fakes in place of the browser, the
 * playable-copy cache and the media duration, then checks the files written, the navigations and
 * the scripts run. A tabChanged into kPreviewTab writes the preview files and navigates to the
 * page, and leaving the tab navigates to about:blank. pageLoaded runs one script, and only for the
 * page currently shown. mediaChanged asks the copy maker for a playable copy and runs its task on
 * the shared TaskRunner. playableCopyReady reports a finished copy, while a failed copy reaches
 * the prompter once.
 */
#include "GenerateTestKit.h"

#include "generate/MediaDuration.h"
#include "generate/PlayableCopyMaker.h"
#include "generate/PreviewController.h"
#include "model/Project.h"
#include "util/SettingsStore.h"
#include "util/Task.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

#include <atomic>

using namespace kalvio;
using namespace kalvio::generatetest;

namespace {

const QString kLibrary = QStringLiteral(KALVIO_SOURCE_DIR "/TemplateLib");

// Records navigations and scripts instead of showing them, so the tests can count and inspect
// them.
class RecordingBrowser : public PreviewBrowser {
public:
    QList<QUrl> navigations;
    QStringList scripts;
    void navigate(const QUrl& url) override { navigations.append(url); }
    void runScript(const QString& script) override { scripts.append(script); }
};

// Copies made by a function the test gives; remembers failures as the real cache does.
class FakeCopies : public PlayableCopyMaker {
public:
    // Folder for the copies: copyOf maps lecture.wmv to folder/lecture.mp4.
    QString folder;
    // Read when request is called, so only tasks made after it is set will fail.
    bool fails = false;
    // Counts every request call, including calls for media that needs no copy.
    int requests = 0;
    // Media whose copy task failed. A later request for that media returns Failed instead of a new
    // task.
    QStringList failed;

    // Keeps the complete base name and drops only the last suffix: /c/talk.v2.wmv gives
    // folder/talk.v2.mp4.
    QString copyOf(const QString& media) const { return folder + QLatin1Char('/') + QFileInfo(media).completeBaseName() + QStringLiteral(".mp4"); }

    // Only .wmv media needs a copy, and any other media gets a default Request. A copy already on
    // disk is Ready, and a remembered failure is Failed. Otherwise the state is Needed, with a
    // task that either records the failure or writes the copy file.
    Request request(const QString& media) override
    {
        ++requests;
        Request r;
        if (!media.endsWith(QLatin1String(".wmv")))
            return r;
        r.copyPath = copyOf(media);
        if (QFileInfo::exists(r.copyPath)) {
            r.state = Request::State::Ready;
        } else if (failed.contains(media)) {
            r.state = Request::State::Failed;
        } else {
            r.state = Request::State::Needed;
            // fail and target are copied into the lambda, so a later change to fails does not
            // affect a task that already exists. The lambda still captures this so it can append
            // to failed.
            const bool fail = fails;
            const QString target = r.copyPath;
            r.task = std::make_shared<FunctionTask>(QStringLiteral("Making a playable copy"),
                                                    [this, fail, target, media](TaskContext&) {
                                                        if (fail) {
                                                            failed.append(media);
                                                            return TaskResult::failure(QStringLiteral("No copy of ") + media);
                                                        }
                                                        test::writeTextFile(target, "mp4");
                                                        return TaskResult::success();
                                                    });
        }
        return r;
    }
    // Returns the copy path only once the file exists, and an empty string before that.
    QString playableFile(const QString& media) const override
    {
        return QFileInfo::exists(copyOf(media)) ? copyOf(media) : QString();
    }
};

// Owns everything the controller points at. controller is declared last, so it is destroyed before
// the parts it uses.
struct PreviewRig {
    GenerateFixture f;
    Project project;
    SettingsStore settings{f.path(QStringLiteral("user.conf")), f.path(QStringLiteral("machine.conf"))};
    // Every file reports 12000 ms, which the written data script shows as g_Duration = 12.
    FixedMediaDuration duration{12000};
    FakeCopies copies;
    TaskRunner tasks;
    RecordingBrowser browser;
    std::unique_ptr<PreviewController> controller;

    // An empty templateName leaves the template folder unset, which is how the no-template case is
    // made.
    explicit PreviewRig(const QString& templateName = QStringLiteral("Studio"),
                        const QString& pageFormat = QStringLiteral("HTML-Frame"))
    {
        copies.folder = f.path(QStringLiteral("cache"));
        project.strWorkRoot = f.workRoot();
        project.udtProjectPaths_.strDataDir = f.tempData();
        project.strSavePptAs = QStringLiteral("jpg");
        if (!templateName.isEmpty())
            project.udtProjectPaths_.strTemplateDir = kLibrary + QLatin1Char('/') + templateName;
        project.udtTemplateInfo_.PageFormat = pageFormat;
        project.strMediaFile = f.content(QStringLiteral("talk.mp4"));
        project.colSlideSyn.Add(item(f.content(QStringLiteral("one.jpg")), QStringLiteral("One"), 0));
        PreviewController::Parts parts;
        parts.project = &project;
        parts.settings = &settings;
        parts.prompter = &f.prompter;
        parts.duration = &duration;
        parts.programDir = f.programDir();
        parts.copies = &copies;
        parts.tasks = &tasks;
        // Made only after every part points at this rig's own members; the browser is attached
        // right after.
        controller = std::make_unique<PreviewController>(parts);
        controller->setBrowser(&browser);
    }

    QString preview(const QString& name) const { return f.previewDir() + QLatin1Char('/') + name; }
};

} // namespace

TEST(PreviewController, EnteringThePreviewTabShowsTheGeneratedPageAndLeavingItBlanksIt)
{
    PreviewRig rig;
    // A switch between two other tabs writes nothing and navigates nowhere.
    rig.controller->tabChanged(1, 2);
    EXPECT_TRUE(rig.browser.navigations.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(rig.preview(QStringLiteral("datatable.js"))));

    // Entering the preview tab writes the playlist and data script and navigates once to the
    // assembled page.
    rig.controller->tabChanged(2, PreviewController::kPreviewTab);
    ASSERT_EQ(rig.browser.navigations.size(), 1);
    const QUrl shown = rig.browser.navigations.last();
    EXPECT_EQ(shown.toLocalFile(), rig.f.workRoot() + QStringLiteral("/TempHTML/defaultpreview.htm"));
    EXPECT_EQ(shown.query(), QStringLiteral("preview"));
    EXPECT_TRUE(QFileInfo::exists(rig.preview(QStringLiteral("index.asx"))));
    EXPECT_TRUE(test::readFile(rig.preview(QStringLiteral("datatable.js"))).contains("g_Duration = 12;"));
    EXPECT_TRUE(QFileInfo::exists(shown.toLocalFile()));

    // Only the loaded preview page gets its elements set, once per load.
    rig.controller->pageLoaded(QUrl(QStringLiteral("about:blank")));
    EXPECT_TRUE(rig.browser.scripts.isEmpty());
    rig.controller->pageLoaded(shown);
    EXPECT_EQ(rig.browser.scripts.size(), 1);

    // Leaving the tab blanks the browser with one more navigation.
    rig.controller->tabChanged(PreviewController::kPreviewTab, 4);
    ASSERT_EQ(rig.browser.navigations.size(), 2);
    EXPECT_EQ(rig.browser.navigations.last(), QUrl(QStringLiteral("about:blank")));
    // A load that ends after the tab was left changes nothing.
    rig.controller->pageLoaded(shown);
    EXPECT_EQ(rig.browser.scripts.size(), 1);
}

TEST(PreviewController, NothingIsWrittenWithoutTemplateOrWithABadStartTime)
{
    {
        // With no template and no page format, entering the tab only blanks the browser: no files
        // are written and no message is shown.
        PreviewRig rig{QString(), QString()};
        rig.controller->tabChanged(0, PreviewController::kPreviewTab);
        ASSERT_EQ(rig.browser.navigations.size(), 1);
        EXPECT_EQ(rig.browser.navigations.last(), QUrl(QStringLiteral("about:blank")));
        EXPECT_FALSE(QFileInfo::exists(rig.preview(QStringLiteral("index.asx"))));
        EXPECT_FALSE(QFileInfo::exists(rig.preview(QStringLiteral("datatable.js"))));
        EXPECT_TRUE(rig.f.prompter.messages.isEmpty());
    }
    {
        PreviewRig rig;
        // A start time that is not a number stops the writing, and the prompter gets one message
        // quoting the bad text.
        PublishPanelValues panel = rig.project.publishPanel.values();
        panel.txtStartTime = QStringLiteral("two");
        rig.project.publishPanel.setValues(panel);
        rig.controller->tabChanged(0, PreviewController::kPreviewTab);
        EXPECT_EQ(rig.browser.navigations.last(), QUrl(QStringLiteral("about:blank")));
        EXPECT_FALSE(QFileInfo::exists(rig.preview(QStringLiteral("datatable.js"))));
        ASSERT_EQ(rig.f.prompter.messages.size(), 1);
        EXPECT_TRUE(rig.f.prompter.messages[0].text.contains(QStringLiteral("\"two\""))) << str(rig.f.prompter.messages[0].text);
    }
}

// Which elements the page-loaded script sets, by template kind and player kind.
TEST(PreviewController, PageLoadedScriptSetsTheElementsThePageNeeds)
{
    PreviewPage page;
    page.dataScriptUrl = QStringLiteral("file:///w/previewdir/datatable.js");
    page.playlistUrl = QStringLiteral("file:///w/previewdir/index.asx");
    page.pptTopSource = QStringLiteral("/program/shares/pptview.htm");
    // The double quotes in the name must come out escaped as backslash-quote in the script.
    page.mediaFileName = QStringLiteral("/cache/talk \"1\".mp4");
    // Each case gives assembled, windowsMedia and playsCopy, then the texts that must and must not
    // appear. An assembled page sets the data script instead of the PPTTop frame. Windows Media
    // sets URL, while the other player calls SetSource. fileName is missing only where neither
    // Windows Media nor a copy is used.
    const struct Case {
        bool assembled;
        bool windowsMedia;
        bool playsCopy;
        QStringList present;
        QStringList absent;
    } cases[] = {
        {true, true, true,
         {"'scriptdata'); if (e) e.src = \"file:///w/previewdir/datatable.js\"", "e.URL = \"file:///w/previewdir/index.asx\"",
          "e.fileName = \"/cache/talk \\\"1\\\".mp4\""},
         {"PPTTop", "RealPlayer"}},
        {false, true, false, {"'PPTTop'); if (e) e.src = \"file:///program/shares/pptview.htm\"", "e.fileName"}, {"RealPlayer"}},
        {false, false, false, {"e.SetSource(\"file:///w/previewdir/index.asx\")"}, {"MediaPlayer", "fileName"}},
        {true, false, true, {"e.SetSource(", "'RealPlayer'); if (e) e.fileName ="}, {"MediaPlayer", "PPTTop"}},
    };
    for (const Case& c : cases) {
        page.assembled = c.assembled;
        page.playsCopy = c.playsCopy;
        const QString script = PreviewController::pageLoadedScript(page, c.windowsMedia);
        for (const QString& s : c.present)
            EXPECT_TRUE(script.contains(s)) << str(s) << "\nin\n" << str(script);
        for (const QString& s : c.absent)
            EXPECT_FALSE(script.contains(s)) << str(s) << "\nin\n" << str(script);
    }
}

TEST(PreviewController, PlayableCopiesAreMadeInTheBackgroundAndAFailureIsToldOnce)
{
    PreviewRig rig;
    const QString wmv = rig.f.content(QStringLiteral("lecture.wmv"));
    // Counts the copies reported ready and the tasks started on the runner.
    QSignalSpy ready(rig.controller.get(), &PreviewController::playableCopyReady);
    QSignalSpy started(&rig.tasks, &TaskRunner::started);

    // Media that plays as it is needs nothing; an empty path does nothing.
    rig.controller->mediaChanged(rig.project.strMediaFile);
    rig.controller->mediaChanged(QString());
    EXPECT_EQ(started.size(), 0);

    // Another job holds the runner: the copy waits for it, once however often it is asked for.
    std::atomic<bool> release{false};
    // Keeps the runner busy until release is set, so the copy request below has to wait.
    ASSERT_TRUE(rig.tasks.start(std::make_shared<FunctionTask>(QStringLiteral("Converting"), [&](TaskContext&) {
        while (!release)
            QThread::msleep(5);
        return TaskResult::success();
    })));
    // Asked for twice while waiting, yet started later counts 2: the blocking job and a single
    // copy task.
    rig.controller->mediaChanged(wmv);
    rig.controller->mediaChanged(wmv);
    EXPECT_TRUE(rig.controller->copyPending(wmv));
    release = true;
    // The signal carries the original media and the path of its copy.
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_EQ(started.size(), 2);
    EXPECT_EQ(ready.first().at(0).toString(), wmv);
    EXPECT_EQ(ready.first().at(1).toString(), rig.copies.copyOf(wmv));
    EXPECT_FALSE(rig.controller->copyPending(wmv));

    // The preview plays the copy.
    rig.project.strMediaFile = wmv;
    // The copy now exists, so the page plays it through playableFile and no new task starts.
    rig.controller->tabChanged(1, PreviewController::kPreviewTab);
    EXPECT_EQ(rig.controller->shownPage().mediaFileName, rig.copies.copyOf(wmv));
    EXPECT_TRUE(rig.controller->shownPage().playsCopy);
    EXPECT_EQ(started.size(), 2);

    // A copy that cannot be made is told once.
    rig.copies.fails = true;
    const QString broken = rig.f.content(QStringLiteral("broken.wmv"));
    QSignalSpy finished(&rig.tasks, &TaskRunner::finished);
    rig.controller->mediaChanged(broken);
    // Waits for the failing task to finish before checking the prompter.
    ASSERT_TRUE(finished.wait(5000));
    ASSERT_EQ(rig.f.prompter.messages.size(), 1);
    EXPECT_EQ(rig.f.prompter.messages[0].text, QStringLiteral("No copy of ") + broken);
    // The second request hits the remembered failure, so no task starts and no second message
    // appears. The page falls back to the original media, and started ends at 3.
    rig.controller->mediaChanged(broken);
    rig.project.strMediaFile = broken;
    rig.controller->tabChanged(3, 1);
    rig.controller->tabChanged(1, PreviewController::kPreviewTab);
    EXPECT_EQ(rig.f.prompter.messages.size(), 1);
    EXPECT_EQ(rig.controller->shownPage().mediaFileName, broken);
    EXPECT_EQ(started.size(), 3);
}
