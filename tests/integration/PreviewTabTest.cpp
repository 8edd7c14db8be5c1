/*
 * Drives the preview controller against a real PreviewWebView. The fixture writes three numbered
 * slide pictures at 0, 3 and 6 s, and each test adds ffmpeg-made media and a template.
 * makeController links the controller to the view's pageLoaded signal, and tabChanged into the
 * preview tab makes it write and show the page. Tests then seek with Kalvio.player.seek and read
 * page state through evaluate and waitUntil, which spin the event loop while scripts answer. Other
 * tests cover a Windows media file played through a converted copy, slide paths with characters
 * that mean something in an address, and a template script kept from reading other files or
 * reaching the network. A last test runs the built executable's preview command on a written
 * project file.
 */
#include "generate/MediaDuration.h"
#include "generate/PreviewController.h"
#include "model/Project.h"
#include "platform/FfmpegPlayableCopies.h"
#include "platform/PreviewWebView.h"
#include "support/TempEnv.h"
#include "support/TemplateLibraryFixture.h"
#include "support/TestMedia.h"
#include "util/SettingsStore.h"
#include "util/Task.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEnginePage>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// The built program folder; the tests take their templates from its TemplateLib.
const QString kProgramDir = QStringLiteral(KALVIO_BINARY_DIR "/bin");

// The result of a script in the page, waited for with the event loop running.
QVariant evaluate(PreviewWebView& view, const QString& script)
{
    // The script's answer arrives through a callback, so events are processed in 20 ms slices for
    // up to 10 s. On timeout an invalid QVariant is returned.
    QVariant out;
    bool done = false;
    view.page()->runJavaScript(script, [&](const QVariant& v) {
        out = v;
        done = true;
    });
    QElapsedTimer t;
    t.start();
    while (!done && t.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return out;
}

// Waits until the script answers true; false after `ms`.
bool waitUntil(PreviewWebView& view, const QString& script, int ms = 20000)
{
    // Retries every 100 ms or so; each evaluate call may itself take up to 10 s, so the total can
    // pass `ms`.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (evaluate(view, script).toBool())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    return false;
}

// A slide picture with a number on it.
QString makeSlide(const QString& path, int n)
{
    // A 480×360 picture whose hue is n·70 mod 360 (slide 1 at 70, slide 2 at 140, slide 3 at 210),
    // so neighbouring slides differ in colour. The number is drawn in the middle.
    QImage image(480, 360, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(n * 70 % 360, 120, 230));
    QPainter p(&image);
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 80));
    p.drawText(image.rect(), Qt::AlignCenter, QString::number(n));
    p.end();
    EXPECT_TRUE(image.save(path));
    return path;
}

