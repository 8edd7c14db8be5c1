/*
 * Keeps converted slide files per deck and format under the cache folder, one subfolder per key
 * id. keyFor turns the deck's path, stats and bytes into that id. store builds an entry in a
 * dot-named scratch folder, writes the manifest last and renames the folder into place, then
 * trims. restore checks the manifest against the key and each file's size and hash before copying,
 * and removes the entry at the first mismatch. The manifest's modification time stands for the
 * entry's last use, which trim sorts by; folders whose names start with a dot are never treated as
 * entries.
 */
#include "resources/DeckCache.h"

#include "resources/DeckFiles.h"
#include "resources/DeckLog.h"
#include "resources/DeckValueJson.h"
#include "util/FileSystemNames.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>

namespace kalvio {

namespace {

// Raised whenever what the converter writes changes, so that older entries are not taken.
constexpr int kEntryVersion = 2;
// restore treats an entry folder without this file as a plain miss and leaves it alone; the file's
// modification time marks when the entry was last used.
const char* const kManifest = "manifest.json";

// Hex Blake2b-256 digest of the file's bytes, or an empty string when the file cannot be opened or
// read; keyFor treats empty as an unreadable deck, and restore's comparison against a stored hash
// then fails.
QString hashOfFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Blake2b_256);
    if (!hash.addData(&f))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool removeFolder(const QString& path)
{
    return QDir(path).removeRecursively();
}

// Sums only the files directly inside the folder; subfolders are not counted, which fits entries
// because they are flat.
qint64 folderBytes(const QString& path)
{
    qint64 total = 0;
    const QFileInfoList files = QDir(path).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& fi : files)
        total += fi.size();
    return total;
}

} // namespace

DeckCache::DeckCache(QString folder, qint64 limitBytes)
    : m_folder(std::move(folder))
    , m_limit(limitBytes)
{
}

QString DeckCache::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QStringLiteral("/Kalvio/decks");
}

DeckCache::Key DeckCache::keyFor(const QString& deckPath, const QString& format) const
{
    // Returned as is, with an empty id, when the deck cannot be read, so isValid() fails and both
    // restore and store refuse it.
    Key key;
    // A name that is no text is read through a link with a text name; the key names the deck
    // itself, by its bytes.
    const QString readable = openableFileName(deckPath);
    const QFileInfo fi(readable);
    if (readable.isEmpty() || !fi.isFile())
        return key;
    // hasStrayBytes decides which absolute path the key names: the one given, or the one of the
    // readable name.
    key.deckPath = hasStrayBytes(deckPath) ? QFileInfo(deckPath).absoluteFilePath() : fi.absoluteFilePath();
    key.size = fi.size();
    key.modifiedMs = fi.lastModified().toMSecsSinceEpoch();
    key.format = format.toLower();
    // The whole file is hashed, so the cost of making a key grows with the deck's size.
    key.contentHash = hashOfFile(readable);
    if (key.contentHash.isEmpty())
        return {};
    // The file may have changed while it was read: then the key would not describe it.
    const QFileInfo after(readable);
    if (after.size() != key.size || after.lastModified().toMSecsSinceEpoch() != key.modifiedMs)
        return {};
    // The id covers every key field and the entry version, so a change to any of them selects
    // another folder; the first 40 hex digits (160 bits) name it.
    QCryptographicHash id(QCryptographicHash::Blake2b_256);
    id.addData(encodeFileName(QStringLiteral("%1\n%2\n%3\n%4\n%5\n%6")
                                  .arg(kEntryVersion)
                                  .arg(key.deckPath)
                                  .arg(key.size)
                                  .arg(key.modifiedMs)
                                  .arg(key.contentHash, key.format)));
    key.id = QString::fromLatin1(id.result().toHex().left(40));
    return key;
}

QString DeckCache::entryFolder(const Key& key) const
{
    return m_folder + QLatin1Char('/') + key.id;
}

