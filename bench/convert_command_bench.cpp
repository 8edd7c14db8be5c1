// `kalvio convert` of a 100-slide deck to png, whole processes as a script runs them, beside the
// plain pipeline `soffice --convert-to pdf` + `pdftoppm` on the same deck, in one run. Targets:
// the first call (which starts the user's LibreOffice service) at most 0.9 of the plain pipeline;
// a later call with another deck, the service warm, at most 0.5; the same deck again (from the
// cache) under 0.2 s. Each run has a fresh cache and runtime folder, as a new user's session.
// Usage: convert_command_bench [SLIDES]
#include "platform/ChildProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <sys/stat.h>

using namespace kalvio;

namespace {

QTextStream out(stdout);

// The deck: made once by LibreOffice with the tests' deck maker, kept in the build tree (the
// deck bench's own).
QString benchDeck(int slides)
{
    const QString folder = QStringLiteral(KALVIO_BINARY_DIR "/bench-decks");
    const QString path = folder + QStringLiteral("/bench-%1.pptx").arg(slides);
    if (QFileInfo::exists(path))
        return path;
    QDir().mkpath(folder);
    QString why;
    if (!RunProgram(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral(KALVIO_SOURCE_DIR "/tests/resources/deckgen/lo_decks.py"), folder, QStringLiteral("--bench"),
                     QString::number(slides)},
                    900000, {}, &why)) {
        out << "the bench deck could not be made: " << why << Qt::endl;
        return QString();
    }
    return path;
}

qint64 timedRun(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    if (!p.waitForFinished(900000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        out << QFileInfo(program).fileName() << " failed: " << p.readAllStandardError() << Qt::endl;
        return -1;
    }
    return t.elapsed();
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int slides = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const QString deck = benchDeck(slides);
    if (deck.isEmpty())
        return 2;
    QTemporaryDir work;
    // Another deck: the same slides under another name, which the cache does not know.
    const QString other = work.filePath(QStringLiteral("other.pptx"));
    QFile::copy(deck, other);
    const QString runtime = work.filePath(QStringLiteral("runtime"));
    ::mkdir(QFile::encodeName(runtime).constData(), 0700);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_CACHE_HOME"), work.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("TMPDIR"), work.path());

    // The plain pipeline, each program started as a user would; its first run makes its profile
    // and is not counted.
    const QString profile = QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("plain-profile"))).toString();
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    const QString plainDir = work.filePath(QStringLiteral("plain"));
    const QString pdf = plainDir + QLatin1Char('/') + QFileInfo(deck).completeBaseName() + QStringLiteral(".pdf");
    qint64 plainMs = -1;
    for (int i = 0; i < 2; ++i) {
        QDir(plainDir).removeRecursively();
        QDir().mkpath(plainDir);
        const qint64 a = timedRun(soffice, {QStringLiteral("--headless"), profile, QStringLiteral("--convert-to"), QStringLiteral("pdf"),
                                            QStringLiteral("--outdir"), plainDir, deck}, env);
        const qint64 b = a < 0 ? -1 : timedRun(pdftoppm, {QStringLiteral("-png"), QStringLiteral("-scale-to-x"), QStringLiteral("480"),
                                                            QStringLiteral("-scale-to-y"), QStringLiteral("360"), pdf,
                                                            plainDir + QStringLiteral("/slide")}, env);
        if (b < 0)
            return 2;
        plainMs = a + b;
    }

    const QString kalvio = QStringLiteral(KALVIO_EXECUTABLE);
    auto convert = [&](const QString& file, const char* out) {
        return timedRun(kalvio, {QStringLiteral("convert"), file, QStringLiteral("--format"), QStringLiteral("png"), QStringLiteral("--out"),
                                 work.filePath(QString::fromLatin1(out))}, env);
    };
    const qint64 first = convert(deck, "first");
    const qint64 warm = first < 0 ? -1 : convert(other, "warm");
    const qint64 again = warm < 0 ? -1 : convert(deck, "again");
    if (again < 0)
        return 2;
    const double firstRatio = double(first) / double(plainMs);
    const double warmRatio = double(warm) / double(plainMs);
    out << slides << " slides to png:\n"
        << "  plain soffice --convert-to pdf + pdftoppm:   " << plainMs << " ms\n"
        << "  kalvio convert, first call (service starts): " << first << " ms, " << QString::number(firstRatio, 'f', 2)
        << " of plain (target at most 0.90) " << (firstRatio <= 0.9 ? "PASS" : "FAIL") << "\n"
        << "  kalvio convert, another deck, service warm:  " << warm << " ms, " << QString::number(warmRatio, 'f', 2)
        << " of plain (target at most 0.50) " << (warmRatio <= 0.5 ? "PASS" : "FAIL") << "\n"
        << "  kalvio convert, the same deck again:         " << again << " ms (target under 200 ms) "
        << (again < 200 ? "PASS" : "FAIL") << Qt::endl;
    // The service ends by itself once its runtime folder is gone.
    return firstRatio <= 0.9 && warmRatio <= 0.5 && again < 200 ? 0 : 1;
}