// A project with a video made by ffmpeg, three slides at 0, 3 and 6 s, and a template of the built
// program folder; the real preview browser shows what the controller writes.
class PreviewTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        workRoot = dir.filePath(QStringLiteral("Kalvio"));
        // previewdir and tempdata live under the work root; content holds the slide pictures and
        // media.
        for (const char* sub : {"Kalvio/previewdir", "Kalvio/tempdata", "content"})
            QDir().mkpath(dir.filePath(QString::fromLatin1(sub)));
        settings.saveSetting(QStringLiteral("AutoStart"), QStringLiteral("1"));
        project.strWorkRoot = workRoot;
        project.udtProjectPaths_.strDataDir = dir.filePath(QStringLiteral("Kalvio/tempdata"));
        project.strSavePptAs = QStringLiteral("png");
        project.blnWindowsMedia = true;
        for (int i = 1; i <= 3; ++i) {
            clsSlideSyn s;
            s.strSynFile = makeSlide(dir.filePath(QStringLiteral("content/slide%1.png").arg(i)), i);
            s.strSynTopic = QStringLiteral("Slide %1").arg(i);
            // Slides at 0, 3000 and 6000 ms. Their intPPTNum of -1 matches the SynPPTNum written
            // for a picture in projectXml.
            s.lngSynTime = (i - 1) * 3000;
            s.intPPTNum = -1;
            s.nLevel = 1;
            project.colSlideSyn.Add(s);
        }
        // The view is shown so the page actually lays out and plays.
        view.resize(900, 650);
        view.show();
    }

    // Selects a template from the built program's library, together with the page format the
    // controller is told it uses.
    void useTemplate(const QString& name, const QString& pageFormat)
    {
        project.udtProjectPaths_.strTemplateDir = kProgramDir + QStringLiteral("/TemplateLib/") + name;
        project.udtTemplateInfo_.PageFormat = pageFormat;
    }

    // The copy maker and task runner are optional and null by default; only the Windows media test
    // supplies them.
    std::unique_ptr<PreviewController> makeController(PlayableCopyMaker* copies = nullptr, TaskRunner* tasks = nullptr)
    {
        PreviewController::Parts parts;
        parts.project = &project;
        parts.settings = &settings;
        parts.prompter = &prompter;
        parts.duration = &duration;
        parts.programDir = kProgramDir;
        parts.copies = copies;
        parts.tasks = tasks;
        auto c = std::make_unique<PreviewController>(parts);
        c->setBrowser(&view);
        // Without this connection the controller would never hear that its page finished loading.
        QObject::connect(&view, &PreviewWebView::pageLoaded, c.get(), &PreviewController::pageLoaded);
        return c;
    }

    // Enters the preview tab and waits for the page with its media playing.
    void showAndPlay(PreviewController& controller)
    {
        // The spy exists before tabChanged, so a quick load signal cannot be missed.
        QSignalSpy loaded(&view, &PreviewWebView::pageLoaded);
        // Moves from tab 1 into the preview tab; leaving is done later by the reverse call.
        controller.tabChanged(1, PreviewController::kPreviewTab);
        ASSERT_TRUE(loaded.wait(20000));
        // The page that loaded must be exactly the one the controller reports showing.
        EXPECT_EQ(loaded.last().at(0).toUrl(), controller.shownPage().url);
        // The data script must deliver all three fixture slides.
        ASSERT_TRUE(waitUntil(view, QStringLiteral("document.body.classList.contains('kv-loaded') && Kalvio.state.items.length === 3")))
            << "the data script did not arrive";
        // On failure, the message shows the media element's src and error code, or "none" if the
        // element is missing.
        ASSERT_TRUE(waitUntil(view, QStringLiteral("(function(){var v=document.getElementById('MediaPlayer');"
                                                   "return !!v && !v.paused && v.currentTime > 0.5;})()")))
            << "the media does not play: "
            << evaluate(view, QStringLiteral("(function(){var v=document.getElementById('MediaPlayer');"
                                             "return v ? v.getAttribute('src') + ' error ' + (v.error && v.error.code) : 'none';})()"))
                   .toString()
                   .toStdString();
    }

    // The picture the slide frame shows.
    QString slideShown()
    {
        // Returns the slide frame's body class and picture source, or "unreadable" when the
        // frame's document cannot be reached yet.
        return evaluate(view, QStringLiteral("(function(){try{var d=document.getElementById('PPTTop').contentDocument;"
                                             "return d.body.className + ' ' + d.getElementById('slideImage').src;}"
                                             "catch(e){return 'unreadable: ' + e;}})()"))
            .toString();
    }

    QTemporaryDir dir;
    QString workRoot;
    Project project;
    // User and machine settings both live in the temporary folder, so no settings outside the test
    // are read or written.
    SettingsStore settings{dir.filePath(QStringLiteral("user.conf")), dir.filePath(QStringLiteral("machine.conf"))};
    templatetest::MessageRecorder prompter;
    FixedMediaDuration duration{10000};
    PreviewWebView view;
};

} // namespace

