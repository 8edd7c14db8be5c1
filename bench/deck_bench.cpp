// Times converting a 100-slide deck into png slides, side by side with the plain pipeline
// `soffice --convert-to pdf` + `pdftoppm -scale-to-x 480 -scale-to-y 360` on the same deck.
// Budgets: the conversion takes at most 0.9 of the plain pipeline (medians, LibreOffice kept
// running as the program keeps it from its start); the second conversion of the unchanged deck
// (from the cache) under 0.5 s.
// Usage: deck_bench [RUNS] [SLIDES] [cache]   ("cache" times the cache alone)
#include "model/Project.h"
#include "platform/ChildProcess.h"
#include "platform/LibreOfficeService.h"
#include "platform/OfficeDeckBackend.h"
#include "resources/DeckCache.h"
#include "resources/PowerPointConverter.h"
#include "util/Prompter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <vector>

using namespace kalvio;

namespace {

class QuietPrompter : public Prompter {
public:
    QString last;
    PromptAnswer message(const QString& text, PromptButtons, PromptIcon, const QString&) override
    {
        last = text;
        return PromptAnswer::Ok;
    }
    FileDialogResult openFile(const FileDialogRequest&) override { return {}; }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    QString BrowseForFolder(const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}

// The deck: made once by LibreOffice with the tests' deck maker, kept in the build tree.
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
        out() << "the bench deck could not be made: " << why << Qt::endl;
        return QString();
    }
    return path;
}

// The plain pipeline, each program started as a user would start it.
qint64 plainPipeline(const QString& deck, const QString& profile, const QString& work, int slides)
{
    QDir(work).removeRecursively();
    QDir().mkpath(work);
    QElapsedTimer t;
    t.start();
    QString why;
    const bool pdf = RunProgram(QStandardPaths::findExecutable(QStringLiteral("soffice")),
                                {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                                 QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), work, deck},
                                600000, {}, &why);
    const QString made = work + QLatin1Char('/') + QFileInfo(deck).completeBaseName() + QStringLiteral(".pdf");
    const bool png = pdf
        && RunProgram(QStandardPaths::findExecutable(QStringLiteral("pdftoppm")),
                      {QStringLiteral("-png"), QStringLiteral("-scale-to-x"), QStringLiteral("480"), QStringLiteral("-scale-to-y"),
                       QStringLiteral("360"), made, work + QStringLiteral("/slide")},
                      600000, {}, &why);
    const qint64 ms = t.elapsed();
    const int pictures = static_cast<int>(QDir(work).entryList({QStringLiteral("slide*.png")}, QDir::Files).size());
    if (!png || pictures != slides) {
        out() << "plain pipeline failed (" << pictures << " pictures): " << why << Qt::endl;
        return -1;
    }
    return ms;
}

struct Ours {
    QuietPrompter prompter;
    OfficeDeckBackend backend;
    std::unique_ptr<DeckCache> cache;
    PowerPointConverter converter;

