// `kalvio make` run as a script runs it: the real executable, a deck made by LibreOffice, a video
// made by ffmpeg, and `kalvio info` reading the project it wrote.
#include "integration/DeckFixtures.h"
#include "support/TestMedia.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Result of one child process: its exit code, or -1 when it crashed or was killed, and all it
// wrote to stdout and stderr.
struct KalvioRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Points the config, cache, temp and runtime folders under home and runs the program there,
// waiting for it to end.
KalvioRun runProgram(const QString& program, const QStringList& args, const QString& home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/tmp"));
    // The locale the application runs under: names are decoded as UTF-8.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // KALVIO holds the executable's path, so the command line built by runKalvioShell can run it
    // as "$KALVIO".
    env.insert(QStringLiteral("KALVIO"), QStringLiteral(KALVIO_EXECUTABLE));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    p.start(program, args);
    // Each run gets up to ten minutes (600000 ms); past that the child is killed, which makes its
    // status -1 below.
    if (!p.waitForFinished(600000))
        p.kill();
    // A crashed or killed child has no meaningful exit code, so it is reported as -1, a value no
    // test expects.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
}

KalvioRun runKalvio(const QStringList& args, const QString& home)
{
    return runProgram(QStringLiteral(KALVIO_EXECUTABLE), args, home);
}

// A shell command line that runs kalvio: arguments that must reach it as bytes (names that are
// not UTF-8) are written in it with printf escapes, as `$(printf 'd\351ck.pptx')`.
KalvioRun runKalvioShell(const QString& commandLine, const QString& home)
{
    // exec replaces the shell with the program, so the status and output returned are the
    // program's own and not the shell's.
    return runProgram(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$KALVIO\" ") + commandLine}, home);
}

// Each test gets a fresh home folder holding a 4-second test video, plus the path of the deck
// fixture, which must be non-empty.
class MakeCommandTest : public ::testing::Test {
protected:
    QTemporaryDir home;
    QString video;
    QString deck;

    void SetUp() override
    {
        QDir(home.path()).mkpath(QStringLiteral("tmp"));
        // runProgram points TMPDIR and XDG_RUNTIME_DIR at this folder, and Qt prints a warning on
        // stderr when the runtime folder is not owner-only; several tests count stderr lines, so
        // the mode is set to owner read, write and execute.
        QFile(home.filePath(QStringLiteral("tmp"))).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        video = home.filePath(QStringLiteral("talk.mp4"));
        ASSERT_TRUE(kalvio::testing::MakeTestMedia(video, 4));
        deck = kalvio::test::DeckFixture(QStringLiteral("libreoffice-titles.pptx"));
        ASSERT_FALSE(deck.isEmpty());
    }
    // Writes the bytes to a file in home and returns its full path; the QFile closes and flushes
    // when it goes out of scope, before any child process reads it.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile f(home.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    // Runs info on a project, expects status 0 and parses stdout as JSON; output that is not a
    // JSON object gives an empty object, so later lookups fail as missing values.
    QJsonObject info(const QString& project)
    {
        const KalvioRun r = runKalvio({QStringLiteral("info"), project}, home.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out).object();
    }
    // The sync times in syncList order, as the strings info prints them, such as "00:00:05.000".
    static QStringList times(const QJsonObject& o)
    {
        QStringList t;
        for (const QJsonValue& row : o.value(QStringLiteral("syncList")).toArray())
            t << row.toObject().value(QStringLiteral("time")).toString();
        return t;
    }
    // Keeps only items with a negative intPPTNum, the imported resources, as against slides, which
    // carry positive numbers; each becomes "number filename", so item -3 with strSynFile
    // /x/talk.mp4 reads "-3 talk.mp4".
    static QStringList entries(const QJsonObject& o)
    {
        QStringList out;
        for (const QJsonValue& v : o.value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = v.toObject();
            if (item.value(QStringLiteral("intPPTNum")).toInt() < 0)
                out << QStringLiteral("%1 %2").arg(item.value(QStringLiteral("intPPTNum")).toInt())
                           .arg(QFileInfo(item.value(QStringLiteral("strSynFile")).toString()).fileName());
        }
        return out;
    }
};

