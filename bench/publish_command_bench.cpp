// `kalvio publish --dest` of a talk as a script runs it (a long MP4 of about 300 MB that ffmpeg
// made, 200 pictures synchronized, template "default") beside `cp -r` of the same files, whole
// processes, in one run. Target: the publication takes at most 1.0 s more than the copy. The
// project is made first with `kalvio make`, as a script would; each side then runs ROUNDS times
// into a fresh folder, taking turns going first, and the best run of each counts.
// Usage: publish_command_bench [ROUNDS] [MEDIA_MB]
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <unistd.h>

namespace {

QTextStream out(stdout);

// Runs a program to completion, forwarding its stderr, discarding its stdout, and waiting at most
// 1 800 000 ms (30 minutes). It returns false on timeout, on a crash or on a nonzero exit code.
bool run(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(program, args);
    if (!p.waitForFinished(1800000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out << "  " << program << " failed (" << p.exitCode() << ")" << Qt::endl;
        return false;
    }
    return true;
}

// A long H.264/AAC MP4 of about `mb` MB: a short piece encoded once, then repeated stream by stream.
bool makeMedia(const QString& dir, const QString& path, qint64 mb)
{
    // The piece is encoded next to the media and deleted once the long file exists.
    const QString piece = dir + QStringLiteral("/piece.mp4");
    // A 20 s, 1280×720, 25 fps test pattern at 12 Mbit/s with a sine tone. -shortest ends the file
    // with the shorter of the two streams.
    if (!run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                        QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                        QStringLiteral("testsrc2=size=1280x720:rate=25"), QStringLiteral("-f"),
                                        QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=frequency=440"),
                                        QStringLiteral("-t"), QStringLiteral("20"), QStringLiteral("-c:v"),
                                        QStringLiteral("libx264"), QStringLiteral("-preset"), QStringLiteral("ultrafast"),
                                        QStringLiteral("-b:v"), QStringLiteral("12M"), QStringLiteral("-c:a"),
                                        QStringLiteral("aac"), QStringLiteral("-shortest"), piece}))
        return false;
    // A missing or empty piece reads as size 0; the floor of 1 keeps the division defined.
    const qint64 pieceBytes = std::max<qint64>(1, QFileInfo(piece).size());
    // -stream_loop N plays the input N + 1 times, hence repeats − 1. For example, 300 MB is 314
    // 572 800 bytes, and a 31 457 280-byte piece gives 10 repeats and -stream_loop 9. -c copy
    // joins the streams without re-encoding.
    const qint64 repeats = std::max<qint64>(1, (mb << 20) / pieceBytes);
    // The piece is removed only after the join succeeds, and a failed removal also makes this
    // return false.
    return run(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                                          QStringLiteral("-stream_loop"), QString::number(repeats - 1), QStringLiteral("-i"),
                                          piece, QStringLiteral("-c"), QStringLiteral("copy"), path})
           && QFile::remove(piece);
}

// Flushes pending writes before the clock starts, so neither side pays for the other's writes. It
// returns −1 when f fails.
qint64 timed(const std::function<bool()>& f)
{
    ::sync();
    QElapsedTimer t;
    t.start();
    return f() ? t.elapsed() : -1;
}

} // namespace

