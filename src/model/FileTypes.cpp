/*
 * Classifies files and addresses by their names alone, using one table of known extensions that is
 * built on first use and read by every lookup. ExtensionOf pulls the lower-cased extension from a
 * path, and IsWebAddress screens text that starts with an http or https scheme. KindByExtension
 * and ExtensionsOf search the table, while ContentKindByTail applies a separate rule based on the
 * last three characters. MaterialKindOf joins the two, trusting the tail rule first and taking
 * only media or decks from the table. KindCodeOf turns a kind into the kind code of a material
 * entry.
 */
#include "model/FileTypes.h"

#include "model/SlideSyn.h"

#include <QUrl>

namespace kalvio {

const QVector<FileTypeEntry>& FileTypeRegistry()
{
    // A function-local static is built once, on the first call, and C++ makes that first build
    // thread-safe; every later call returns the same table.
    static const QVector<FileTypeEntry> table = [] {
        QVector<FileTypeEntry> t;
        // Non-media entries leave players at 0 and modern at false, so only media rows need a
        // player mask.
        auto add = [&t](const char* ext, FileKind kind, unsigned players = 0, bool modern = false) {
            t.append({QString::fromLatin1(ext), kind, players, modern});
        };
        // Media, in the order of the import filters' entries.
        add("wmv", FileKind::Media, ForWindowsMedia);
        add("asf", FileKind::Media, ForWindowsMedia);
        add("wma", FileKind::Media, ForWindowsMedia);
        add("rmvb", FileKind::Media, ForRealMedia);
        add("rm", FileKind::Media, ForRealMedia);
        add("ra", FileKind::Media, ForRealMedia);
        add("mov", FileKind::Media, ForRealMedia);
        // ForBoth sets both mask bits, so these types pass a filter asked for either player kind.
        add("avi", FileKind::Media, ForBoth);
        add("wav", FileKind::Media, ForBoth);
        add("mpg", FileKind::Media, ForBoth);
        add("mpeg", FileKind::Media, ForBoth);
        add("mpa", FileKind::Media, ForBoth);
        add("mp3", FileKind::Media, ForBoth);
        add("mid", FileKind::Media, ForWindowsMedia);
        add("midi", FileKind::Media, ForWindowsMedia);
        add("mp4", FileKind::Media, ForBoth, true);
        add("webm", FileKind::Media, ForBoth, true);
        add("mkv", FileKind::Media, ForBoth, true);
        add("ogg", FileKind::Media, ForBoth, true);
        add("m4a", FileKind::Media, ForBoth, true);
        add("flac", FileKind::Media, ForBoth, true);
        add("opus", FileKind::Media, ForBoth, true);
        // Decks.
        add("ppt", FileKind::Deck);
        add("pps", FileKind::Deck);
        add("pptx", FileKind::Deck);
        add("ppsx", FileKind::Deck);
        add("odp", FileKind::Deck, 0, true);
        add("pdf", FileKind::Deck, 0, true);
        // Content.
        add("gif", FileKind::Image);
        add("jpg", FileKind::Image);
        add("png", FileKind::Image);
        add("htm", FileKind::Page);
        add("html", FileKind::Page);
        add("swf", FileKind::Flash);
        add("nct", FileKind::Project);
        return t;
    }();
    return table;
}

QString ExtensionOf(const QString& path)
{
    // Only '/' is treated as a folder separator. For "dir.v2/file" the dot (3) comes before the
    // slash (6), so the result is "". For "a.tar.gz" the result is "gz", and for "name." it is "".
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    if (dot < 0 || dot < slash)
        return QString();
    return path.mid(dot + 1).toLower();
}

bool IsWebAddress(const QString& text)
{
    // Only an address that begins with its scheme is one: a text merely holding "http://"
    // (javascript:...//http://x) would otherwise be handed to pages and frames as an address.
    if (!text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        && !text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029)
            return false;
    }
    const QUrl url(text, QUrl::TolerantMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        && !url.host().isEmpty();
}

FileKind KindByExtension(const QString& path)
{
    if (IsWebAddress(path))
        return FileKind::Address;
    const QString ext = ExtensionOf(path);
    if (ext.isEmpty())
        return FileKind::Unknown;
    // The first matching row wins; each extension appears once in the table.
    for (const FileTypeEntry& e : FileTypeRegistry()) {
        if (e.extension == ext)
            return e.kind;
    }
    return FileKind::Unknown;
}

FileKind ContentKindByTail(const QString& fileOrAddress)
{
    if (IsWebAddress(fileOrAddress))
        return FileKind::Address;
    // With no '/', lastIndexOf gives -1 and mid(0) keeps the whole text.
    const QString name = fileOrAddress.mid(fileOrAddress.lastIndexOf(QLatin1Char('/')) + 1);
    // right(3) needs no dot. "x.xhtml" gives "tml" (Page), "a.jpeg" gives "peg" (Unknown), and a
    // name shorter than three characters is compared whole.
    const QString tail = name.right(3).toLower();
    if (tail == QLatin1String("gif") || tail == QLatin1String("jpg") || tail == QLatin1String("png"))
        return FileKind::Image;
    if (tail == QLatin1String("htm") || tail == QLatin1String("tml"))
        return FileKind::Page;
    if (tail == QLatin1String("swf"))
        return FileKind::Flash;
    return FileKind::Unknown;
}

FileKind MaterialKindOf(const QString& fileOrAddress)
{
    // For "talk.mp4" the tail rule gives Unknown, so the table gives Media. For "pic.jpeg" both
    // give Unknown, and "a.nct" (Project) also ends as Unknown.
    const FileKind content = ContentKindByTail(fileOrAddress);
    if (content != FileKind::Unknown)
        return content;
    const FileKind kind = KindByExtension(fileOrAddress);
    return kind == FileKind::Media || kind == FileKind::Deck ? kind : FileKind::Unknown;
}

QStringList ExtensionsOf(FileKind kind, unsigned players, bool includeModern)
{
    QStringList out;
    for (const FileTypeEntry& e : FileTypeRegistry()) {
        // Take Media with ForRealMedia and includeModern false: the mask 2 keeps rm, rmvb, ra and
        // mov plus every ForBoth row (avi through mp3), and drops wmv and the modern types.
        if (e.kind != kind || (e.modern && !includeModern))
            continue;
        // The player mask filters media only. A media request with players 0 returns an empty
        // list.
        if (kind == FileKind::Media && (e.players & players) == 0)
            continue;
        out.append(e.extension);
    }
    return out;
}

qint16 KindCodeOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Image: return KindImage;
    case FileKind::Page: return KindHtml;
    case FileKind::Media: return KindMedia;
    case FileKind::Deck: return KindDeck;
    case FileKind::Flash: return KindFlash;
    case FileKind::Address: return KindUrl;
    case FileKind::Unknown:
    // Project and Unknown have no material kind code. The return after the switch covers values
    // outside the enum.
    case FileKind::Project: return 0;
    }
    return 0;
}

} // namespace kalvio
