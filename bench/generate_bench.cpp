// Times writing the preview files of a presentation with 1 000 synchronized items: playlist, data
// script and, for an assembled ("HTML-Frame") template, the template copy with both assembled
// pages; for a "CSS" template the UTF-16 data script. Page load and media copies are not counted.
// Budget: under 100 ms for each template (median of the runs).
// Usage: generate_bench [RUNS]
#include "generate/PreviewFiles.h"
#include "model/TimeValues.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

using namespace kalvio;

namespace {

// Builds the same inputs for every run. The presenter fields hold quotes, an ampersand, a
// backslash, angle brackets and CRLF line breaks, and so does each item topic, so every item goes
// through the data script's escaping and line-break handling.
PreviewInputs inputs(const QString& workRoot, const QString& templateDir, const QString& pageFormat)
{
    PreviewInputs in;
    DataScriptInputs& d = in.data;
    d.presenter = {QStringLiteral("Quarterly \"R&D\" review"), QStringLiteral("J. Doe\r\nSales \\ Marketing"),
                   QString(), QStringLiteral("Welcome.\r\nThis talk covers <everything>."), QString()};
    // One hour of media. The largest item time is 999 × 3 500 = 3 496 500 ms, so every item falls
    // inside it.
    d.mediaDurationMs = 3600000;
    d.strSavePptAs = QStringLiteral("jpg");
    d.strDataDir = workRoot + QStringLiteral("/tempdata");
    d.programDir = QStringLiteral(KALVIO_SOURCE_DIR);
    static const char* extensions[] = {".jpg", ".htm", ".swf", ".png"};
    // Item i gets kind k = i % 5. Because 7919 shares no factor with 1000, (i * 7919) % 1000 takes
    // each value 0..999 exactly once. The 1 000 times are therefore distinct multiples of 3 500
    // ms, shuffled against collection order; for example, i = 1 gets 919 × 3 500 = 3 216 500.
    for (int i = 0; i < 1000; ++i) {
        clsSlideSyn item;
        const int k = i % 5;
        // Every fifth item (k = 4) is a web address. The others are local paths with an extension
        // taken from the table by k; for example, i = 7 gives k = 2 and file7.swf.
        item.strSynFile = k == 4 ? QStringLiteral("https://example.org/page/%1").arg(i)
                                 : QStringLiteral("/home/author/material/file%1%2").arg(i).arg(QLatin1String(extensions[k]));
        item.strSynTopic = QStringLiteral("Item %1: \"quoted\" line\r\nsecond line & more").arg(i);
        // Only the .htm items (k = 1) are KindHtml. The .jpg, .swf, .png and web-address items are
        // all KindImage.
        item.intPPTNum = k == 1 ? KindHtml : KindImage;
        // Collection order is not time order.
        item.lngSynTime = ((i * 7919) % 1000) * 3500;
        // Levels cycle 1, 2, 3, 1, …
        item.nLevel = static_cast<qint16>(1 + i % 3);
        d.items.append(item);
    }
    in.strWorkRoot = workRoot;
    in.templateDir = templateDir;
    in.pageFormat = pageFormat;
    in.strMediaFile = QStringLiteral("/home/author/media/talk.wmv");
    in.firstRowTime = FormatMs(0);
    return in;
}

// Takes the vector by value so sorting leaves the caller's samples alone. With an even count it
// returns the upper middle; with 21 runs it returns index 10. The vector must not be empty, which
// main's runs ≥ 1 ensures.
qint64 median(std::vector<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    // Set before the application object is built, so no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A non-numeric argument makes atoi return 0, which is raised to 1. Without an argument there
    // are 21 runs.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    const QString library = QStringLiteral(KALVIO_SOURCE_DIR "/TemplateLib");
    QTextStream out(stdout);
    bool pass = true;

    const struct {
        const char* name;
        const char* format;
    } templates[] = {{"Studio", "HTML-Frame"}, {"default", "CSS"}};
    for (const auto& t : templates) {
        // Each template gets its own temporary work root, which is removed when this iteration
        // ends.
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("Kalvio"));
        for (const char* sub : {"previewdir/preview", "tempdata", "WorkDir"})
            QDir().mkpath(root + QLatin1Char('/') + QLatin1String(sub));
        const PreviewInputs in = inputs(root, library + QLatin1Char('/') + QLatin1String(t.name), QLatin1String(t.format));

        std::vector<qint64> us;
        qint64 worst = 0;
        PreviewPage page;
        for (int r = 0; r < runs; ++r) {
            // A new context each run, built before the timer starts, so problems from one run
            // never carry into the next.
            GenerationContext context = GenerationContext::forMode(GenerationMode::Preview, root, in.pageFormat, nullptr);
            QElapsedTimer timer;
            timer.start();
            page = WritePreviewFiles(context, in);
            // Microseconds; median and worst are converted to milliseconds for the report.
            const qint64 elapsed = timer.nsecsElapsed() / 1000;
            us.push_back(elapsed);
            worst = std::max(worst, elapsed);
            // Any reported problem stops the bench with exit code 2, which is kept apart from a
            // missed budget (1).
            if (!context.problems.isEmpty()) {
                out << "generation reported problems: " << context.problems.join(QStringLiteral("; ")) << Qt::endl;
                return 2;
            }
        }
        // Sizes come from the files left by the last run.
        const QString script = root + QStringLiteral("/previewdir/datatable.js");
        const double ms = median(us) / 1000.0;
        // One template over budget fails the whole bench.
        pass = pass && ms < 100.0;
        out << t.name << " (" << t.format << "): 1000 items, " << runs << " runs, datatable.js "
            << QFileInfo(script).size() << " bytes" << (page.assembled ? ", assembled page " : "")
            << (page.assembled ? QString::number(QFileInfo(root + QStringLiteral("/TempHTML/defaultpreview.htm")).size())
                                     + QStringLiteral(" bytes")
                               : QString())
            << "\n  median " << QString::number(ms, 'f', 2) << " ms, worst " << QString::number(worst / 1000.0, 'f', 2)
            << " ms (budget 100 ms) " << (ms < 100.0 ? "PASS" : "FAIL") << Qt::endl;
    }
    return pass ? 0 : 1;
}