int main(int argc, char** argv)
{
    // A GUI application object, because the pictures below are drawn with QPainter text.
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    // Non-numeric arguments become 1; the defaults are 3 rounds and 300 MB.
    const qint64 mediaMb = argc > 2 ? std::max(1, atoi(argv[2])) : 300;
    const QString kalvio = QStringLiteral(KALVIO_EXECUTABLE);
    // The template folder and start page copied by cp are looked up beside the executable.
    const QString programDir = QFileInfo(kalvio).absolutePath();

    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/publish_command_bench-XXXXXX"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Configuration, cache and temporary files of every kalvio run go into the bench's own folder,
    // so the user's settings are neither read nor changed.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

    const QString material = dir.filePath(QStringLiteral("material"));
    QDir().mkpath(material + QStringLiteral("/pictures"));
    const QString media = material + QStringLiteral("/talk.mp4");
    out << "making a " << mediaMb << " MB MP4 and 200 pictures..." << Qt::endl;
    // Setup failures exit with 2, kept apart from a missed target (1).
    if (!makeMedia(material, media, mediaMb))
        return 2;
    const QString project = dir.filePath(QStringLiteral("talk.nct"));
    QStringList make{QStringLiteral("make"), project, QStringLiteral("--media"), media, QStringLiteral("--template"),
                     QStringLiteral("default")};
    // 200 distinct 800×600 pictures with hue i % 360. Their --item arguments run 5, 8, 11, … 602.
    for (int i = 0; i < 200; ++i) {
        QImage picture(800, 600, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i % 360, 120, 220));
        QPainter(&picture).drawText(40, 80, QStringLiteral("Picture %1").arg(i + 1));
        // Zero-padded to three digits (picture001.png … picture200.png) so the names sort in item
        // order.
        const QString file = material + QStringLiteral("/pictures/picture%1.png").arg(i + 1, 3, 10, QLatin1Char('0'));
        if (!picture.save(file))
            return 2;
        make << QStringLiteral("--item") << QString::number(5 + i * 3) << file;
    }
    // Making the project is not timed.
    if (!run(kalvio, make, env))
        return 2;
    // Whole MiB, rounded down.
    out << "media " << QFileInfo(media).size() / (1 << 20) << " MB" << Qt::endl;

    qint64 bestPublish = -1, bestCp = -1;
    for (int round = 0; round < rounds; ++round) {
        // Fresh destination folders every round; both are deleted after the two sides have run.
        const QString dest = dir.filePath(QStringLiteral("pub%1").arg(round));
        const QString copy = dir.filePath(QStringLiteral("cp%1").arg(round));
        qint64 publishMs = 0, cpMs = 0;
        const std::function<void()> sides[2] = {
            [&] {
                publishMs = timed([&] {
                    // --yes lets the command run without stopping for questions.
                    return run(kalvio, {QStringLiteral("publish"), project, QStringLiteral("--dest"), dest, QStringLiteral("--yes")}, env);
                });
            },
            [&] {
                // The same files: the template folder, the start page, the media and the pictures.
                QDir().mkpath(copy);
                cpMs = timed([&] {
                    // One cp call with every source and the destination folder last, so the copy
                    // is a single process like the publication.
                    return run(QStringLiteral("cp"), {QStringLiteral("-r"), programDir + QStringLiteral("/TemplateLib/default"),
                                                      programDir + QStringLiteral("/shares/index.htm"), media,
                                                      material + QStringLiteral("/pictures"), copy});
                });
            }};
        // Round 0 publishes first, round 1 copies first, and so on, so neither side always runs on
        // a warm cache.
        sides[round % 2]();
        sides[1 - round % 2]();
        QDir(dest).removeRecursively();
        QDir(copy).removeRecursively();
        // A failed side has time −1 and ends the bench with 2.
        if (publishMs < 0 || cpMs < 0)
            return 2;
        out << "round " << round + 1 << ": kalvio publish " << publishMs << " ms, cp -r " << cpMs << " ms" << Qt::endl;
        bestPublish = bestPublish < 0 ? publishMs : std::min(bestPublish, publishMs);
        bestCp = bestCp < 0 ? cpMs : std::min(bestCp, cpMs);
    }
    // A difference in milliseconds, not a ratio: the copy time plus 1 000 ms is the limit.
    const qint64 beyond = bestPublish - bestCp;
    out << "best: kalvio publish " << bestPublish << " ms, cp -r " << bestCp << " ms, " << beyond
        << " ms beyond the copy (target at most 1000 ms) " << (beyond <= 1000 ? "PASS" : "FAIL") << Qt::endl;
    return beyond <= 1000 ? 0 : 1;
}