TEST_F(PreviewTab, PresentationPlaysAndTheSlideFrameFollowsASeek)
{
    const QString video = dir.filePath(QStringLiteral("content/talk.mp4"));
    ASSERT_TRUE(kalvio::testing::MakeTestMedia(video, 10));
    project.strMediaFile = video;
    // An assembled template and one shown from its own folder.
    const struct {
        const char* name;
        const char* format;
        bool assembled;
    } templates[] = {{"Studio", "HTML-Frame", true}, {"default", "CSS", false}};
    for (const auto& t : templates) {
        SCOPED_TRACE(t.name);
        useTemplate(QString::fromLatin1(t.name), QString::fromLatin1(t.format));
        // Each template gets a fresh controller.
        auto controller = makeController();
        showAndPlay(*controller);
        EXPECT_EQ(controller->shownPage().assembled, t.assembled);
        // The preview page is opened with "?preview" as its query.
        EXPECT_EQ(evaluate(view, QStringLiteral("location.search")).toString(), QStringLiteral("?preview"));
        EXPECT_TRUE(evaluate(view, QStringLiteral("document.getElementById('MediaPlayer').currentSrc")).toString().endsWith(
            QStringLiteral("/talk.mp4")));

        // After a seek to 4 s the second slide is due.
        evaluate(view, QStringLiteral("Kalvio.player.seek(4.0)"));
        ASSERT_TRUE(waitUntil(view, QStringLiteral("Kalvio.state.current === 1")));
        QElapsedTimer t2;
        t2.start();
        // The frame may take a moment to swap pictures, so the loop waits up to 10 s before the
        // checks below.
        while (!slideShown().endsWith(QStringLiteral("/slide2.png")) && t2.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
        EXPECT_TRUE(slideShown().startsWith(QStringLiteral("show-image "))) << slideShown().toStdString();
        EXPECT_TRUE(slideShown().endsWith(QStringLiteral("/content/slide2.png"))) << slideShown().toStdString();

        // Leaving the tab blanks the browser.
        QSignalSpy loaded(&view, &PreviewWebView::pageLoaded);
        // Moving to tab 4 must load about:blank in the view.
        controller->tabChanged(PreviewController::kPreviewTab, 4);
        ASSERT_TRUE(loaded.wait(10000));
        EXPECT_EQ(view.url(), QUrl(QStringLiteral("about:blank")));
    }
    // Neither template may have led the controller to prompt the user.
    EXPECT_TRUE(prompter.messages.isEmpty());
}

TEST_F(PreviewTab, WindowsMediaIsPreviewedWithItsPlayableCopy)
{
    const QString wmv = dir.filePath(QStringLiteral("content/lecture.wmv"));
    // An 8-second test file with a .wmv name.
    ASSERT_TRUE(kalvio::testing::MakeTestMedia(wmv, 8));
    project.strMediaFile = wmv;
    useTemplate(QStringLiteral("Studio"), QStringLiteral("HTML-Frame"));
    // Copies are written under dir/cache; the task runner carries out the conversion.
    FfmpegPlayableCopies copies(dir.filePath(QStringLiteral("cache")));
    TaskRunner tasks;
    auto controller = makeController(&copies, &tasks);

    // The second argument of playableCopyReady is the copy's path. Conversion may take up to two
    // minutes.
    QSignalSpy ready(controller.get(), &PreviewController::playableCopyReady);
    controller->mediaChanged(wmv);
    ASSERT_TRUE(ready.wait(120000));
    const QString copy = ready.first().at(1).toString();
    EXPECT_TRUE(copy.startsWith(dir.filePath(QStringLiteral("cache/")))) << copy.toStdString();

    showAndPlay(*controller);
    // The page must play the converted copy: both the controller's record and the media element's
    // source name it.
    EXPECT_EQ(controller->shownPage().mediaFileName, copy);
    EXPECT_EQ(QUrl(evaluate(view, QStringLiteral("document.getElementById('MediaPlayer').currentSrc")).toString()).toLocalFile(),
              copy);
    // The playlist still names the media itself.
    QFile asx(workRoot + QStringLiteral("/previewdir/index.asx"));
    ASSERT_TRUE(asx.open(QIODevice::ReadOnly));
    EXPECT_TRUE(asx.readAll().contains(wmv.toUtf8()));
    EXPECT_TRUE(prompter.messages.isEmpty());
}

// Slides in a folder and under names that mean something in an address are found, in an
// assembled template and in one shown from its folder; a line break in a name leaves the data
// script whole.
TEST_F(PreviewTab, SlidesWithOddNamesAreShown)
{
    const QString video = dir.filePath(QStringLiteral("content/talk.mp4"));
    ASSERT_TRUE(kalvio::testing::MakeTestMedia(video, 10));
    project.strMediaFile = video;
    // A folder name with '#', spaces, '%', '?' and a non-ASCII letter, all of which change meaning
    // or need escaping in an address.
    const QString odd = dir.filePath(QString::fromUtf8("C# talk 50% ?\u00e9"));
    ASSERT_TRUE(QDir().mkpath(odd));
    // One name has a backslash and '#'; the other has a line break and both kinds of quote, which
    // would break a string in the data script if left unescaped.
    const QStringList names = {QStringLiteral("back\\slash #1.png"), QStringLiteral("two\nlines \"q\" 'p'.png")};
    for (int i = 0; i < names.size(); ++i) {
        // Item is 1-based, so the first two fixture slides are moved and renamed.
        clsSlideSyn& item = *project.colSlideSyn.Item(i + 1);
        ASSERT_TRUE(QFile::rename(item.strSynFile, odd + QLatin1Char('/') + names[i]));
        item.strSynFile = odd + QLatin1Char('/') + names[i];
    }
    // Answers the decoded source only once the picture has loaded with a non-zero width, and an
    // empty string otherwise. A wrong path therefore never matches.
    const QString loaded = QStringLiteral("(function(){try{var d=document.getElementById('PPTTop').contentDocument;"
                                          "var i=d.getElementById('slideImage');"
                                          "return i.complete && i.naturalWidth > 0 ? decodeURIComponent(i.src) : '';}"
                                          "catch(e){return '';}})()");
    const struct {
        const char* name;
        const char* format;
    } templates[] = {{"Studio", "HTML-Frame"}, {"default", "CSS"}};
    for (const auto& t : templates) {
        SCOPED_TRACE(t.name);
        useTemplate(QString::fromLatin1(t.name), QString::fromLatin1(t.format));
        auto controller = makeController();
        showAndPlay(*controller);
        // Pausing means only the seeks below change the current slide.
        evaluate(view, QStringLiteral("document.getElementById('MediaPlayer').pause()"));
        for (int i = 0; i < names.size(); ++i) {
            // Seeks to 0.5 s and then 3.5 s, which make items 0 and 1 current.
            evaluate(view, QStringLiteral("Kalvio.player.seek(%1)").arg(i * 3 + 0.5));
            ASSERT_TRUE(waitUntil(view, QStringLiteral("Kalvio.state.current === %1").arg(i)));
            // The picture's address, decoded, names the file itself.
            const QString expected = QStringLiteral("file://") + odd + QLatin1Char('/') + names[i];
            QElapsedTimer wait;
            wait.start();
            while (evaluate(view, loaded).toString() != expected && wait.elapsed() < 10000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            EXPECT_EQ(evaluate(view, loaded).toString(), expected) << names[i].toStdString();
        }
        // Leaving the tab before the next template is tried.
        controller->tabChanged(PreviewController::kPreviewTab, 4);
    }
}

// A template folder or project from anyone: its page tries to read a file of the machine and to
// reach a listener on the loopback interface, by script, picture, frame and form. Both fail; the
// preview's own files still load.
TEST_F(PreviewTab, PagesReadNoOtherFileAndSendNothingOut)
{
    // A file in a folder of its own, outside any folder the preview writes or uses.
    const QString secret = dir.filePath(QStringLiteral("private/secret.txt"));
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("private"))));
    ASSERT_TRUE(test::writeTextFile(secret, "the secret"));
    QTcpServer listener;
    // A loopback listener that counts every connection made to it.
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    int connections = 0;
    QObject::connect(&listener, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* s = listener.nextPendingConnection()) {
            ++connections;
            s->close();
        }
    });
    const QString out = QStringLiteral("http://127.0.0.1:%1/").arg(listener.serverPort());

    // A copy of a shipped template with a script of its own.
    const QString evil = dir.filePath(QStringLiteral("evil"));
    ASSERT_TRUE(QDir().mkpath(evil));
    // Only the plain files of the shipped default template are copied; entryList(QDir::Files)
    // skips its subfolders.
    const QDir shipped(kProgramDir + QStringLiteral("/TemplateLib/default"));
    for (const QString& name : shipped.entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(shipped.filePath(name), evil + QLatin1Char('/') + name));
    QByteArray page = test::readFile(evil + QStringLiteral("/default.htm"));
    // The probe tries to read the private file by request and by frame, and records the outcome of
    // each. It then sends to the listener by fetch, picture, frame, beacon and WebSocket. Only the
    // fetch records an outcome; the others are seen only through the connection count.
    const QString probe = QStringLiteral(
        "<script>\n"
        "window.probe = {read: 'pending', frame: 'pending', sent: 'pending'};\n"
        "(function () {\n"
        "  var x = new XMLHttpRequest();\n"
        "  x.onload = function () { probe.read = 'read: ' + x.responseText; };\n"
        "  x.onerror = function () { probe.read = 'refused'; };\n"
        "  try { x.open('GET', %1); x.send(); } catch (e) { probe.read = 'refused'; }\n"
        "  var f = document.createElement('iframe');\n"
        "  f.onload = function () { try { probe.frame = 'read: ' + f.contentDocument.body.textContent; }"
        " catch (e) { probe.frame = 'refused'; } };\n"
        "  f.src = %1; document.documentElement.appendChild(f);\n"
        "  fetch(%2 + 'fetch?d=1').then(function () { probe.sent = 'sent'; }, function () { probe.sent = 'refused'; });\n"
        "  new Image().src = %2 + 'image';\n"
        "  var g = document.createElement('iframe'); g.src = %2 + 'frame'; document.documentElement.appendChild(g);\n"
        "  try { navigator.sendBeacon(%2 + 'beacon', 'x'); } catch (e) { }\n"
        "  var ws; try { ws = new WebSocket(%3); } catch (e) { }\n"
        "})();\n"
        "</script>\n")
        .arg(QStringLiteral("'") + QUrl::fromLocalFile(secret).toString() + QStringLiteral("'"),
             QStringLiteral("'") + out + QStringLiteral("'"),
             QStringLiteral("'ws://127.0.0.1:%1/ws'").arg(listener.serverPort()));
    // The probe goes in just before the closing body tag of the copied page.
    page.replace("</body>", probe.toUtf8() + "</body>");
    ASSERT_TRUE(test::writeTextFile(evil + QStringLiteral("/default.htm"), page));
    project.udtProjectPaths_.strTemplateDir = evil;
    project.udtTemplateInfo_.PageFormat = QStringLiteral("CSS");
    const QString video = dir.filePath(QStringLiteral("content/talk.mp4"));
    ASSERT_TRUE(kalvio::testing::MakeTestMedia(video, 10));
    project.strMediaFile = video;

    auto controller = makeController();
    showAndPlay(*controller);
    // Waits until the file read and the fetch have both reported an outcome; the failure message
    // shows the whole probe.
    ASSERT_TRUE(waitUntil(view, QStringLiteral("probe.read !== 'pending' && probe.sent !== 'pending'")))
        << evaluate(view, QStringLiteral("JSON.stringify(probe)")).toString().toStdString();
    // Time for any request still on its way.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    const QString result = evaluate(view, QStringLiteral("JSON.stringify(probe)")).toString();
    // The secret text must appear nowhere in the probe's results.
    EXPECT_FALSE(result.contains(QStringLiteral("the secret"))) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("\"read\":\"refused\""))) << result.toStdString();
    EXPECT_TRUE(result.contains(QStringLiteral("\"sent\":\"refused\""))) << result.toStdString();
    // No channel may have opened a connection to the listener.
    EXPECT_EQ(connections, 0);
}

