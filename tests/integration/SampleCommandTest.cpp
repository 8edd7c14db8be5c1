// The sample presentation end to end: the real executable writes it (video by ffmpeg, deck by
// LibreOffice), `kalvio info` reads it back, `kalvio publish` publishes it and Chromium plays the
// publication; and Help > "Open Sample Presentation" in the real window.
#include "app/AppParts.h"
#include "app/Application.h"
#include "app/SampleCommand.h"
#include "app/SampleInDocuments.h"
#include "app/SampleMaterial.h"
#include "projectfile/ProjectCommands.h"
#include "ui/MainWindow.h"
#include "util/Task.h"

#include "support/TempEnv.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// Outcome of one child process run: status is the exit code only when the process ended normally,
// otherwise -1 (a crash, or a kill after the timeout in run), and out and err hold everything it
// wrote to stdout and stderr.
struct KalvioRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Each test gets a fresh temporary home, and every run of the executable is pointed into it
// through environment(), so runs share nothing with each other or with the user's own settings
// folders.
class SampleCommandTest : public ::testing::Test {
protected:
    QTemporaryDir home;

    // environment() sends TMPDIR to this folder, so it has to exist before the first run.
    void SetUp() override { ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("tmp"))); }

    QProcessEnvironment environment() const
    {
        // Starting from the system environment keeps PATH and the rest, so the child still finds
        // ffmpeg and LibreOffice; only config, cache and temporary folders are moved under the
        // temporary home.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("TMPDIR"), home.filePath(QStringLiteral("tmp")));
        return env;
    }

    // Runs any program to completion and collects its status and output; kalvio() and the browser
    // check both go through here.
    static KalvioRun run(const QString& program, const QStringList& args, const QProcessEnvironment& env)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(program, args);
        // Waits up to ten minutes (600000 ms); on timeout the kill makes exitStatus report a
        // crash, so status becomes -1 and no expected exit code can match.
        if (!p.waitForFinished(600000))
            p.kill();
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
    }
    // The built executable, run with the fixture's redirected environment.
    KalvioRun kalvio(const QStringList& args) const { return run(QStringLiteral(KALVIO_EXECUTABLE), args, environment()); }

    // Every file under `dir` with a hash of its content.
    static QMap<QString, QByteArray> snapshot(const QString& dir)
    {
        // Keys are paths relative to dir joined with '/', and values are hex SHA-1 digests of the
        // content, e.g. dir/Sample material/x.mp4 gives "Sample material/x.mp4"; an empty
        // subfolder adds no key.
        QMap<QString, QByteArray> files;
        const QDir root(dir);
        // Hidden entries are included, so a stray dot-file left by a run still changes the
        // snapshot.
        for (const QFileInfo& f : root.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (f.isDir()) {
                // Recursion returns keys relative to the subfolder, and they are prefixed with its
                // name below.
                const auto inner = snapshot(f.filePath());
                for (auto it = inner.begin(); it != inner.end(); ++it)
                    files.insert(f.fileName() + QLatin1Char('/') + it.key(), it.value());
                continue;
            }
            QFile file(f.filePath());
            file.open(QIODevice::ReadOnly);
            files.insert(f.fileName(), QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
        }
        return files;
    }
};

QString ms(int seconds)
{
    // Whole seconds as a sync time with two zero-padded digits: ms(7) gives "00:00:07.000" and
    // ms(12) gives "00:00:12.000"; the minutes field stays 00.
    return QStringLiteral("00:00:%1.000").arg(seconds, 2, 10, QLatin1Char('0'));
}