TEST_F(MakeCommandTest, BuildsAProjectThatInfoReadsAndAddsToIt)
{
    // The bytes are not an image; photo.jpg is added by its name alone.
    const QString picture = write(QStringLiteral("photo.jpg"), "not looked at");
    const QString chart = write(QStringLiteral("chart.html"), "<p>chart</p>");
    const QString project = home.filePath(QStringLiteral("talk.nct"));
    const KalvioRun made = runKalvio({QStringLiteral("make"), project, QStringLiteral("--media"), video,
                                      QStringLiteral("--deck"), deck, QStringLiteral("--add"), picture,
                                      QStringLiteral("--add"), QStringLiteral("https://example.org/notes"),
                                      QStringLiteral("--item"), QStringLiteral("200.25"), chart,
                                      QStringLiteral("--times"), QStringLiteral("auto:5,10"), QStringLiteral("--template"),
                                      QStringLiteral("Studio"), QStringLiteral("--title"), QStringLiteral("Quarterly results"),
                                      QStringLiteral("--presenter"), QStringLiteral("A. Speaker")},
                                     home.path());
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    // On success make prints the project's path and nothing else on stdout.
    EXPECT_EQ(made.out.trimmed(), project.toUtf8());

    const QJsonObject o = info(project);
    EXPECT_EQ(o.value(QStringLiteral("strMediaFile")).toString(), video);
    EXPECT_TRUE(o.value(QStringLiteral("strTemplateDir")).toString().endsWith(QStringLiteral("/Studio")))
        << o.value(QStringLiteral("strTemplateDir")).toString().toStdString();
    EXPECT_EQ(o.value(QStringLiteral("udtPresenterInfo")).toObject().value(QStringLiteral("strTitle")).toString(),
              QStringLiteral("Quarterly results"));
    // One entry per import in the order the arguments gave them: -3 the media, -4 the deck, -1 the
    // picture, -6 the address, named by its last path segment, and -2 the HTML page.
    EXPECT_EQ(entries(o), (QStringList{"-3 talk.mp4", "-4 libreoffice-titles.pptx", "-1 photo.jpg", "-6 notes", "-2 chart.html"}));
    // Slide 5 advances after 12 s; every other slide takes the default 10 s.
    const QStringList synced = times(o);
    ASSERT_GE(synced.size(), 5) << made.err.toStdString();
    // The first five times start at 5 s and are 10 s apart; later entries are not compared here.
    EXPECT_EQ(synced.mid(0, 5), (QStringList{"00:00:05.000", "00:00:15.000", "00:00:25.000", "00:00:35.000", "00:00:45.000"}));
    // The --item comes after the slides, synchronized at its time.
    EXPECT_EQ(synced.last(), QStringLiteral("00:03:20.250"));
    const QStringList rows = o.value(QStringLiteral("slideList")).toVariant().toStringList();
    // Added resources appear as rows of the slide list: the picture under its base name and the
    // address in full.
    EXPECT_TRUE(rows.contains(QStringLiteral("photo"))) << rows.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(rows.contains(QStringLiteral("https://example.org/notes")));

    // Opened again and re-timed at given seconds in slide order; the media is kept.
    const KalvioRun again = runKalvio({QStringLiteral("make"), project, QStringLiteral("--times"), QStringLiteral("1,2,3")},
                                      home.path());
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    const QJsonObject reopened = info(project);
    EXPECT_EQ(times(reopened).mid(0, 3), (QStringList{"00:00:01.000", "00:00:02.000", "00:00:03.000"}));
    // Re-timing leaves the imported entries exactly as the first run made them.
    EXPECT_EQ(entries(reopened), entries(o));
}