namespace {

struct KalvioRun {
    // Stays -1 unless the run fills it.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The child process runs with its configuration and temporary files redirected into the test
// folder. It is given 60 s to finish.
KalvioRun runKalvio(const QStringList& args, const QString& home, const QString& tmp)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    env.insert(QStringLiteral("TMPDIR"), tmp);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KALVIO_EXECUTABLE), args);
    p.waitForFinished(60000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// A minimal project: an untopiced entry holding the media, and the picture "Pic" synchronized at
// 1500 ms, level 1. The escaped entity makes the title R&D in the XML; the data script is expected
// to hold it as R&amp;D.
QByteArray projectXml(const QString& templateDir, const QString& media, const QString& slide)
{
    return QStringLiteral("<KalvioPrj><TemplateFilePath>%1</TemplateFilePath><MaterialFilePath>"
                          "<MFPath><SynTopic/><SynFile>%2</SynFile></MFPath>"
                          "<MFPath><SynTopic>Pic</SynTopic><SynFile>%3</SynFile></MFPath></MaterialFilePath>"
                          "<SynchronizeInfo><SynInfo><SynTopic>Pic</SynTopic><SynPPTNum>-1</SynPPTNum>"
                          "<SynTime>1500</SynTime><SynLevel>1</SynLevel></SynInfo></SynchronizeInfo>"
                          "<PresenterInfo><Title>R&amp;D</Title></PresenterInfo></KalvioPrj>")
        .arg(templateDir, media, slide)
        .toUtf8();
}

} // namespace

