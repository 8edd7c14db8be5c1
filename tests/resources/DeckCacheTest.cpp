/*
 * Tests DeckCache, which keeps converted decks (slide data plus slide image files) in a cache
 * folder. keyFor derives a key from a deck file and an output format, store copies a deck into an
 * entry, and restore copies an entry's files into a new folder and fills a Deck whose file paths
 * point there. The Converted helper plays the part of a finished conversion: a deck file and slide
 * files in an export folder. Tests cover hits, keys that change when the deck changes, damaged
 * entries that are removed, and eviction of the least recently used entries once a size limit is
 * passed.
 */
#include "resources/DeckCache.h"
#include "resources/DeckFakes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace kalvio;
using kalvio::test::titledSlide;

namespace {

// True only when the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // A missing file reads as "<missing>", so comparing it with a real file fails instead of two
    // empty reads matching.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// A deck file and its converted slides, as a conversion leaves them in an export folder.
struct Converted {
    QTemporaryDir dir;
    QString deckPath = dir.filePath(QStringLiteral("talk.pptx"));
    QString folder = dir.filePath(QStringLiteral("out"));
    Deck deck;

    // Slide i gets id 255+i, title "Title i", advance i*1.5 seconds and a framed body shape at top
    // 140.25. Its file "slide<i>.png" is filled with bytesPerSlide copies of 'a'+i, so with the
    // defaults slide1.png holds 100 'b' and slide2.png holds 100 'c', and no two slides' files
    // match.
    explicit Converted(int slides = 2, int bytesPerSlide = 100)
    {
        writeFile(deckPath, "the deck");
        QDir().mkpath(folder);
        for (int i = 1; i <= slides; ++i) {
            DeckSlide s = titledSlide(255 + i, QStringLiteral("Title %1").arg(i), i * 1.5);
            s.Shapes.append(DeckShape{true, QStringLiteral("Body\r%1").arg(i), QStringLiteral("alt"), 140.25});
            s.file = folder + QStringLiteral("/slide%1.png").arg(i);
            writeFile(s.file, QByteArray(bytesPerSlide, char('a' + i)));
            deck.slides.append(s);
        }
    }
};

// mkpath also succeeds when the folder is already there, so a name can be reused across calls.
QString freshFolder(QTemporaryDir& dir, const char* name)
{
    const QString f = dir.filePath(QLatin1String(name));
    QDir().mkpath(f);
    return f;
}

} // namespace

// A hit gives each slide a file of the same name in the target folder with the same bytes, and
// every other field unchanged.
TEST(DeckCache, AHitGivesBackTheDeckAndItsFilesInTheNewFolder)
{
    Converted c;
    DeckCache cache(c.dir.filePath(QStringLiteral("cache")));
    const DeckCache::Key key = cache.keyFor(c.deckPath, QStringLiteral("png"));
    ASSERT_TRUE(key.isValid());
    ASSERT_TRUE(cache.store(key, c.deck));

    const QString target = freshFolder(c.dir, "again");
    Deck restored;
    ASSERT_TRUE(cache.restore(cache.keyFor(c.deckPath, QStringLiteral("png")), target, restored));
    ASSERT_EQ(restored.slides.size(), c.deck.slides.size());
    for (int i = 0; i < restored.slides.size(); ++i) {
        EXPECT_EQ(restored.slides[i].file, target + QStringLiteral("/slide%1.png").arg(i + 1));
        EXPECT_EQ(readFile(restored.slides[i].file), readFile(c.deck.slides[i].file));
        // Only the file path is expected to differ, so it is set back before the whole slides are
        // compared.
        DeckSlide same = restored.slides[i];
        same.file = c.deck.slides[i].file;
        EXPECT_EQ(same, c.deck.slides[i]);
    }
    // The same deck asked for as "jpg" misses, since the format is part of the key.
    EXPECT_FALSE(cache.restore(cache.keyFor(c.deckPath, QStringLiteral("jpg")), target, restored)) << "format is in the key";
}

// Each change gets a new deck and cache, and each must make the stored entry miss. The first
// change keeps size and modification time, so the key has to depend on the content itself.
TEST(DeckCache, AChangedDeckIsConvertedAgain)
{
    const struct {
        const char* change;
        std::function<void(const QString&)> apply;
    } changes[] = {
        {"other content of the same size and time",
         [](const QString& p) {
             const QDateTime t = QFileInfo(p).lastModified();
             writeFile(p, "THE DECK");
             QFile f(p);
             // setFileTime works only on an open file, so the file is opened again after writing.
             f.open(QIODevice::ReadWrite);
             f.setFileTime(t, QFileDevice::FileModificationTime);
         }},
        {"only a new modification time",
         [](const QString& p) {
             QFile f(p);
             f.open(QIODevice::ReadWrite);
             f.setFileTime(QFileInfo(p).lastModified().addSecs(-60), QFileDevice::FileModificationTime);
         }},
        {"more content", [](const QString& p) { writeFile(p, "the deck, longer"); }},
    };
    for (const auto& change : changes) {
        Converted c;
        DeckCache cache(c.dir.filePath(QStringLiteral("cache")));
        ASSERT_TRUE(cache.store(cache.keyFor(c.deckPath, QStringLiteral("png")), c.deck));
        change.apply(c.deckPath);
        Deck restored;
        EXPECT_FALSE(cache.restore(cache.keyFor(c.deckPath, QStringLiteral("png")), freshFolder(c.dir, "again"), restored))
            << change.change;
    }
    // The same content at another path is another deck.
    Converted c;
    DeckCache cache(c.dir.filePath(QStringLiteral("cache")));
    ASSERT_TRUE(cache.store(cache.keyFor(c.deckPath, QStringLiteral("png")), c.deck));
    const QString copy = c.dir.filePath(QStringLiteral("copy.pptx"));
    QFile::copy(c.deckPath, copy);
    Deck restored;
    EXPECT_FALSE(cache.restore(cache.keyFor(copy, QStringLiteral("png")), freshFolder(c.dir, "again"), restored));
}