bool DeckCache::restore(const Key& key, const QString& folder, Deck& deck) const
{
    if (!key.isValid())
        return false;
    const QString entry = entryFolder(key);
    QFile manifestFile(entry + QLatin1Char('/') + QLatin1String(kManifest));
    if (!manifestFile.exists())
        return false;

    // Targets already written into `folder`, so a failure part way through removes them and leaves
    // `folder` as it was.
    QStringList copied;
    // Logs the reason, undoes the copies, removes the whole entry so a later store replaces it,
    // and returns false for the caller to pass on.
    auto damaged = [&](const char* why) {
        qCWarning(lcDeck) << "cache entry" << entry << "ignored:" << why;
        for (const QString& f : copied)
            QFile::remove(f);
        removeFolder(entry);
        return false;
    };

    if (!manifestFile.open(QIODevice::ReadOnly))
        return damaged("manifest unreadable");
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(manifestFile.readAll(), &parseError);
    manifestFile.close();
    const QJsonObject m = doc.object();
    if (parseError.error != QJsonParseError::NoError || !doc.isObject())
        return damaged("manifest is not JSON");
    // A missing size or time reads as -1. The path is compared in its display form because that is
    // the form store wrote into the JSON.
    if (m.value(QStringLiteral("version")).toInt() != kEntryVersion
        || m.value(QStringLiteral("deckPath")).toString() != displayFileName(key.deckPath)
        || static_cast<qint64>(m.value(QStringLiteral("size")).toDouble(-1)) != key.size
        || static_cast<qint64>(m.value(QStringLiteral("modified")).toDouble(-1)) != key.modifiedMs
        || m.value(QStringLiteral("contentHash")).toString() != key.contentHash
        || m.value(QStringLiteral("format")).toString() != key.format)
        return damaged("manifest does not describe the deck");
    Deck stored;
    if (!deckFromJson(m.value(QStringLiteral("deck")).toObject(), stored) || stored.slides.isEmpty())
        return damaged("deck unreadable");
    const QJsonObject files = m.value(QStringLiteral("files")).toObject();

    // Each slide's file names both its stored copy in the entry and its target in `folder`;
    // afterwards s.file holds the full target path.
    for (DeckSlide& s : stored.slides) {
        const QJsonObject f = files.value(s.file).toObject();
        const QString source = entry + QLatin1Char('/') + s.file;
        const QString target = folder + QLatin1Char('/') + s.file;
        // The size check comes first because it needs no read; it runs for every slide, shared
        // pages included.
        if (QFileInfo(source).size() != static_cast<qint64>(f.value(QStringLiteral("size")).toDouble(-1)))
            return damaged("slide file missing or of another size");
        // Pages of the same name (several slides may share one) are copied once.
        if (!copied.contains(target)) {
            if (hashOfFile(source) != f.value(QStringLiteral("hash")).toString())
                return damaged("slide file changed");
            if (!CopySlideFile(source, target))
                return damaged("slide file could not be copied");
            copied.append(target);
        }
        s.file = target;
    }
    // The entry was used now: it is the last to go when the cache is trimmed.
    QFile touch(manifestFile.fileName());
    if (touch.open(QIODevice::ReadOnly))
        touch.setFileTime(QDateTime::currentDateTimeUtc(), QFileDevice::FileModificationTime);
    deck = std::move(stored);
    return true;
}