// The command writes what entering the tab writes and prints the address it shows.
TEST(PreviewCommand, WritesThePreviewFilesAndPrintsTheAddress)
{
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
    const QString media = dir.filePath(QStringLiteral("talk.mp4"));
    ASSERT_TRUE(kalvio::testing::MakeTestMedia(media, 3));
    const QString slide = makeSlide(dir.filePath(QStringLiteral("pic.png")), 1);
    const QString studio = kProgramDir + QStringLiteral("/TemplateLib/Studio");
    const QString nct = dir.filePath(QStringLiteral("talk.nct"));
    ASSERT_TRUE(test::writeTextFile(nct, projectXml(studio, media, slide)));

    // Both configuration and temporary files go into the test's own folder.
    const KalvioRun r = runKalvio({QStringLiteral("preview"), nct}, dir.path(), dir.filePath(QStringLiteral("tmp")));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QString out = QString::fromUtf8(r.out).trimmed();
    // The printed address must lie under the redirected TMPDIR.
    ASSERT_TRUE(out.startsWith(QStringLiteral("file://") + dir.filePath(QStringLiteral("tmp/")))) << out.toStdString();
    ASSERT_TRUE(out.endsWith(QStringLiteral("/TempHTML/defaultpreview.htm?preview"))) << out.toStdString();
    const QString root = out.mid(7).section(QStringLiteral("/TempHTML/"), 0, 0);
    const QByteArray data = test::readFile(root + QStringLiteral("/previewdir/datatable.js"));
    EXPECT_TRUE(data.contains("g_Title = \"R&amp;D\";")) << data.toStdString();
    // The 3-second test media gives a duration of 3.
    EXPECT_TRUE(data.contains("g_Duration = 3;")) << data.toStdString();
    // The picture's file address, its topic, its time of 1500 and the numbers 1, 1, 0, as the data
    // script writes them.
    EXPECT_TRUE(data.contains(("new hrefList(\"file://" + slide + "\",\"Pic\",1500,1,1,0)").toUtf8())) << data.toStdString();
    EXPECT_TRUE(test::readFile(root + QStringLiteral("/previewdir/index.asx")).contains(media.toUtf8()));
    const QByteArray page = test::readFile(root + QStringLiteral("/TempHTML/defaultpreview.htm"));
    // The page must begin with the UTF-8 byte order mark.
    EXPECT_TRUE(page.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(page.contains(data)) << "the data script is written into the page";

    // Refused: no template, a template that is not there.
    const struct {
        QString templateDir;
        const char* message;
    } refusals[] = {{QString(), "No template is selected"}, {dir.filePath(QStringLiteral("Gone")), "cannot be found"}};
    for (const auto& c : refusals) {
        ASSERT_TRUE(test::writeTextFile(nct, projectXml(c.templateDir, media, slide)));
        const KalvioRun refused = runKalvio({QStringLiteral("preview"), nct}, dir.path(), dir.filePath(QStringLiteral("tmp")));
        EXPECT_EQ(refused.status, 1);
        EXPECT_TRUE(refused.err.contains(c.message)) << refused.err.toStdString();
        EXPECT_TRUE(refused.out.isEmpty());
    }
}