// Each damage to a stored entry must make restore fail, leave the target folder empty with no
// partial copy, and remove the entry from the cache. The "../slide1.png" case rewrites the
// manifest so that a file name points outside the entry folder.
TEST(DeckCache, ADamagedEntryIsIgnoredAndRemoved)
{
    const struct {
        const char* damage;
        std::function<void(const QString& entry)> apply;
    } damages[] = {
        {"manifest is not JSON", [](const QString& e) { writeFile(e + QStringLiteral("/manifest.json"), "{\"version\": 1, \"sli"); }},
        {"a slide file cut short", [](const QString& e) { writeFile(e + QStringLiteral("/slide2.png"), "bb"); }},
        {"a slide file changed", [](const QString& e) { writeFile(e + QStringLiteral("/slide2.png"), QByteArray(100, 'x')); }},
        {"a slide file gone", [](const QString& e) { QFile::remove(e + QStringLiteral("/slide1.png")); }},
        {"a file name leading out of the entry",
         [](const QString& e) {
             QByteArray m = readFile(e + QStringLiteral("/manifest.json"));
             m.replace("\"slide1.png\"", "\"../slide1.png\"");
             writeFile(e + QStringLiteral("/manifest.json"), m);
         }},
    };
    for (const auto& d : damages) {
        Converted c;
        DeckCache cache(c.dir.filePath(QStringLiteral("cache")));
        const DeckCache::Key key = cache.keyFor(c.deckPath, QStringLiteral("png"));
        ASSERT_TRUE(cache.store(key, c.deck));
        // A store leaves one entry folder, holding manifest.json and the slide files under their
        // own names.
        const QStringList entries = QDir(cache.folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        ASSERT_EQ(entries.size(), 1);
        d.apply(cache.folder() + QLatin1Char('/') + entries.first());

        const QString target = freshFolder(c.dir, "again");
        Deck restored;
        EXPECT_FALSE(cache.restore(key, target, restored)) << d.damage;
        EXPECT_TRUE(QDir(target).isEmpty()) << d.damage;
        EXPECT_TRUE(QDir(cache.folder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) << d.damage;
        // A fresh conversion fills the cache again.
        EXPECT_TRUE(cache.store(key, c.deck)) << d.damage;
        EXPECT_TRUE(cache.restore(key, target, restored)) << d.damage;
    }
}

// Four decks of two 4000-byte slides go into a 30000-byte cache: three entries (24000 bytes plus
// manifests) fit, a fourth does not. Restoring the first entry just before the fourth store leaves
// the second as the least recently used, so only it is evicted.
TEST(DeckCache, TheLeastRecentlyUsedEntriesGoWhenTheCacheIsFull)
{
    QTemporaryDir root;
    // Each entry holds 2 x 4000 bytes of slides and a manifest: three fit, four do not.
    DeckCache cache(root.filePath(QStringLiteral("cache")), 3 * 8000 + 6000);
    std::vector<std::unique_ptr<Converted>> decks;
    QVector<DeckCache::Key> keys;
    for (int i = 0; i < 4; ++i) {
        decks.push_back(std::make_unique<Converted>(2, 4000));
        writeFile(decks.back()->deckPath, QByteArray("deck ") + QByteArray::number(i));
        keys.append(cache.keyFor(decks.back()->deckPath, QStringLiteral("png")));
        ASSERT_TRUE(cache.store(keys.back(), decks.back()->deck));
        if (i == 2) {
            // Using the first entry makes the second the oldest.
            QTest::qSleep(1100);
            Deck used;
            ASSERT_TRUE(cache.restore(keys[0], freshFolder(decks[0]->dir, "used"), used));
        }
        QTest::qSleep(20);
    }
    EXPECT_LE(cache.sizeOnDisk(), 3 * 8000 + 6000);
    Deck d;
    EXPECT_FALSE(cache.restore(keys[1], freshFolder(decks[1]->dir, "x"), d));
    for (int i : {0, 2, 3})
        EXPECT_TRUE(cache.restore(keys[i], freshFolder(decks[i]->dir, "x"), d)) << i;

    // A deck bigger than the whole cache is not kept at all.
    DeckCache tiny(root.filePath(QStringLiteral("tiny")), 1000);
    EXPECT_FALSE(tiny.store(keys[3], decks[3]->deck));
    EXPECT_EQ(tiny.sizeOnDisk(), 0);
}
