/*
 * Runs one deck conversion on a worker thread. It checks that the deck can be read, makes the
 * export folder, and takes the slide files from the cache or else from the backend, storing them
 * afterwards. Then it titles the slides, writes their words for the page search and, for pages,
 * copies the support files. Progress climbs from 5 to 100, with the backend's share scaled into
 * 30..70 (30..50 for pages). Every failure goes through fail, which removes only a folder this run
 * created.
 */
#include "resources/DeckConversionTask.h"

#include "generate/SearchIndex.h"
#include "resources/DeckBackend.h"
#include "resources/DeckCache.h"
#include "resources/DeckLog.h"
#include "resources/DeckTitles.h"
#include "util/FileHelpers.h"
#include "util/FileSystemNames.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace kalvio {

DeckConversionTask::DeckConversionTask(DeckConversionRequest request, DeckBackend& backend, DeckCache* cache)
    : m_request(std::move(request))
    , m_backend(backend)
    , m_cache(cache)
{
}

// An empty reason means the author cancelled: the task then ends as cancelled rather than failed.
TaskResult DeckConversionTask::fail(const QString& folder, const QString& why)
{
    // A failed conversion leaves no half-made export folder behind.
    if (!folder.isEmpty())
        QDir(folder).removeRecursively();
    if (why.isEmpty())
        return TaskResult::cancel();
    return TaskResult::failure(QStringLiteral("\"%1\" could not be converted. %2").arg(displayFileName(FileNameOf(m_request.deckPath)), why));
}

TaskResult DeckConversionTask::run(TaskContext& context)
{
    const bool pages = m_request.format == QLatin1String("htm");
    context.progress(5, label());
    // File names are bytes: a deck whose name is no text reaches the backend (and the programs it
    // runs) through a link with a text name.
    const QString source = openableFileName(m_request.deckPath);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return fail(QString(), QStringLiteral("The file does not exist or cannot be read."));

    // m_stamp is set before the folder name is taken, since exportFolder() reads it.
    m_stamp = m_request.stamp + (pages ? pageFolderSuffix() : QString());
    const QString folder = exportFolder();
    // A folder of the same stamp (a conversion in the same second) is not ours to remove.
    const QString made = QFileInfo::exists(folder) ? QString() : folder;
    if (!QDir().mkpath(folder))
        return fail(QString(), QStringLiteral("The folder \"%1\" could not be created.").arg(folder));
    if (!pages)
        context.progress(20);
    context.progress(30);
    const int from = 30;
    // Backend progress is mapped onto from..to: for pictures, a part of 0.5 gives 30 + 0.5 * 40 =
    // 50.
    const int to = pages ? 50 : 70;

    DeckCache::Key key;
    if (m_cache) {
        QElapsedTimer clock;
        clock.start();
        // The key is computed even when restore misses, so store can reuse it; an invalid key
        // makes restore miss and store refuse.
        key = m_cache->keyFor(m_request.deckPath, m_request.format);
        const qint64 keyed = clock.elapsed();
        m_fromCache = m_cache->restore(key, folder, m_deck);
        qCDebug(lcDeck) << "cache" << (m_fromCache ? "hit" : "miss") << "for" << m_request.deckPath << ": key" << keyed
                        << "ms, restore" << clock.elapsed() - keyed << "ms";
    }
    if (!m_fromCache) {
        DeckJob job{source, folder, m_request.format};
        const DeckOutcome outcome = m_backend.convert(
            job, [&](double part) { context.progress(from + static_cast<int>(part * (to - from))); },
            [&] { return context.cancelRequested(); });
        // Cancellation is checked again because a backend may finish before it sees the request.
        if (outcome.cancelled || context.cancelRequested())
            return fail(made, QString());
        if (!outcome.ok())
            return fail(made, outcome.error);
        m_deck = outcome.deck;
        // A failed store is only logged; the conversion still succeeds.
        if (m_cache && !m_cache->store(key, m_deck))
            qCInfo(lcDeck) << "slides of" << m_request.deckPath << "were not kept in the cache";
    }
    context.progress(to);

    m_titles = GetTitles(m_deck, folder, m_request.format);
    // The words of every slide, for the search of the published page.
    QHash<QString, QString> texts;
    // Bounded by both sizes because GetTitles may stop early at a slide whose identifier does not
    // fit; entries are keyed by each slide file's name.
    for (qsizetype i = 0; i < m_titles.slides.size() && i < m_deck.slides.size(); ++i) {
        QStringList words;
        for (const DeckShape& shape : m_deck.slides.at(i).Shapes) {
            const QString text = CleanTitleText(shape.Text).trimmed();
            if (!text.isEmpty())
                words.append(text);
        }
        texts.insert(QFileInfo(m_titles.slides.at(i).strSynFile).fileName(), words.join(QLatin1Char('\n')));
    }
    if (!WriteSlideTexts(folder, texts))
        qCWarning(lcDeck) << "the words of the slides could not be kept in" << folder;
    context.progress(pages ? 80 : 95);
    if (pages) {
        context.progress(95);
        copySupportFiles(folder);
    }
    context.progress(100);
    return TaskResult::success();
}

void DeckConversionTask::copySupportFiles(const QString& folder) const
{
    // The frame pages of the slide view and the page script (the newer one: LibreOffice counts
    // as a version above 9).
    const QString shares = m_request.programDir + QStringLiteral("/shares/");
    const struct {
        const char* from;
        const char* to;
    } files[] = {{"pptview.htm", "pptview.htm"}, {"ppttop.htm", "ppttop.htm"}, {"script10.js", "script.js"}};
    for (const auto& f : files) {
        const QString target = folder + QLatin1Char('/') + QLatin1String(f.to);
        // Removed first because QFile::copy does not overwrite an existing file; a failed copy is
        // only logged, and the task goes on.
        QFile::remove(target);
        if (!QFile::copy(shares + QLatin1String(f.from), target))
            qCWarning(lcDeck) << "could not copy" << f.from << "into" << folder;
    }
}

} // namespace kalvio
