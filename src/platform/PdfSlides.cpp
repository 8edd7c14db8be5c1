/*
 * Turns a PDF into slide pictures, text lines and slide pages, all through poppler. Every entry
 * point opens the file with openPdf, which sends poppler's diagnostics to the deck log.
 * ReadPdfInfo and ReadPdfLines read the document in one pass. RenderSlidePictures and
 * RenderSlidePages hand one page per call of a worker to forEachParallel, which runs the workers
 * while the calling thread reports progress and watches for a cancel. Pictures are drawn at the
 * slide size by renderPage and saved by savePicture; slide pages wrap a pdftocairo SVG with
 * SlidePageHtml.
 */
#include "platform/PdfSlides.h"

#include "platform/ChildProcess.h"
#include "platform/GifWriter.h"
#include "resources/DeckFiles.h"
#include "resources/DeckLog.h"
#include "resources/SlidePage.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <poppler-document.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kalvio {

namespace {

void logPoppler(const std::string& message, void*)
{
    qCDebug(lcDeck) << "poppler:" << QString::fromStdString(message);
}

std::unique_ptr<poppler::document> openPdf(const QString& path)
{
    // call_once installs the handler a single time, even when rendering threads open their
    // documents at the same moment.
    static std::once_flag quiet;
    std::call_once(quiet, [] { poppler::set_debug_error_function(logPoppler, nullptr); });
    // A failed load yields an empty pointer, which every caller treats as a file that could not be
    // opened.
    return std::unique_ptr<poppler::document>(poppler::document::load_from_file(QFile::encodeName(path).toStdString()));
}

QString fromUstring(const poppler::ustring& s)
{
    const poppler::byte_array utf8 = s.to_utf8();
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QImage renderPage(const poppler::document& doc, int index)
{
    std::unique_ptr<poppler::page> page(doc.create_page(index));
    if (!page)
        return {};
    const poppler::rectf box = page->page_rect();
    double w = box.width();
    double h = box.height();
    // Landscape and seascape pages are drawn turned by a quarter, so their width and height swap
    // to match the drawn picture.
    const auto orientation = page->orientation();
    if (orientation == poppler::page::landscape || orientation == poppler::page::seascape)
        std::swap(w, h);
    // Written as !(w > 0) so that a NaN size is refused too, not only zero or negative.
    if (!(w > 0) || !(h > 0))
        return {};
    // Example: an A4 page of 595 x 842 points gives scale = min(0.807, 0.428) = 0.428, so 254 x
    // 360 pixels, drawn at about 30.8 dpi so that one point becomes scale pixels.
    const double scale = std::min(kSlideWidth / w, kSlideHeight / h);
    const int wpx = std::clamp(static_cast<int>(std::lround(w * scale)), 1, kSlideWidth);
    const int hpx = std::clamp(static_cast<int>(std::lround(h * scale)), 1, kSlideHeight);

    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing
                              | poppler::page_renderer::text_hinting);
    renderer.set_paper_color(0xffffffff);
    renderer.set_image_format(poppler::image::format_argb32);
    poppler::image drawn = renderer.render_page(page.get(), 72.0 * scale, 72.0 * scale, 0, 0, wpx, hpx);
    if (!drawn.is_valid())
        return {};
    // The QImage wraps poppler's buffer; convertToFormat makes a copy of its own before drawn is
    // destroyed, and RGB32 drops the alpha channel.
    const QImage picture = QImage(reinterpret_cast<const uchar*>(drawn.const_data()), drawn.width(), drawn.height(),
                                  drawn.bytes_per_row(), QImage::Format_ARGB32)
                               .convertToFormat(QImage::Format_RGB32);
    if (picture.width() == kSlideWidth && picture.height() == kSlideHeight)
        return picture;
    // A narrower picture is centred on white: 254 pixels wide lands at x = (480 - 254) / 2 = 113.
    QImage slide(kSlideWidth, kSlideHeight, QImage::Format_RGB32);
    slide.fill(Qt::white);
    QPainter painter(&slide);
    painter.drawImage((kSlideWidth - picture.width()) / 2, (kSlideHeight - picture.height()) / 2, picture);
    return slide;
}

bool savePicture(const QImage& picture, const QString& path, const QString& format, QString* why)
{
    // GIF goes through WriteGif; every other format is first encoded into memory, so a failed
    // encoding writes nothing at path.
    if (format.compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0)
        return WriteGif(picture, path, why);
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, format.toLower().toLatin1());
    if (format.compare(QLatin1String("jpg"), Qt::CaseInsensitive) == 0)
        writer.setQuality(90);
    if (!writer.write(picture)) {
        *why = QStringLiteral("%1 could not be made: %2").arg(path, writer.errorString());
        return false;
    }
    if (!WriteSlideFile(path, encoded.data())) {
        *why = QStringLiteral("%1 could not be written.").arg(path);
        return false;
    }
    return true;
}

