/*
 * Runs the built executable's convert command end to end on a generated deck and checks its exit
 * codes, standard output, standard error and the image files it writes. runKalvio points the
 * configuration and cache folders at one temporary home per test. The first conversion in a test
 * therefore starts with an empty cache, and a second conversion with the same home can reuse it.
 * Deck paths come from DeckFixture, which builds the decks on first use.
 */
#include "integration/DeckFixtures.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct KalvioRun {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// The real executable with its own settings and cache folders.
KalvioRun runKalvio(const QStringList& args, const QString& home)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(KALVIO_EXECUTABLE), args);
    // Waits up to ten minutes before killing the process.
    if (!p.waitForFinished(600000))
        p.kill();
    // The status is the exit code only after a normal exit; a crashed process reports -1, which no
    // test accepts as success.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(), p.readAllStandardError()};
}

} // namespace

TEST(DeckConvertCommand, PrintsTheSlidesAsJson)
{
    const QString deck = kalvio::test::DeckFixture(QStringLiteral("powerpoint-titles.pptx"));
    ASSERT_FALSE(deck.isEmpty());
    QTemporaryDir home;
    const QString out = home.filePath(QStringLiteral("data"));
    const KalvioRun r = runKalvio({QStringLiteral("convert"), deck, QStringLiteral("--format"), QStringLiteral("jpg"),
                                   QStringLiteral("--out"), out},
                                  home.path());
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << "no progress when standard error is not a terminal: " << r.err.toStdString();
    // Output that is not a JSON array parses to an empty array, so the size check below also
    // catches malformed output.
    const QJsonArray slides = QJsonDocument::fromJson(r.out).array();
    ASSERT_EQ(slides.size(), 9) << r.out.toStdString();

    // QJsonObject::keys() returns its keys sorted, so this list is sorted too, and the check
    // demands exactly these six keys and no others.
    const QStringList keys{"intPPTIndex", "intPPTNum", "name", "sngAdvTime", "strSynFile", "strSynTopic"};
    const struct {
        int index;
        int id;
        const char* name;
        const char* topic;
        double advance;
    } expected[] = {{1, 270, "Slide1", "Results 2008", 0}, {2, 256, "Overview", "TITLE", 0}, {6, 4000, "Slide6", "Timed", 12.5}};
    // Escaping treats dots or other regex characters in the temporary path literally. A path must
    // be out, then one folder of ten digits followed by G, then slideN.jpg, with N captured to
    // compare against the index.
    const QRegularExpression file(QStringLiteral("^%1/\\d{10}G/slide(\\d+)\\.jpg$").arg(QRegularExpression::escape(out)));
    for (const auto& e : expected) {
        const QJsonObject o = slides.at(e.index - 1).toObject();
        EXPECT_EQ(o.keys(), keys);
        EXPECT_EQ(o.value(QStringLiteral("intPPTIndex")).toInt(), e.index);
        EXPECT_EQ(o.value(QStringLiteral("intPPTNum")).toInt(), e.id);
        EXPECT_EQ(o.value(QStringLiteral("name")).toString(), QLatin1String(e.name));
        EXPECT_EQ(o.value(QStringLiteral("strSynTopic")).toString(), QLatin1String(e.topic));
        EXPECT_EQ(o.value(QStringLiteral("sngAdvTime")).toDouble(), e.advance);
        const QString path = o.value(QStringLiteral("strSynFile")).toString();
        const QRegularExpressionMatch m = file.match(path);
        ASSERT_TRUE(m.hasMatch()) << path.toStdString();
        EXPECT_EQ(m.captured(1).toInt(), e.index);
        EXPECT_TRUE(QFileInfo(path).isFile()) << path.toStdString();
    }

    // The second conversion of the unchanged deck comes from the cache: same slides, new folder.
    const KalvioRun again = runKalvio({QStringLiteral("convert"), deck, QStringLiteral("--format"), QStringLiteral("jpg"),
                                       QStringLiteral("--out"), out},
                                      home.path());
    ASSERT_EQ(again.status, 0) << again.err.toStdString();
    const QJsonArray cached = QJsonDocument::fromJson(again.out).array();
    ASSERT_EQ(cached.size(), 9);
    // Every field except the image path must equal the first run, because the cached run writes
    // into a different folder; the image at the new path must still exist.
    for (int i = 0; i < 9; ++i) {
        QJsonObject a = cached.at(i).toObject();
        QJsonObject b = slides.at(i).toObject();
        EXPECT_TRUE(QFileInfo(a.value(QStringLiteral("strSynFile")).toString()).isFile());
        a.remove(QStringLiteral("strSynFile"));
        b.remove(QStringLiteral("strSynFile"));
        EXPECT_EQ(a, b);
    }
}

TEST(DeckConvertCommand, RefusesWhatItCannotConvert)
{
    QTemporaryDir home;
    const QString damaged = home.filePath(QStringLiteral("damaged.pptx"));
    {
        QFile f(damaged);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A file with the deck's extension but no presentation content.
        f.write(QByteArray(2000, 'k'));
    }
    // With no --format given, a failed conversion exits with 1, prints nothing on standard output,
    // and names the file in quotes in the error.
    const KalvioRun bad = runKalvio({QStringLiteral("convert"), damaged, QStringLiteral("--out"), home.filePath(QStringLiteral("d"))}, home.path());
    EXPECT_EQ(bad.status, 1);
    EXPECT_TRUE(bad.out.isEmpty()) << bad.out.toStdString();
    EXPECT_TRUE(bad.err.contains("\"damaged.pptx\" could not be converted. The file is not a presentation or it is damaged."))
        << bad.err.toStdString();

    const struct {
        QStringList args;
        const char* says;
    } usage[] = {{{QStringLiteral("convert")}, "a deck file is needed"},
                 {{QStringLiteral("convert"), damaged, QStringLiteral("--format"), QStringLiteral("bmp")}, "unknown format bmp"},
                 {{QStringLiteral("convert"), damaged, QStringLiteral("--out")}, "--out needs a value"},
                 {{QStringLiteral("convert"), damaged, QStringLiteral("--fast")}, "unknown option --fast"}};
    // Usage errors exit with 2, distinct from the 1 of a failed conversion, and each message names
    // the bad or missing argument.
    for (const auto& u : usage) {
        const KalvioRun r = runKalvio(u.args, home.path());
        EXPECT_EQ(r.status, 2) << u.says;
        EXPECT_TRUE(r.err.contains(u.says)) << r.err.toStdString();
    }
}