TEST_F(MakeCommandTest, CaptionsAreKeptInTheProjectAndPublishedBesideTheSlidesWords)
{
    // The captions use SRT's comma milliseconds and CRLF line ends; publishing must turn them into
    // WebVTT with its header, dot milliseconds and LF, keeping the inline tag.
    const QString srt = write(QStringLiteral("talk.srt"), "1\r\n00:00:00,500 --> 00:00:02,000\r\nHello <i>all</i>\r\n");
    const QString project = home.filePath(QStringLiteral("talk.nct"));
    const KalvioRun made = runKalvio({QStringLiteral("make"), project, QStringLiteral("--media"), video, QStringLiteral("--deck"),
                                      deck, QStringLiteral("--times"), QStringLiteral("auto"), QStringLiteral("--template"),
                                      QStringLiteral("default"), QStringLiteral("--captions"), srt},
                                     home.path());
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    // The captions file is stored under the path it was given.
    EXPECT_EQ(info(project).value(QStringLiteral("udtPresenterInfo")).toObject().value(QStringLiteral("strCaptionsPath")).toString(),
              srt);

    const QString site = home.filePath(QStringLiteral("site"));
    const KalvioRun published =
        runKalvio({QStringLiteral("publish"), project, QStringLiteral("--dest"), site, QStringLiteral("--yes")}, home.path());
    ASSERT_EQ(published.status, 0) << published.err.toStdString();
    QFile vtt(site + QStringLiteral("/web/captions.vtt"));
    ASSERT_TRUE(vtt.open(QIODevice::ReadOnly));
    EXPECT_EQ(vtt.readAll(), QByteArray("WEBVTT\n\n00:00:00.500 --> 00:00:02.000\nHello <i>all</i>\n"));
    // The words LibreOffice read from each slide, one text per entry of the data script.
    QFile search(site + QStringLiteral("/web/search.js"));
    ASSERT_TRUE(search.open(QIODevice::ReadOnly));
    const QByteArray words = search.readAll();
    ASSERT_TRUE(words.startsWith("g_SlideText = [")) << words.toStdString();
    // "g_SlideText = " is 14 bytes, so mid(14, ...) starts at the '['; with the last ']' at index
    // k, the length k - 13 ends the slice on that bracket, leaving only the JSON array.
    const QJsonArray texts = QJsonDocument::fromJson(words.mid(14, words.lastIndexOf(']') - 13)).array();
    const QJsonObject o = info(project);
    // One text per sync entry, so the array lines up with the slides' times.
    ASSERT_EQ(texts.size(), times(o).size()) << words.toStdString();
    // Each slide's own words (the deck's second and third slides hold none).
    EXPECT_TRUE(texts.at(0).toString().contains(QLatin1String("First point"))) << words.toStdString();
    EXPECT_TRUE(texts.at(3).toString().contains(QLatin1String("Left"))) << words.toStdString();
    EXPECT_TRUE(texts.at(5).toString().contains(QLatin1String("Hidden slide"))) << words.toStdString();
}