// Runs `work(i)` for every i in 0..count-1 on up to two threads (both cores of the machine
// kinds Kalvio runs on; more rarely help a renderer that is bound by memory). The calling thread
// reports progress and passes a cancel on. Returns false on the first failure.
bool forEachParallel(int count, const std::function<bool(int, QString*)>& work, const std::function<void(double)>& progress,
                     const std::function<bool()>& cancelled, QString* why)
{
    const int threads = std::clamp(QThread::idealThreadCount(), 1, 2);
    // next hands out page indices and done counts finished pages for progress. running counts live
    // workers so the calling thread knows when to stop polling.
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    std::atomic<int> running{threads};
    std::atomic<bool> stop{false};
    std::mutex errorMutex;
    QString error;
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            while (!stop.load()) {
                // fetch_add gives each index to exactly one worker; an index at or past count ends
                // that worker.
                const int i = next.fetch_add(1);
                if (i >= count)
                    break;
                QString reason;
                // Only the first failure's reason is kept. Setting stop makes the other worker
                // quit once its current page is done.
                if (!work(i, &reason)) {
                    std::lock_guard<std::mutex> lock(errorMutex);
                    if (error.isEmpty())
                        error = reason;
                    stop.store(true);
                    break;
                }
                done.fetch_add(1);
            }
            running.fetch_sub(1);
        });
    }
    bool wasCancelled = false;
    // Polls every 20 ms, so progress and cancelled are only ever called on the calling thread.
    // Example: 4 of 10 pages done reports 0.4; zero pages reports 1.0.
    while (running.load() > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (progress)
            progress(count ? static_cast<double>(done.load()) / count : 1.0);
        if (!wasCancelled && cancelled && cancelled()) {
            wasCancelled = true;
            stop.store(true);
        }
    }
    for (std::thread& t : pool)
        t.join();
    // A cancel seen only after the workers ended still counts. why is cleared so the caller can
    // tell a cancel from a failure.
    if (wasCancelled || (cancelled && cancelled())) {
        why->clear();
        return false;
    }
    if (!error.isEmpty()) {
        *why = error;
        return false;
    }
    if (progress)
        progress(1.0);
    return true;
}

} // namespace

PdfInfo ReadPdfInfo(const QString& path)
{
    PdfInfo info;
    const std::unique_ptr<poppler::document> doc = openPdf(path);
    if (!doc)
        return info;
    info.opened = true;
    info.locked = doc->is_locked();
    // A locked document reports 0 pages, since its pages cannot be read.
    info.pages = info.locked ? 0 : doc->pages();
    return info;
}

QVector<QVector<PdfLine>> ReadPdfLines(const QString& path)
{
    QVector<QVector<PdfLine>> pages;
    const std::unique_ptr<poppler::document> doc = openPdf(path);
    if (!doc || doc->is_locked())
        return pages;
    for (int i = 0; i < doc->pages(); ++i) {
        QVector<PdfLine> lines;
        std::unique_ptr<poppler::page> page(doc->create_page(i));
        // A page that cannot be created still adds an empty list, so list indices keep matching
        // page numbers.
        if (page) {
            struct Word {
                QString text;
                double top, left, height;
            };
            std::vector<Word> words;
            for (const poppler::text_box& box : page->text_list()) {
                const poppler::rectf r = box.bbox();
                words.push_back({fromUstring(box.text()), r.top(), r.left(), r.height()});
            }
            // stable_sort keeps poppler's word order among words whose middles are equal.
            std::stable_sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
                return a.top + a.height / 2 < b.top + b.height / 2;
            });
            // Words whose middles lie within half a word's height of each other form one line.
            std::vector<std::vector<Word>> grouped;
            for (const Word& w : words) {
                const double middle = w.top + w.height / 2;
                if (!grouped.empty()) {
                    const Word& last = grouped.back().front();
                    // Each word is compared with the first word of the current line. Example:
                    // heights 10 and middles 100 and 104 differ by 4 < 5, so they form one line; a
                    // middle of 106 starts a new line. The 1-point floor groups boxes of zero
                    // height.
                    if (std::abs(middle - (last.top + last.height / 2)) < std::max(1.0, std::min(w.height, last.height) / 2)) {
                        grouped.back().push_back(w);
                        continue;
                    }
                }
                grouped.push_back({w});
            }
            for (std::vector<Word>& line : grouped) {
                std::sort(line.begin(), line.end(), [](const Word& a, const Word& b) { return a.left < b.left; });
                PdfLine l;
                // A line's top is the smallest top among its words.
                l.top = line.front().top;
                QStringList parts;
                for (const Word& w : line) {
                    parts.append(w.text);
                    l.top = std::min(l.top, w.top);
                }
                l.text = parts.join(QLatin1Char(' '));
                lines.append(l);
            }
        }
        pages.append(lines);
    }
    return pages;
}