    Ours(LibreOfficeService& office, const QString& cacheFolder)
        : backend(office)
        , cache(cacheFolder.isEmpty() ? nullptr : std::make_unique<DeckCache>(cacheFolder))
        , converter(services(cache.get()))
    {
    }
    DeckConverterServices services(DeckCache* c)
    {
        DeckConverterServices s;
        s.backend = &backend;
        s.prompter = &prompter;
        s.programDir = QStringLiteral(KALVIO_SOURCE_DIR);
        s.cache = c;
        return s;
    }
    // Milliseconds of one conversion into a new data folder; -1 when it failed.
    qint64 convert(const QString& deck, const QString& dataDir, int slides)
    {
        QDir(dataDir).removeRecursively();
        Project project;
        project.strSavePptAs = QStringLiteral("png");
        project.udtProjectPaths_.strDataDir = dataDir;
        QElapsedTimer t;
        t.start();
        const bool ok = converter.ConvertPowerPoint(project, deck);
        const qint64 ms = t.elapsed();
        if (!ok || project.colSlideSyn.Count() != slides) {
            out() << "conversion failed: " << prompter.last << Qt::endl;
            return -1;
        }
        return ms;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int slides = argc > 2 ? std::max(1, atoi(argv[2])) : 100;
    const QString deck = benchDeck(slides);
    if (deck.isEmpty())
        return 2;
    QTemporaryDir work;
    const QString profile = work.filePath(QStringLiteral("plain-profile"));
    if (argc > 3 && QLatin1String(argv[3]) == QLatin1String("cache")) {
        LibreOfficeService office;
        Ours cached(office, work.filePath(QStringLiteral("cache")));
        if (cached.convert(deck, work.filePath(QStringLiteral("fill")), slides) < 0)
            return 2;
        std::vector<qint64> hits;
        for (int i = 0; i < runs; ++i)
            hits.push_back(cached.convert(deck, work.filePath(QStringLiteral("hit")), slides));
        out() << "unchanged deck from the cache: " << median(hits) << " ms (budget 500)" << Qt::endl;
        return median(hits) < 500 ? 0 : 1;
    }

    // Cold: the first conversion of a program that did not start LibreOffice ahead.
    qint64 coldMs = -1;
    {
        LibreOfficeService office;
        Ours cold(office, QString());
        coldMs = cold.convert(deck, work.filePath(QStringLiteral("cold")), slides);
    }
    // The plain pipeline's first run makes its profile; it is not counted.
    if (plainPipeline(deck, profile, work.filePath(QStringLiteral("plain")), slides) < 0)
        return 2;

    // Warm: LibreOffice started ahead, as the program does when it starts.
    LibreOfficeService office;
    office.prewarm();
    while (!office.isWarm())
        QThread::msleep(50);
    Ours ours(office, QString());
    std::vector<qint64> plain, warm;
    for (int i = 0; i < runs; ++i) {
        const qint64 p = plainPipeline(deck, profile, work.filePath(QStringLiteral("plain")), slides);
        const qint64 o = ours.convert(deck, work.filePath(QStringLiteral("ours")), slides);
        if (p < 0 || o < 0)
            return 2;
        plain.push_back(p);
        warm.push_back(o);
        out() << "run " << i + 1 << ": plain " << p << " ms, kalvio " << o << " ms" << Qt::endl;
    }

    // The cache: the first conversion fills it, the second of the unchanged deck reads it.
    Ours cached(office, work.filePath(QStringLiteral("cache")));
    if (cached.convert(deck, work.filePath(QStringLiteral("fill")), slides) < 0)
        return 2;
    std::vector<qint64> hits;
    for (int i = 0; i < runs; ++i) {
        const qint64 h = cached.convert(deck, work.filePath(QStringLiteral("hit")), slides);
        if (h < 0)
            return 2;
        hits.push_back(h);
    }

    const qint64 plainMs = median(plain);
    const qint64 warmMs = median(warm);
    const qint64 hitMs = median(hits);
    const double ratio = double(warmMs) / double(plainMs);
    out() << slides << " slides to png, median of " << runs << " runs side by side:\n"
          << "  plain soffice --convert-to pdf + pdftoppm: " << plainMs << " ms\n"
          << "  kalvio, LibreOffice kept running:          " << warmMs << " ms (" << QString::number(ratio, 'f', 2)
          << " of plain, budget 0.90) " << (ratio <= 0.9 ? "PASS" : "FAIL") << "\n"
          << "  kalvio, first conversion of a fresh start: " << coldMs << " ms (" << QString::number(double(coldMs) / plainMs, 'f', 2)
          << " of plain)\n"
          << "  kalvio, unchanged deck from the cache:     " << hitMs << " ms (budget 500) " << (hitMs < 500 ? "PASS" : "FAIL")
          << Qt::endl;
    return ratio <= 0.9 && hitMs < 500 ? 0 : 1;
}