TEST_F(SampleCommandTest, WritesASynchronizedProjectThatPublishesAndPlaysInTheBrowser)
{
    // The target has a space in its name and a parent "new" that does not exist yet, so the
    // command must create nested folders and cope with spaces.
    const QString dir = home.filePath(QStringLiteral("new/Sample here"));
    const KalvioRun made = kalvio({QStringLiteral("sample"), dir});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    const QString project = dir + QStringLiteral("/Sample.nct");
    // stdout carries only the project path, so a script can capture it directly.
    EXPECT_EQ(made.out.trimmed(), project.toUtf8());

    const KalvioRun read = kalvio({QStringLiteral("info"), project});
    ASSERT_EQ(read.status, 0) << read.err.toStdString();
    // `info` prints the project as JSON, and the assertions below read its field names.
    const QJsonObject o = QJsonDocument::fromJson(read.out).object();
    // Expectations are built from the same tour() content the command writes, so a change to the
    // sample's text or timings keeps this test in step.
    const SampleContent content = SampleContent::tour();
    EXPECT_EQ(o.value(QStringLiteral("strMediaFile")).toString(), dir + QStringLiteral("/Sample material/Sample video.mp4"));
    EXPECT_TRUE(o.value(QStringLiteral("strTemplateDir")).toString().endsWith(QStringLiteral("/TemplateLib/") + content.templateName))
        << o.value(QStringLiteral("strTemplateDir")).toString().toStdString();
    const QJsonObject info = o.value(QStringLiteral("udtPresenterInfo")).toObject();
    EXPECT_EQ(info.value(QStringLiteral("strTitle")).toString(), content.title);
    EXPECT_EQ(info.value(QStringLiteral("strPresenter")).toString(), content.presenter);
    EXPECT_EQ(info.value(QStringLiteral("strIntro")).toString(), content.intro);

    // Every slide, then the picture and the address, each at its moment; the slides at their
    // rehearsed timings from the start of the video.
    QStringList expected;
    // Running sum of rehearsed advances: with advances 5 and 8, the first slide is at ms(0), the
    // second at ms(5) and the next at ms(13); the last slide's advance is never used.
    int at = 0;
    for (const SampleContent::Slide& slide : content.slides) {
        expected << ms(at) + QLatin1Char(' ') + slide.title;
        at += slide.advanceSeconds;
    }
    // The picture and the address come after all slides, each at its own fixed second; the
    // comparison is on ordered lists, so the order of syncList rows matters.
    expected << ms(content.pictureSeconds) + QLatin1Char(' ') + content.pictureTitle
             << ms(content.addressSeconds) + QLatin1Char(' ') + content.address;
    QStringList synced;
    // Each syncList row is rendered as "time contents" so it can be compared with the expected
    // strings.
    for (const QJsonValue& row : o.value(QStringLiteral("syncList")).toArray())
        synced << row.toObject().value(QStringLiteral("time")).toString() + QLatin1Char(' ')
                      + row.toObject().value(QStringLiteral("contents")).toString();
    EXPECT_EQ(synced, expected) << read.out.toStdString();

    // An author's folder that holds the sample is never written over.
    const auto before = snapshot(dir);
    // A second run into the same folder must be refused with status 1 and must leave every file
    // and hash exactly as snapshot recorded them.
    const KalvioRun again = kalvio({QStringLiteral("sample"), dir});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains("already holds Sample.nct")) << again.err.toStdString();
    EXPECT_TRUE(again.out.isEmpty());
    EXPECT_EQ(snapshot(dir), before);

    // Published and played in Chromium: each item comes with the video, a click on a contents
    // entry moves the video there.
    const QString site = home.filePath(QStringLiteral("site"));
    // Publishing must succeed before the browser check, so a missing node or Chromium only skips
    // the playback part below.
    const KalvioRun published = kalvio({QStringLiteral("publish"), project, QStringLiteral("--dest"), site, QStringLiteral("--yes")});
    ASSERT_EQ(published.status, 0) << published.err.toStdString();
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/bin/chromium")))
        GTEST_SKIP() << "node or /usr/bin/chromium is missing (scripts/install-deps.sh installs them): the browser check is left out";
    // The check script is run with the system environment, not the fixture's; it gets the
    // published site, a playback rate of 2 and the path where it writes a screenshot.
    const KalvioRun played = run(node, {QStringLiteral(KALVIO_SOURCE_DIR "/tests/web/check-published.mjs"), site, QStringLiteral("--rate"),
                                        QStringLiteral("2"), QStringLiteral("--shot"), home.filePath(QStringLiteral("sample.png"))},
                                 QProcessEnvironment::systemEnvironment());
    ASSERT_EQ(played.status, 0) << played.err.toStdString() << played.out.toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(played.out).object();
    // One switch per sync item is expected: every slide, plus the picture and the address.
    EXPECT_EQ(summary.value(QStringLiteral("switched")).toArray().size(), expected.size()) << played.out.toStdString();
    EXPECT_FALSE(summary.value(QStringLiteral("clicked")).isNull()) << played.out.toStdString();
    EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("sample.png"))).size() > 0);
}