TEST_F(MakeCommandTest, GivenTimesLandOnTheirSlidesInSlideOrderOneTimePerSlide)
{
    // Times out of order, so that a time given to the wrong slide cannot hide behind sorting.
    const QList<qint32> given{30000, 12500, 4000, 1000, 20000, 8000};
    const QString project = home.filePath(QStringLiteral("given.nct"));
    // The seconds given here are the given list in milliseconds, e.g. 12.5 s becomes 12500.
    const KalvioRun made = runKalvio({QStringLiteral("make"), project, QStringLiteral("--media"), video, QStringLiteral("--deck"),
                                      deck, QStringLiteral("--times"), QStringLiteral("30,12.5,4,1,20,8")},
                                     home.path());
    ASSERT_EQ(made.status, 0) << made.err.toStdString();

    // QMap keeps its keys sorted, so values() lists the times in slide-list order whatever order
    // the items came in.
    QMap<int, qint32> timeOfSlide; // by position in the slide list
    for (const QJsonValue& v : info(project).value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = v.toObject();
        // A positive intPPTNum marks a slide; lngSynTime is compared with given, so it is in
        // milliseconds.
        if (item.value(QStringLiteral("intPPTNum")).toInt() > 0)
            timeOfSlide.insert(item.value(QStringLiteral("intListNum")).toInt(), item.value(QStringLiteral("lngSynTime")).toInt());
    }
    ASSERT_EQ(timeOfSlide.size(), given.size()) << "the deck has one slide per given time";
    EXPECT_EQ(timeOfSlide.values(), given);

    // One time more than there are slides is refused, and the project stays as it was.
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The project's bytes are kept so the refused run can be shown to leave the file unchanged.
    const QByteArray before = file.readAll();
    file.close();
    const KalvioRun tooMany = runKalvio({QStringLiteral("make"), project, QStringLiteral("--times"), QStringLiteral("1,2,3,4,5,6,7")},
                                        home.path());
    // Status 1, and the error names both counts.
    EXPECT_EQ(tooMany.status, 1);
    EXPECT_TRUE(tooMany.err.contains("--times gives 7 times for 6 slides.")) << tooMany.err.toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

TEST_F(MakeCommandTest, AMissingDeckOfAnExistingProjectIsAWarningAndItsSlideRecordsAreKept)
{
    const QString copy = home.filePath(QStringLiteral("moved.pptx"));
    // A copy of the deck is imported so that it can be deleted later without touching the fixture.
    ASSERT_TRUE(QFile::copy(deck, copy));
    const QString project = home.filePath(QStringLiteral("p.nct"));
    ASSERT_EQ(runKalvio({QStringLiteral("make"), project, QStringLiteral("--deck"), copy}, home.path()).status, 0);
    const QStringList before = times(info(project));
    ASSERT_FALSE(before.isEmpty()) << "automatic timing runs after a deck import";
    ASSERT_TRUE(QFile::remove(copy));

    // With the deck gone, an unrelated change still succeeds: stderr warns about the missing file,
    // and the save writes one SynInfo element per sync time read before.
    const KalvioRun r = runKalvio({QStringLiteral("make"), project, QStringLiteral("--title"), QStringLiteral("Moved")}, home.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("moved.pptx could not be found")) << r.err.toStdString();
    QFile saved(project);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray xml = saved.readAll();
    EXPECT_EQ(xml.count("<SynInfo>"), before.size()) << "every slide's record is written back";
    EXPECT_TRUE(xml.contains("Moved"));
}

TEST_F(MakeCommandTest, EachBadArgumentIsToldAndNoFileIsWritten)
{
    const QString junkVideo = write(QStringLiteral("broken.mp4"), QByteArray(4096, 'x'));
    const QString junkDeck = write(QStringLiteral("broken.pptx"), QByteArray("PK but not a deck"));
    const QString notes = write(QStringLiteral("notes.txt"), "text");
    const QString badCaptions = write(QStringLiteral("bad.srt"), "1\n00:00:01,000 --> 00:00:02,000\nHi\n\nno time\n");
    const QString project = home.filePath(QStringLiteral("never.nct"));
    // Each case pairs extra arguments with text that stderr must contain; 172800 s is 48 hours,
    // and the video given as --deck is refused although it plays as --media.
    const struct {
        QStringList args;
        const char* message;
    } cases[] = {
        {{QStringLiteral("--media"), home.filePath(QStringLiteral("absent.mp4"))}, "absent.mp4 cannot be found."},
        {{QStringLiteral("--template"), QStringLiteral("NoSuchTemplate")}, "The template \"NoSuchTemplate\" is not in the template library"},
        {{QStringLiteral("--media"), junkVideo}, "broken.mp4 cannot be played"},
        {{QStringLiteral("--media"), notes}, "notes.txt is not an audio or video file Kalvio imports."},
        {{QStringLiteral("--deck"), junkDeck}, "broken.pptx"},
        {{QStringLiteral("--add"), notes}, "notes.txt is not an image, HTML page or Flash file."},
        {{QStringLiteral("--item"), QStringLiteral("3"), notes}, "notes.txt is not an image, HTML page or Flash file."},
        {{QStringLiteral("--item"), QStringLiteral("172800"), QStringLiteral("https://example.org")}, "--item https://example.org:"},
        {{QStringLiteral("--deck"), video, QStringLiteral("--media"), video}, "talk.mp4 is not a presentation Kalvio imports."},
        {{QStringLiteral("--times"), QStringLiteral("1,2")}, "--times needs slides"},
        {{QStringLiteral("--captions"), badCaptions}, "\"bad.srt\" cannot be used: line 5:"},
        {{QStringLiteral("--captions"), home.filePath(QStringLiteral("absent.vtt"))}, "\"absent.vtt\" cannot be used"},
    };
    // Every case runs alone against the same project path; a file left behind by one case would
    // also fail every later case.
    for (const auto& c : cases) {
        const KalvioRun r = runKalvio(QStringList{QStringLiteral("make"), project} + c.args, home.path());
        const std::string what = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(r.status, 1) << what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << what << ": " << r.err.toStdString();
        // After trimming, a single message has no newline left, so the count of '\n' must be 0.
        EXPECT_EQ(r.err.trimmed().count('\n'), 0) << what << ": one message, " << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(project)) << what;
    }
    // --times with no value is a usage error, which exits with 2 rather than 1, and it too writes
    // nothing.
    const KalvioRun usage = runKalvio({QStringLiteral("make"), project, QStringLiteral("--times")}, home.path());
    EXPECT_EQ(usage.status, 2);
    EXPECT_FALSE(QFileInfo::exists(project));
}