QImage RenderSlidePicture(const QString& pdf, int pageIndex)
{
    const std::unique_ptr<poppler::document> doc = openPdf(pdf);
    if (!doc || doc->is_locked())
        return {};
    return renderPage(*doc, pageIndex);
}

bool RenderSlidePictures(const QString& pdf, const QStringList& files, const QString& format,
                         const std::function<void(double)>& progress, const std::function<bool()>& cancelled, QString* why)
{
    const QByteArray qtFormat = format.toLower().toLatin1();
    // The format is checked before any page is drawn. "gif" is accepted outright because WriteGif
    // writes it.
    if (qtFormat != "gif" && !QImageWriter::supportedImageFormats().contains(qtFormat)) {
        *why = QStringLiteral("Slides cannot be saved as \"%1\" pictures.").arg(format);
        return false;
    }
    // Each thread draws with a document of its own: a poppler document is not shared by threads.
    std::mutex docsMutex;
    std::vector<std::pair<std::thread::id, std::unique_ptr<poppler::document>>> docs;
    // A worker opens its own document on its first page. All of them live until this function
    // returns, which happens after forEachParallel has joined its threads.
    auto documentOfThisThread = [&]() -> poppler::document* {
        std::lock_guard<std::mutex> lock(docsMutex);
        for (auto& d : docs) {
            if (d.first == std::this_thread::get_id())
                return d.second.get();
        }
        docs.emplace_back(std::this_thread::get_id(), openPdf(pdf));
        return docs.back().second.get();
    };
    const auto work = [&](int i, QString* reason) {
        poppler::document* doc = documentOfThisThread();
        // A document that failed to open or is locked is reported as a page that could not be
        // drawn.
        const QImage picture = doc && !doc->is_locked() ? renderPage(*doc, i) : QImage();
        if (picture.isNull()) {
            *reason = QStringLiteral("Page %1 of the slides could not be drawn.").arg(i + 1);
            return false;
        }
        // The page count comes from files, so a list longer than the PDF fails at the first page
        // that is not there.
        return savePicture(picture, files.at(i), format, reason);
    };
    return forEachParallel(static_cast<int>(files.size()), work, progress, cancelled, why);
}

bool RenderSlidePages(const QString& pdf, const QStringList& files, const QStringList& titles, int limitMs,
                      const std::function<void(double)>& progress, const std::function<bool()>& cancelled, QString* why)
{
    // findExecutable searches the directories of PATH.
    const QString pdftocairo = QStandardPaths::findExecutable(QStringLiteral("pdftocairo"));
    if (pdftocairo.isEmpty()) {
        *why = QStringLiteral("pdftocairo (poppler-utils) is not installed.");
        return false;
    }
    // The scratch folder and any SVG left in it are removed when this function returns.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *why = QStringLiteral("No scratch folder could be made.");
        return false;
    }
    const auto work = [&](int i, QString* reason) {
        // Each page has its own SVG name, so the two workers never write to the same file.
        const QString svgPath = scratch.filePath(QStringLiteral("page%1.svg").arg(i + 1));
        const QString page = QString::number(i + 1);
        // -f and -l set to the same number make pdftocairo convert just this one page.
        if (!RunProgram(pdftocairo, {QStringLiteral("-svg"), QStringLiteral("-f"), page, QStringLiteral("-l"), page, pdf, svgPath},
                        limitMs, cancelled, reason, nullptr, ConverterMemoryLimit()))
            return false;
        QFile svg(svgPath);
        // titles.value(i) gives "" when titles has fewer entries than files.
        const QByteArray html = svg.open(QIODevice::ReadOnly) ? SlidePageHtml(svg.readAll(), titles.value(i)) : QByteArray();
        if (html.isEmpty()) {
            *reason = QStringLiteral("Page %1 of the slides could not be drawn.").arg(i + 1);
            return false;
        }
        if (!WriteSlideFile(files.at(i), html)) {
            *reason = QStringLiteral("%1 could not be written.").arg(files.at(i));
            return false;
        }
        // The SVG is removed only on success; after a failure it goes with the scratch folder.
        QFile::remove(svgPath);
        return true;
    };
    return forEachParallel(static_cast<int>(files.size()), work, progress, cancelled, why);
}

} // namespace kalvio