TEST_F(SampleCommandTest, AFolderItCannotUseIsRefusedAndNothingIsLeftBehind)
{
    const QString file = home.filePath(QStringLiteral("notes.txt"));
    ASSERT_TRUE(test::writeTextFile(file, "mine"));
    // PATH names a folder that is never created, so no program at all can be found by name.
    QProcessEnvironment noFfmpeg = environment();
    noFfmpeg.insert(QStringLiteral("PATH"), home.filePath(QStringLiteral("empty")));
    // Only ffmpeg: the video is made, then the slides cannot be.
    const QString onlyFfmpeg = home.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(onlyFfmpeg));
    ASSERT_TRUE(QFile::link(QStandardPaths::findExecutable(QStringLiteral("ffmpeg")), onlyFfmpeg + QStringLiteral("/ffmpeg")));
    QProcessEnvironment noOffice = environment();
    noOffice.insert(QStringLiteral("PATH"), onlyFfmpeg);
    // Each case gives the arguments after "sample", the environment, the expected exit status and
    // text that must appear on stderr; status 1 covers unusable folders and missing tools, and
    // status 2 covers a wrong number of arguments.
    const struct {
        QStringList args;
        QProcessEnvironment env;
        int status;
        const char* message;
    } cases[] = {
        {{file}, environment(), 1, "notes.txt is not a folder"},
        {{file + QStringLiteral("/inside")}, environment(), 1, "could not be made"},
        {{home.filePath(QStringLiteral("fresh/deeper"))}, noFfmpeg, 1, "ffmpeg is not installed"},
        {{home.filePath(QStringLiteral("fresh"))}, noOffice, 1, "LibreOffice is not installed"},
        {{}, environment(), 2, "sample: a folder is needed"},
        {{home.filePath(QStringLiteral("a")), home.filePath(QStringLiteral("b"))}, environment(), 2, "sample: unexpected argument"},
    };
    // A single snapshot taken before all cases: every case is compared with it, so anything one
    // case leaves behind also fails the cases after it.
    const auto before = snapshot(home.path());
    for (const auto& c : cases) {
        const KalvioRun r = run(QStringLiteral(KALVIO_EXECUTABLE), QStringList{QStringLiteral("sample")} + c.args, c.env);
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.status, c.status) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << what;
        // Only keys are compared, so this checks that no file appears or disappears, not what the
        // existing notes.txt holds.
        EXPECT_EQ(snapshot(home.path()).keys(), before.keys()) << what << ": nothing of the sample is left";
    }
    // The help text must document the command's usage.
    EXPECT_TRUE(kalvio({QStringLiteral("--help")}).out.contains("kalvio sample DIR"));
}

TEST(SampleFolder, TheFirstFolderThatIsFreeEmptyOrHoldsTheSample)
{
    QTemporaryDir docs;
    const QString first = docs.filePath(QStringLiteral("Kalvio Sample"));
    // A missing "Kalvio Sample" folder is usable as it is.
    EXPECT_EQ(SampleFolderIn(docs.path()), first) << "missing";
    ASSERT_TRUE(QDir().mkpath(first));
    EXPECT_EQ(SampleFolderIn(docs.path()), first) << "empty";
    ASSERT_TRUE(test::writeTextFile(first + QStringLiteral("/letter.odt"), "an author's file"));
    // Once the folder holds other files it is passed over for the next numbered name, " 2", which
    // does not exist yet.
    EXPECT_EQ(SampleFolderIn(docs.path()), first + QStringLiteral(" 2")) << "taken by other files";
    ASSERT_TRUE(test::writeTextFile(first + QStringLiteral(" 2/.hidden"), "x"));
    // A hidden file alone is enough to make " 2" taken, so " 3" is next.
    EXPECT_EQ(SampleFolderIn(docs.path()), first + QStringLiteral(" 3"));
    ASSERT_TRUE(test::writeTextFile(first + QStringLiteral(" 2/") + SampleProjectName(), "<KalvioPrj/>"));
    // A folder that holds the sample project wins even though it also has other files, and it
    // comes before " 3"; this is what lets a later run reopen the existing sample.
    EXPECT_EQ(SampleFolderIn(docs.path()), first + QStringLiteral(" 2")) << "holds the sample";
}