TEST_F(MakeCommandTest, ANewDeckInPlaceOfOneThatIsAwayTakesNoneOfItsSynchronization)
{
    // The road deck supplies the four slide titles that are checked below to be absent.
    const QString road = kalvio::test::DeckFixture(QStringLiteral("road.pptx"));
    ASSERT_FALSE(road.isEmpty());
    // Both decks are copied so the first can be renamed away without touching the fixtures.
    const QString first = home.filePath(QStringLiteral("A.pptx"));
    const QString second = home.filePath(QStringLiteral("B.pptx"));
    ASSERT_TRUE(QFile::copy(road, first));
    ASSERT_TRUE(QFile::copy(deck, second));
    const QString project = home.filePath(QStringLiteral("p.nct"));
    KalvioRun r = runKalvio({QStringLiteral("make"), project, QStringLiteral("--media"), video, QStringLiteral("--deck"), first,
                             QStringLiteral("--times"), QStringLiteral("5,15,25,35")},
                            home.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    ASSERT_EQ(times(info(project)), (QStringList{"00:00:05.000", "00:00:15.000", "00:00:25.000", "00:00:35.000"}));

    // After the rename the project still names A.pptx, which no longer exists at that path.
    ASSERT_TRUE(QFile::rename(first, home.filePath(QStringLiteral("away.pptx"))));
    r = runKalvio({QStringLiteral("make"), project, QStringLiteral("--deck"), second, QStringLiteral("--times"), QStringLiteral("1")},
                  home.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();

    const QJsonObject o = info(project);
    // None of the four times given for the old deck survive.
    EXPECT_EQ(times(o), (QStringList{"00:00:01.000"})) << "only the time given for the new deck";
    const QStringList rows = o.value(QStringLiteral("slideList")).toVariant().toStringList();
    ASSERT_FALSE(rows.isEmpty());
    const QJsonArray sync = o.value(QStringLiteral("syncList")).toArray();
    ASSERT_EQ(sync.size(), 1);
    // The only sync entry shows the new deck's first row.
    EXPECT_EQ(sync.at(0).toObject().value(QStringLiteral("contents")).toString(), rows.first());
    for (const char* title : {"Welcome", "The problem", "Our answer", "Questions"})
        EXPECT_FALSE(rows.contains(QLatin1String(title))) << title << " is a title of the deck that went away";
    // The entry for the deck that went away is dropped; only the media and the new deck remain.
    EXPECT_EQ(entries(o), (QStringList{"-3 talk.mp4", "-4 B.pptx"}));
}

// Names are bytes: a deck, a video and a picture whose names hold the byte 0xE9 alone (a Latin-1
// "é", no UTF-8) are imported, read back and published.
TEST_F(MakeCommandTest, FilesWhoseNamesAreNotUtf8AreImportedReadAndPublished)
{
    // Renames with the C library on raw bytes, because a QString path cannot carry a lone 0xE9
    // byte; the home path is encoded with QFile::encodeName to match.
    const auto placeAs = [this](const QString& from, const QByteArray& name) {
        const QByteArray target = QFile::encodeName(home.path()) + '/' + name;
        return std::rename(QFile::encodeName(from).constData(), target.constData()) == 0;
    };
    const QString deckCopy = home.filePath(QStringLiteral("deck-copy.pptx"));
    ASSERT_TRUE(QFile::copy(deck, deckCopy));
    // The literal is split after \xe9 because a hex escape takes in every hex digit that follows,
    // and "c" and "d" are hex digits; "\xe9ck" would not be the byte 0xE9 followed by "ck".
    ASSERT_TRUE(placeAs(deckCopy, "d\xe9" "ck.pptx"));
    // The video's bytes are read before it is renamed, to compare with the published copy.
    const QByteArray videoBytes = [this] {
        QFile f(video);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_TRUE(placeAs(video, "v\xe9" "deo.mp4"));
    const QByteArray pictureBytes("a picture, not looked at");
    ASSERT_TRUE(placeAs(write(QStringLiteral("picture.png"), pictureBytes), "ph\xe9" "to.png"));

    // In the printf format \351 is octal for 233, which is 0xE9, so the shell hands the program
    // the raw name bytes; the working directory is home, so p.nct and the names are relative to
    // it.
    KalvioRun r = runKalvioShell(QStringLiteral("make p.nct --media \"$(printf 'v\\351deo.mp4')\" --deck \"$(printf 'd\\351ck.pptx')\" "
                                                "--item 3 \"$(printf 'ph\\351to.png')\" --times 1,2"),
                                 home.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();

    const QJsonObject o = info(home.filePath(QStringLiteral("p.nct")));
    QStringList kinds;
    for (const QJsonValue& v : o.value(QStringLiteral("items")).toArray())
        kinds << QString::number(v.toObject().value(QStringLiteral("intPPTNum")).toInt() < 0 ? v.toObject().value(QStringLiteral("intPPTNum")).toInt() : 1);
    EXPECT_EQ(kinds.count(QStringLiteral("-3")), 1) << "the video";
    EXPECT_EQ(kinds.count(QStringLiteral("-4")), 1) << "the deck";
    EXPECT_EQ(kinds.count(QStringLiteral("-1")), 1) << "the picture";
    EXPECT_GE(kinds.count(QStringLiteral("1")), 2) << "the deck's slides came back on reading";
    // The two slides at 1 s and 2 s, then the --item at 3 s.
    EXPECT_EQ(times(o), (QStringList{"00:00:01.000", "00:00:02.000", "00:00:03.000"}));

    r = runKalvio({QStringLiteral("publish"), home.filePath(QStringLiteral("p.nct")), QStringLiteral("--dest"),
                   home.filePath(QStringLiteral("site")), QStringLiteral("--yes")},
                  home.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The completion message is written to stderr.
    EXPECT_TRUE(r.err.contains("Publication finished!")) << r.err.toStdString();
    // Published under names that are text, as the playlist and the data script name them.
    const auto published = [this](const QByteArray& name) {
        QFile f(home.filePath(QStringLiteral("site/")) + QString::fromUtf8(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    EXPECT_EQ(published("video/v\xEF\xBF\xBD" "deo.mp4"), videoBytes);
    EXPECT_EQ(published("web/ph\xEF\xBF\xBD" "to.png"), pictureBytes);
    EXPECT_TRUE(published("web/datatablea.js").contains("ph\xEF\xBF\xBD" "to.png"));
    // The temporary folder cannot remove what Qt cannot name.
    for (const QByteArray& name : {QByteArray("d\xe9" "ck.pptx"), QByteArray("v\xe9" "deo.mp4"), QByteArray("ph\xe9" "to.png")})
        std::remove((QFile::encodeName(home.path()) + '/' + name).constData());
}

} // namespace

