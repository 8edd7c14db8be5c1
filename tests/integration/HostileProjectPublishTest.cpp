// A project file from anyone, published by the real executable with an assembled template and
// played in Debian's Chromium: its addresses, file names and texts stay data. No script of the
// project runs, no value breaks out of its attribute or script string, and files whose names
// mean something in an address ("#", "?", "%", blanks, a backslash, quotes, a line break,
// letters beyond ASCII) are found.
#include "support/TempEnv.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

using namespace kalvio;

namespace {

QString xmlText(QString s)
{
    // Escapes & first, so the & of the entities added for < and > is not escaped again; "a<b&c"
    // becomes "a&lt;b&amp;c".
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return s;
}

// One synchronised item: the file path or address, its topic text, its time in milliseconds, and
// the value written as SynPPTNum.
struct Item {
    QString file;
    QString topic;
    int ms;
    int pptNum;
};

struct ProcessRun {
    // Stays -1 when the process crashed or was killed.
    int status = -1;
    QByteArray out;
    QByteArray err;
};

ProcessRun run(const QString& program, const QStringList& args, const QString& home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points config, cache and temp at the test's own folder, so the run neither reads nor writes
    // the user's real settings.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    QDir().mkpath(home + QStringLiteral("/tmp"));
    p.setProcessEnvironment(env);
    p.start(program, args);
    // Waits up to 300000 ms, five minutes, then kills the process.
    if (!p.waitForFinished(300000))
        p.kill();
    // Any exit other than a normal one is reported as status -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

TEST(HostileProjectPublish, NoScriptRunsAndOddNamesAreFound)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // Skips the test when the tools needed to play the result are missing.
    if (node.isEmpty() || !QFileInfo::exists(QStringLiteral("/usr/bin/chromium")))
        GTEST_SKIP() << "node or /usr/bin/chromium is missing (scripts/install-deps.sh installs them)";
    QTemporaryDir dir;
    // The folder name alone holds "#", "%", "?", a blank and a letter beyond ASCII.
    const QString folder = dir.filePath(QString::fromUtf8("C# talk 50% ?\u00e9"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString media = folder + QStringLiteral("/Talk \"1\" #2 50%.mp4");
    ASSERT_TRUE(kalvio::testing::MakeTestMedia(media, 8));
    // Picture names with both kinds of quote and markup, a backslash with "#" and "?", and a line
    // break.
    const QStringList pictures = {QStringLiteral("a \"q\" 'p' <b>.png"), QStringLiteral("back\\slash #1?.png"),
                                  QStringLiteral("two\nlines.png")};
    for (int i = 0; i < pictures.size(); ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        // Each picture gets its own hue (0, 90, 180).
        image.fill(QColor::fromHsv(i * 90, 200, 220));
        ASSERT_TRUE(image.save(folder + QLatin1Char('/') + pictures[i], "PNG")) << pictures[i].toStdString();
    }
    // An address with a quote and markup of its own comes first; a text that merely holds a scheme
    // (once taken for an address) before it.
    const QList<Item> items = {
        {QStringLiteral("javascript:alert('from the project')//http://x"), QStringLiteral("js"), 0, -6},
        {QStringLiteral("http://127.0.0.1:9/a\" onload=\"alert(2)\" x='<script>alert(3)</script>"), QStringLiteral("address"), 0, -6},
        {folder + QLatin1Char('/') + pictures[0], QStringLiteral("quoted \"1\" 'x' <b>\nnext"), 2000, -1},
        {folder + QLatin1Char('/') + pictures[1], QStringLiteral("slash"), 4000, -1},
        {folder + QLatin1Char('/') + pictures[2], QStringLiteral("lines"), 6000, -1},
    };
    // The media file goes in first as a material with an empty topic.
    QString materials = QStringLiteral("<MFPath><SynTopic/><SynFile>") + xmlText(media) + QStringLiteral("</SynFile></MFPath>");
    QString sync;
    // Each item goes both into the material list and into the sync list.
    for (const Item& it : items) {
        materials += QStringLiteral("<MFPath><SynTopic>%1</SynTopic><SynFile>%2</SynFile></MFPath>")
                         .arg(xmlText(it.topic), xmlText(it.file));
        // The two-argument arg fills %1 and %2, and the two calls after it fill %3 and then %4;
        // "50% ?" in the folder name is no marker, because no digit follows the %.
        sync += QStringLiteral("<SynInfo><SynTopic>%1</SynTopic><SynFile>%2</SynFile><SynPPTNum>%3</SynPPTNum>"
                               "<SynTime>%4</SynTime><SynLevel>1</SynLevel></SynInfo>")
                    .arg(xmlText(it.topic), xmlText(it.file))
                    .arg(it.pptNum)
                    .arg(it.ms);
    }
    const QString project = dir.filePath(QStringLiteral("crafted.nct"));
    // The template path is joined at compile time from the build folder macro.
    const QString xml = QStringLiteral("<KalvioPrj><TemplateFilePath>" KALVIO_BINARY_DIR "/bin/TemplateLib/Studio</TemplateFilePath>"
                                       "<MaterialFilePath>")
                        + materials + QStringLiteral("</MaterialFilePath><SynchronizeInfo>") + sync
                        + QStringLiteral("</SynchronizeInfo><PresenterInfo><Title>")
                        + xmlText(QStringLiteral("T \"q\" 'a' <b>x</b> </script><script>alert(4)</script>\nline"))
                        + QStringLiteral("</Title></PresenterInfo></KalvioPrj>");
    ASSERT_TRUE(test::writeTextFile(project, xml.toUtf8()));

    const QString site = dir.filePath(QStringLiteral("site"));
    // Publishes the project headless into site; --yes is passed so the run does not stop at a
    // question.
    const ProcessRun published = run(QStringLiteral(KALVIO_EXECUTABLE), {QStringLiteral("publish"), project, QStringLiteral("--dest"), site,
                                                                 QStringLiteral("--yes")},
                              dir.path());
    ASSERT_EQ(published.status, 0) << published.err.toStdString();

    // The slide frame starts on the address, which stays inside its attribute.
    const QByteArray frame = test::readFile(site + QStringLiteral("/web/pptview.htm"));
    // The address stays one attribute value: double quotes become &quot;, single quotes &#39;, and
    // < and > become entities.
    EXPECT_TRUE(frame.contains("src=\"http://127.0.0.1:9/a&quot; onload=&quot;alert(2)&quot; "
                               "x=&#39;&lt;script&gt;alert(3)&lt;/script&gt;\""))
        << frame.toStdString();
    // The javascript: text is not written into the frame at all.
    EXPECT_FALSE(frame.contains("javascript:"));

    // Plays the published site in the browser at double speed and prints a JSON summary on
    // standard output.
    const ProcessRun played = run(node, {QStringLiteral(KALVIO_SOURCE_DIR "/tests/web/check-published.mjs"), site, QStringLiteral("--rate"),
                                  QStringLiteral("2")},
                           dir.path());
    ASSERT_EQ(played.status, 0) << played.err.toStdString() << played.out.toStdString();
    const QJsonObject summary = QJsonDocument::fromJson(played.out).object();
    // Every item came on screen (the text with a scheme inside is no address and was left out).
    EXPECT_EQ(summary.value(QStringLiteral("items")).toInt(), 4) << played.out.toStdString();
    // The media is found under video/ with its odd characters kept; the expected name begins
    // "talk" although the source file begins "Talk".
    EXPECT_EQ(QUrl(summary.value(QStringLiteral("media")).toString()).toLocalFile(),
              site + QStringLiteral("/video/talk \"1\" #2 50%.mp4"))
        << played.out.toStdString();
    QStringList files;
    for (const QJsonValue& v : summary.value(QStringLiteral("urls")).toArray()) {
        const QUrl url(v.toString());
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    const QStringList expected = {site + QStringLiteral("/web/a \"q\" 'p' <b>.png"), site + QStringLiteral("/web/back\\slash #1?.png"),
                                  site + QStringLiteral("/web/two\nlines.png")};
    EXPECT_EQ(files, expected) << played.out.toStdString();
    for (const QString& f : expected)
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    // No file the page asked for was missing.
    EXPECT_TRUE(summary.value(QStringLiteral("missing")).toArray().isEmpty()) << played.out.toStdString();
}