bool DeckCache::store(const Key& key, const Deck& deck)
{
    if (!key.isValid() || deck.slides.isEmpty())
        return false;
    // Sizes are summed per slide, so a page shared by several slides counts each time; a deck
    // above the whole limit is not kept.
    qint64 bytes = 0;
    for (const DeckSlide& s : deck.slides)
        bytes += QFileInfo(s.file).size();
    if (bytes > m_limit || !QDir().mkpath(m_folder))
        return false;

    // The entry is made whole in a scratch folder beside the others and then renamed into place.
    QTemporaryDir scratch(m_folder + QStringLiteral("/.new-XXXXXX"));
    if (!scratch.isValid())
        return false;
    QJsonObject files;
    for (const DeckSlide& s : deck.slides) {
        const QString name = QFileInfo(s.file).fileName();
        // Slides that share a file have it copied and listed once.
        if (files.contains(name))
            continue;
        const QString copy = scratch.filePath(name);
        if (!CopySlideFile(s.file, copy))
            return false;
        files.insert(name, QJsonObject{{QStringLiteral("size"), static_cast<double>(QFileInfo(copy).size())},
                                       {QStringLiteral("hash"), hashOfFile(copy)}});
    }
    const QJsonObject manifest{{QStringLiteral("version"), kEntryVersion},
                               // JSON holds text: stray bytes of the name are told by the id.
                               {QStringLiteral("deckPath"), displayFileName(key.deckPath)},
                               {QStringLiteral("size"), static_cast<double>(key.size)},
                               {QStringLiteral("modified"), static_cast<double>(key.modifiedMs)},
                               {QStringLiteral("contentHash"), key.contentHash},
                               {QStringLiteral("format"), key.format},
                               {QStringLiteral("deck"), deckToJson(deck)},
                               {QStringLiteral("files"), files}};
    // QSaveFile writes the manifest whole or not at all.
    QSaveFile out(scratch.filePath(QLatin1String(kManifest)));
    if (!out.open(QIODevice::WriteOnly) || out.write(QJsonDocument(manifest).toJson(QJsonDocument::Compact)) < 0 || !out.commit())
        return false;

    const QString entry = entryFolder(key);
    // An older entry with the same id is first renamed aside under a dot name, so no reader sees
    // it half removed. If removing it fails, trim deletes it once it is an hour old.
    if (QFileInfo::exists(entry)) {
        const QString old = m_folder + QStringLiteral("/.old-") + QUuid::createUuid().toString(QUuid::Id128);
        if (QDir().rename(entry, old))
            removeFolder(old);
    }
    // If this rename fails, the scratch folder is still removed on return.
    if (!QDir().rename(scratch.path(), entry))
        return false;
    // Set only after the rename succeeded: the scratch path has become the entry and must not be
    // removed.
    scratch.setAutoRemove(false);
    // The new entry is passed as `keep`, so trimming removes only other entries.
    trim(key.id);
    return true;
}

qint64 DeckCache::sizeOnDisk() const
{
    qint64 total = 0;
    // Dot-named scratch folders are not listed here, as QDir skips hidden entries without
    // QDir::Hidden.
    const QFileInfoList entries = QDir(m_folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& e : entries)
        total += folderBytes(e.absoluteFilePath());
    return total;
}

void DeckCache::trim(const QString& keep) const
{
    struct Entry {
        QString path;
        qint64 bytes;
        QDateTime used;
    };
    QVector<Entry> entries;
    qint64 total = 0;
    const QFileInfoList dirs = QDir(m_folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& d : dirs) {
        // Dot folders come from store, as scratch or old entries. Those older than an hour are
        // removed. Younger ones may belong to a store still running, so they are neither removed
        // nor counted.
        if (d.fileName().startsWith(QLatin1Char('.'))) {
            // Scratch folders left by a program that stopped half way.
            if (d.lastModified().secsTo(QDateTime::currentDateTime()) > 3600)
                removeFolder(d.absoluteFilePath());
            continue;
        }
        const qint64 bytes = folderBytes(d.absoluteFilePath());
        total += bytes;
        // The kept entry counts toward the total but is never a candidate for removal.
        if (d.fileName() != keep)
            entries.append({d.absoluteFilePath(), bytes, QFileInfo(d.absoluteFilePath() + QLatin1Char('/') + QLatin1String(kManifest)).lastModified()});
    }
    // Oldest use first. Example: with a limit of 512 MiB, a total of 600 MiB and candidates of 50
    // and 60 MiB from the oldest, the total is 550 after the first removal, still above the limit,
    // then 490, and the loop stops.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.used < b.used; });
    for (const Entry& e : entries) {
        if (total <= m_limit)
            break;
        // A folder that cannot be removed leaves the total unchanged, and the next oldest is
        // tried.
        if (removeFolder(e.path))
            total -= e.bytes;
    }
}

} // namespace kalvio
