// Times finding the slides in a talk's video, side by side with a plain decode of the same video
// (`ffmpeg -i TALK -f null -`), on a lecture-capture talk of five minutes at 1280x720 and 25
// frames a second with sound. The deck (a talk deck of 40 slides, written by the tests' deck maker)
// is converted beforehand by `kalvio convert`, as a project holds it converted. Prints both times,
// their ratio (the budget is 2) and how many slide changes were placed within 1 s.
// Usage: autosync_bench [MINUTES]
#include "autosync/SlideFinder.h"
#include "support/TalkMaker.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTextStream>

#include <cmath>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

bool run(const QString& program, const QStringList& args, const QString& dir, QByteArray* output = nullptr)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForFinished(3600000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out() << program << " failed: " << p.readAllStandardError().right(2000) << Qt::endl;
        return false;
    }
    if (output)
        *output = p.readAllStandardOutput();
    return true;
}

// The converted slides of the bench deck, made once in the build tree.
QStringList slidePictures(const QString& folder, int count)
{
    const QString deck = folder + QStringLiteral("/talk-%1.pptx").arg(count);
    if (!QFileInfo::exists(deck)
        && !run(QStringLiteral("node"), {QStringLiteral("talk-deck.mjs"), deck, QString::number(count)},
                QStringLiteral(KALVIO_SOURCE_DIR "/tests/resources/deckgen")))
        return {};
    QByteArray json;
    if (!run(QStringLiteral(KALVIO_EXECUTABLE),
             {QStringLiteral("convert"), deck, QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--out"),
              folder + QStringLiteral("/slides")},
             folder, &json))
        return {};
    QStringList pictures;
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonArray slides = doc.isArray() ? doc.array() : doc.object().value(QStringLiteral("slides")).toArray();
    for (const QJsonValue& v : slides)
        pictures << v.toObject().value(QStringLiteral("strSynFile")).toString();
    return pictures;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const double minutes = argc > 1 ? std::max(5.0, QString::fromLocal8Bit(argv[1]).toDouble()) : 5.0;
    const QString folder = QStringLiteral(KALVIO_BINARY_DIR "/bench-autosync");
    QDir().mkpath(folder);
    const int count = 40;
    const QStringList pictures = slidePictures(folder, count);
    if (pictures.size() != count) {
        out() << "the deck could not be converted (" << pictures.size() << " slides)" << Qt::endl;
        return 1;
    }
    TalkScript script;
    std::vector<cv::Mat> grey;
    for (const QString& p : pictures) {
        script.slides.append(QImage(p));
        grey.push_back(readSlidePicture(p));
    }
    script.layout = TalkLayout::BesideCamera;
    script.size = QSize(1280, 720);
    script.framesPerSecond = 25;
    script.withSound = true;
    script.length = minutes * 60.0;
    // An empty screen for 4 s, then about 8 s a slide with every fifth skipped and some built.
    double at = 4.0;
    for (int s = 0; s < count && at < script.length - 5.0; ++s) {
        if (s % 5 == 4)
            continue;
        script.shots.append({s, at, s % 7 == 2 ? 3 : 1, 1.5});
        at += 6.0 + (s % 4);
    }
    const QString talk = folder + QStringLiteral("/talk-%1min.mp4").arg(minutes);
    if (!QFileInfo::exists(talk)) {
        out() << "making the talk " << talk << Qt::endl;
        QString why;
        if (!MakeTalk(script, talk + QStringLiteral(".part.mp4"), &why)) {
            out() << why << Qt::endl;
            return 1;
        }
        QFile::rename(talk + QStringLiteral(".part.mp4"), talk);
    }

    QElapsedTimer timer;
    timer.start();
    if (!run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), talk,
                                        QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")},
             folder))
        return 1;
    const qint64 decode = timer.elapsed();
    timer.restart();
    const FinderResult found = findSlides(talk, grey);
    const qint64 finding = timer.elapsed();
    if (!found.ok()) {
        out() << "finding failed: " << found.error << Qt::endl;
        return 1;
    }
    const QVector<double> truth = FirstAppearances(script);
    int changes = 0;
    int close = 0;
    int wrong = 0;
    for (int s = 0; s < truth.size(); ++s) {
        const double t = found.slides[size_t(s)].seconds;
        const bool near = truth[s] >= 0 && t >= 0 && std::abs(t - truth[s]) <= 1.0;
        changes += truth[s] >= 0;
        close += near;
        wrong += t >= 0 && !near;
    }
    out() << QStringLiteral("talk: %1 min at 1280x720, 25 fps, %2 slide changes\n").arg(minutes).arg(changes)
          << QStringLiteral("plain decode (ffmpeg -f null): %1 s\n").arg(decode / 1000.0, 0, 'f', 2)
          << QStringLiteral("finding the slides:            %1 s\n").arg(finding / 1000.0, 0, 'f', 2)
          << QStringLiteral("ratio: %1 (budget 2)\n").arg(double(finding) / std::max<qint64>(1, decode), 0, 'f', 2)
          << QStringLiteral("placed within 1 s: %1 of %2; wrong: %3\n").arg(close).arg(changes).arg(wrong) << Qt::flush;
    return double(finding) / std::max<qint64>(1, decode) <= 2.0 && close >= 0.95 * changes ? 0 : 1;
}
