#pragma once

#include "resources/DeckValue.h"

#include <QString>

namespace kalvio {

// Slides of decks converted before, so that an unchanged deck (same path, size, modification time
// and content) converts again without the office suite. One entry per deck and slide format, in
// the user's cache folder; the least recently used entries go when the cache grows past its
// limit. An entry that does not read back exactly as it was stored is removed and counts as a
// miss. Several programs may share the folder: entries appear and go by renaming whole folders.
class DeckCache {
public:
    static constexpr qint64 kDefaultLimitBytes = 512LL * 1024 * 1024;

    explicit DeckCache(QString folder = defaultFolder(), qint64 limitBytes = kDefaultLimitBytes);

    // "<user cache folder>/Kalvio/decks" (XDG_CACHE_HOME, else ~/.cache).
    static QString defaultFolder();

    struct Key {
        QString id; // empty when the deck could not be read
        QString deckPath;
        qint64 size = 0;
        qint64 modifiedMs = 0;
        QString contentHash;
        QString format;
        bool isValid() const { return !id.isEmpty(); }
    };

    // Reads the deck's size, modification time and whole content. An invalid key when the file
    // cannot be read.
    Key keyFor(const QString& deckPath, const QString& format) const;

    // On a hit, copies the slide files into `folder` under the names a conversion gives them and
    // fills `deck` with their full paths. False on a miss; a damaged entry is removed and leaves
    // nothing in `folder`.
    bool restore(const Key& key, const QString& folder, Deck& deck) const;

    // Keeps the deck and copies of its slide files. False when it could not (nothing is kept
    // then); a conversion goes on either way.
    bool store(const Key& key, const Deck& deck);

    // Bytes the entries take on disk.
    qint64 sizeOnDisk() const;

    QString folder() const { return m_folder; }

private:
    QString entryFolder(const Key& key) const;
    void trim(const QString& keep) const;

    QString m_folder;
    qint64 m_limit;
};

} // namespace kalvio