// A run that fails or is stopped half way leaves nothing in the documents folder, and a failure
// passes on what the run said.
TEST(OpenSamplePresentation, AFailedOrStoppedRunLeavesNoHalfSample)
{
    QTemporaryDir home;
    // HOME and XDG_CONFIG_HOME are moved so QStandardPaths resolves the documents folder under the
    // temporary home.
    test::ScopedEnv homeEnv("HOME", home.path());
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // The chosen folder already exists and is empty, so the failing run writes into a folder that
    // was there before it started.
    ASSERT_TRUE(QDir().mkpath(documents + QStringLiteral("/Kalvio Sample")));
    const QString fails = home.filePath(QStringLiteral("fails"));
    const QString hangs = home.filePath(QStringLiteral("hangs"));
    // Both scripts stand in for the sample-making program: they put a partial video into the
    // folder given as their second argument, as a run that got half way would.
    const QByteArray half = "#!/bin/sh\nmkdir -p \"$2/Sample material\" && echo half > \"$2/Sample material/Sample video.mp4\"\n";
    // The failing script prints a message on stderr and exits 1; the hanging one replaces itself
    // with a 60-second sleep, so it only ends when it is stopped.
    ASSERT_TRUE(test::writeTextFile(fails, half + "echo 'No space left on the disk.' >&2\nexit 1\n"));
    ASSERT_TRUE(test::writeTextFile(hangs, half + "exec sleep 60\n"));
    // Owner read, write and execute, so the scripts can be run.
    for (const QString& script : {fails, hangs})
        QFile::setPermissions(script, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    TaskRunner runner;
    const SampleMade failed = MakeSampleInDocuments(fails, runner);
    EXPECT_TRUE(failed.project.isEmpty());
    // A failure must pass on the run's stderr text to the caller.
    EXPECT_TRUE(failed.error.contains(QStringLiteral("No space left on the disk."))) << failed.error.toStdString();
    // After the failure, the documents folder holds no trace of the half-written files.
    EXPECT_TRUE(QDir(documents + QStringLiteral("/Kalvio Sample")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // Removed so the stopped run has to create the folder itself, and the check below can require
    // that it is gone afterwards.
    ASSERT_TRUE(QDir(documents + QStringLiteral("/Kalvio Sample")).removeRecursively());
    // Cancels after 1.5 s, well before the 60-second sleep ends; the single-shot timer can only
    // fire if MakeSampleInDocuments runs the event loop while it waits.
    QTimer::singleShot(1500, &runner, [&runner] { runner.cancel(); });
    const SampleMade stopped = MakeSampleInDocuments(hangs, runner);
    EXPECT_TRUE(stopped.project.isEmpty());
    // A stop gives an empty error and an empty project, which is how the caller tells a
    // cancellation apart from a failure.
    EXPECT_TRUE(stopped.error.isEmpty()) << stopped.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/Kalvio Sample")));
}

TEST(OpenSamplePresentation, TheHelpEntryMakesTheSampleInTheDocumentsFolderAndOpensIt)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("tmp"))));
    ASSERT_TRUE(test::writeTextFile(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")),
                                    "[Settings]\nFirstRun=1\nStartWithLoadProWin=0\n"));
    test::ScopedEnv homeEnv("HOME", home.path());
    test::ScopedEnv config("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")));
    test::ScopedEnv machine("KALVIO_MACHINE_SETTINGS", home.filePath(QStringLiteral("machine.conf")));
    test::ScopedEnv tmp("TMPDIR", home.filePath(QStringLiteral("tmp")));
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Guards against writing the sample into the real user's documents folder if the environment
    // redirect did not take effect.
    ASSERT_TRUE(documents.startsWith(home.path())) << documents.toStdString();

    Application app(QStringLiteral(KALVIO_BINARY_DIR "/bin"), QString());
    ASSERT_TRUE(app.start());
    MainWindow* w = app.mainWindow();
    ASSERT_NE(w, nullptr);
    QAction* entry = w->actions().action(QStringLiteral("mnuOpenSample"));
    ASSERT_NE(entry, nullptr);
    QMenu* help = w->findChild<QMenu*>(QStringLiteral("mnuHelp"));
    ASSERT_NE(help, nullptr);
    const QList<QAction*> helpEntries = help->actions();
    // The entry must sit in the Help menu directly before "About Kalvio".
    const qsizetype at = helpEntries.indexOf(entry);
    ASSERT_GE(at, 0) << "the entry is in the Help menu";
    ASSERT_LT(at + 1, helpEntries.size());
    EXPECT_EQ(helpEntries.at(at + 1)->text(), QStringLiteral("&About Kalvio"));

    // Unsaved work is asked about first; No lets it go.
    app.project().infoBoxes.setTitle(QStringLiteral("Unsaved"));
    // A modified project makes opening the sample ask about saving first.
    app.project().setModified(true);
    QStringList asked;
    QTimer answer;
    // Polls every 50 ms for a modal message box, records its text and answers No, or accepts a box
    // without a No button; trigger() runs the dialog's loop synchronously, which is why the timer
    // must already be running.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked << box->text();
            if (QAbstractButton* no = box->button(QMessageBox::No))
                no->click();
            else
                box->accept();
        }
    });
    answer.start(50);
    entry->trigger();
    // Stopped once trigger() returns, so the second trigger below has nobody to answer it; it
    // relies on the freshly opened sample being unmodified and asking nothing.
    answer.stop();

    const QString sample = documents + QStringLiteral("/Kalvio Sample/Sample.nct");
    EXPECT_EQ(asked, QStringList{QStringLiteral("Save current changes?")});
    ASSERT_TRUE(QFileInfo::exists(sample));
    EXPECT_EQ(app.project().strProjectFile, sample);
    EXPECT_EQ(w->windowHandle()->title(), QStringLiteral("Sample.nct-Kalvio"));
    EXPECT_FALSE(app.project().blnModified());
    auto* syncList = w->findChild<QAbstractItemView*>(QStringLiteral("LvwContent"));
    ASSERT_NE(syncList, nullptr);
    // One row per slide, plus the picture and the address.
    EXPECT_EQ(syncList->model()->rowCount(), SampleContent::tour().slides.size() + 2);
    // The deck was converted again on opening: its slides are items of the project.
    int slides = 0;
    // Counting only items that are slides confirms the deck was converted into project items and
    // not just listed.
    for (const auto& item : app.project().colSlideSyn)
        slides += item->isSlide() ? 1 : 0;
    EXPECT_EQ(slides, SampleContent::tour().slides.size());
    EXPECT_EQ(app.project().strMediaFile, documents + QStringLiteral("/Kalvio Sample/Sample material/Sample video.mp4"));
    EXPECT_TRUE(app.parts()->projectCommands->recent().IsRecentProject(sample)) << "the recent list names it";
    EXPECT_EQ(w->actions().action(QStringLiteral("mnuRecent1"))->data().toString(), sample);

    // Again: the sample made before is opened, not made anew.
    const QDateTime written = QFileInfo(sample).lastModified();
    entry->trigger();
    EXPECT_EQ(app.project().strProjectFile, sample);
    EXPECT_EQ(QFileInfo(sample).lastModified(), written);
    EXPECT_FALSE(QFileInfo::exists(documents + QStringLiteral("/Kalvio Sample 2")));
}

} // namespace
