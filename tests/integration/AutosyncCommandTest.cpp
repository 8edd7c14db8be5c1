// `kalvio make ... --times video` run as a script runs it: the real executable, a deck LibreOffice
// converts, a talk drawn from its slide pictures and encoded by ffmpeg, and `kalvio info` reading
// what was saved.
#include "integration/AutosyncTalks.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace kalvio::testing;

namespace {

// Outcome of one run of the executable; status stays -1 unless the process ended normally, and
// both output channels are kept whole for the checks and the failure messages.
struct KalvioRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Starts the real executable inside `home`, with its configuration, cache, temporary and runtime
// folders moved under `home`, so it reads the settings file SetUp wrote there; LC_ALL pins the
// child's locale.
KalvioRun runKalvio(const QStringList& args, const QString& home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    env.insert(QStringLiteral("TMPDIR"), home + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/tmp"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(home);
    p.start(QStringLiteral(KALVIO_EXECUTABLE), args);
    // Waits at most ten minutes (600000 ms), and kills a run that takes longer instead of blocking
    // the suite.
    if (!p.waitForFinished(600000))
        p.kill();
    // A run that did not end normally reports -1 instead of an exit code, which the tests' checks
    // for 0 or 1 reject.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
}

class AutosyncCommand : public ::testing::Test {
protected:
    // A fresh temporary folder for each test, used as the home of every run.
    QTemporaryDir home;
    QString deck;

    void SetUp() override
    {
        // TMPDIR and XDG_RUNTIME_DIR both point at home/tmp, so the folder has to exist before the
        // first run.
        QDir(home.path()).mkpath(QStringLiteral("tmp"));
        // Slides converted to pictures: the web-page format has none to look for.
        QDir(home.path()).mkpath(QStringLiteral("config/Kalvio"));
        QFile settings(home.filePath(QStringLiteral("config/Kalvio/Kalvio.conf")));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("[Settings]\nFirstRun=1\nStartWithLoadProWin=0\nSavePptAS=png\n");
        settings.close();
        // The seven-slide deck is built once per build tree and shared; an empty path means
        // building it failed and the failure was already reported.
        deck = kalvio::test::TalkDeck(7);
        ASSERT_FALSE(deck.isEmpty());
    }
    // Slide position (1-based) -> lngSynTime of the saved project.
    QMap<int, int> slideTimes(const QString& project)
    {
        // The saved project is read back through `kalvio info`, whose standard output is JSON with
        // an `items` array; output that is not JSON yields an empty map, which the size check in
        // the test then rejects.
        const KalvioRun r = runKalvio({QStringLiteral("info"), project}, home.path());
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        QMap<int, int> times;
        for (const QJsonValue& v : QJsonDocument::fromJson(r.out).object().value(QStringLiteral("items")).toArray()) {
            const QJsonObject item = v.toObject();
            // Entries with intPPTNum below 1 are not slides and are left out, so only slide times
            // are compared.
            if (item.value(QStringLiteral("intPPTNum")).toInt() >= 1)
                times.insert(item.value(QStringLiteral("intPPTIndex")).toInt(), item.value(QStringLiteral("lngSynTime")).toInt());
        }
        return times;
    }
};

} // namespace

// Each slide lands where it first appears in a lecture-capture talk with sound; the skipped slide
// stays unsynchronized.
TEST_F(AutosyncCommand, PlacesEachSlideAtItsFirstAppearance)
{
    const QVector<QImage> slides = kalvio::test::ConvertedSlides(deck);
    ASSERT_EQ(slides.size(), 7);
    // Here the slides share the frame with the camera, and the talk carries sound.
    TalkScript script = kalvio::test::TypicalTalk(slides, TalkLayout::BesideCamera);
    script.withSound = true;
    const QString talk = home.filePath(QStringLiteral("talk.mp4"));
    QString why;
    ASSERT_TRUE(MakeTalk(script, talk, &why)) << why.toStdString();

    const QString project = home.filePath(QStringLiteral("talk.nct"));
    const KalvioRun made = runKalvio({QStringLiteral("make"), project, QStringLiteral("--media"), talk, QStringLiteral("--deck"), deck,
                             QStringLiteral("--times"), QStringLiteral("video")},
                            home.path());
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    // TypicalTalk skips the fourth of seven slides, so exactly six can be found in the video.
    EXPECT_TRUE(made.err.contains("6 of 7 slides placed from the video.")) << made.err.toStdString();
    const QMap<int, int> times = slideTimes(project);
    // FirstAppearances gives each slide's first time in seconds, negative for a slide the script
    // never shows.
    const QVector<double> truth = FirstAppearances(script);
    ASSERT_EQ(times.size(), truth.size());
    for (int s = 0; s < truth.size(); ++s) {
        // A slide that is never shown must stay at -1; every other slide must lie within one
        // second of its first appearance, because lngSynTime is in milliseconds.
        if (truth[s] < 0)
            EXPECT_EQ(times.value(s + 1), -1) << "slide " << s + 1;
        else
            EXPECT_NEAR(times.value(s + 1) / 1000.0, truth[s], 1.0) << "slide " << s + 1;
    }
}

// Media without a picture, or a video in which no slide of the deck appears: one message, and the
// project is neither written nor changed.
TEST_F(AutosyncCommand, RefusesMediaWithoutTheSlidesAndLeavesTheProject)
{
    const QString sound = home.filePath(QStringLiteral("talk.mp3"));
    ASSERT_TRUE(MakeTestMedia(sound, 3));
    const QString pattern = home.filePath(QStringLiteral("pattern.mp4"));
    ASSERT_TRUE(MakeTestMedia(pattern, 4));

    const QString fresh = home.filePath(QStringLiteral("fresh.nct"));
    const QString kept = home.filePath(QStringLiteral("kept.nct"));
    // A project made from the pattern video with explicit times 1, 2, 3 gives a saved file whose
    // bytes the refused runs must not change.
    const KalvioRun first = runKalvio({QStringLiteral("make"), kept, QStringLiteral("--media"), pattern, QStringLiteral("--deck"), deck,
                              QStringLiteral("--times"), QStringLiteral("1,2,3")},
                             home.path());
    ASSERT_EQ(first.status, 0) << first.err.toStdString();
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    const QByteArray before = keptFile.readAll();
    keptFile.close();

    struct Case {
        QStringList args;
        const char* says;
        QString project;
    };
    // Four refusals: audio-only media, a video that shows none of the slides, the saved project
    // named on its own, and media given without a deck.
    const Case cases[] = {
        {{fresh, QStringLiteral("--media"), sound, QStringLiteral("--deck"), deck}, "it is audio only", fresh},
        {{fresh, QStringLiteral("--media"), pattern, QStringLiteral("--deck"), deck}, "No slide of the deck could be recognised",
         fresh},
        {{kept}, "No slide of the deck could be recognised", kept},
        {{fresh, QStringLiteral("--media"), pattern}, "--times needs slides", fresh},
    };
    for (const Case& c : cases) {
        // Every case gets `--times video` appended, so it is the automatic placement that is
        // refused.
        const KalvioRun r = runKalvio(QStringList{QStringLiteral("make")} + c.args + QStringList{QStringLiteral("--times"), QStringLiteral("video")},
                             home.path());
        // Each refusal must exit with status 1, put the expected words on standard error and write
        // nothing to standard output.
        EXPECT_EQ(r.status, 1) << c.says;
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // The refused runs must not create the fresh project, and the kept project must be byte for
    // byte what it was.
    EXPECT_FALSE(QFile::exists(fresh));
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), before);
}
