#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace kalvio {

// What a file is to Kalvio, decided from its name alone (files are never opened to decide).
enum class FileKind { Unknown, Image, Page, Flash, Media, Deck, Project, Address };

// Which media player kinds offer a media type in their import filters.
enum PlayerMask : unsigned { ForWindowsMedia = 1u, ForRealMedia = 2u, ForBoth = 3u };

struct FileTypeEntry {
    QString extension; // lower case, without the dot
    FileKind kind;
    unsigned players;  // media only: the player kinds whose filters name it
    bool modern;       // a type added beyond the original filters (MP4, WebM, ODP, PDF ...)
};

// Every file type Kalvio knows, in the order the import filters list them. The loader, the import
// filters, batch import and the kind codes all read this one table.
const QVector<FileTypeEntry>& FileTypeRegistry();

// The extension after the last "." of the file name, lower case; "" when there is none.
QString ExtensionOf(const QString& path);

// A web address: the text begins with "http://" or "https://" in any letter case and parses as an
// address with a host; it holds no control character. A text that merely holds a scheme is none.
bool IsWebAddress(const QString& text);

// The kind by the file's extension, from the registry. Addresses come first.
FileKind KindByExtension(const QString& path);

// The content rule the project's own lists use: an address when IsWebAddress, otherwise the last
// three characters of the lower-cased name: "gif", "jpg", "png" an image, "htm" or "tml" a page,
// "swf" Flash; anything else Unknown. So ".html" is a page while ".jpeg" is not an image.
FileKind ContentKindByTail(const QString& fileOrAddress);

// How the project readers enter a material entry named in a project file: an address; otherwise
// an image, page or Flash file by the content rule above; otherwise media or a deck by the
// registry's extensions (MP4, WebM, ODP ... included); anything else is Unknown and skipped.
FileKind MaterialKindOf(const QString& fileOrAddress);

// The extensions of a kind, for one player kind where the kind is media.
QStringList ExtensionsOf(FileKind kind, unsigned players = ForBoth, bool includeModern = true);

// The kind code of a material entry (KindImage ... KindUrl) for a file kind; 0 for the others.
qint16 KindCodeOf(FileKind kind);

} // namespace kalvio
