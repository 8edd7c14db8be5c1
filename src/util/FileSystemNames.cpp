/*
 * Maps file names between the raw bytes the system stores and QString paths without loss.
 * decodeFileName reads valid UTF-8 as characters and turns each byte that starts no valid sequence
 * into a lone surrogate; encodeFileName writes those back as the same bytes. Every stat and
 * directory read here goes through this mapping. resolveFileName recovers a path whose odd bytes
 * became U+FFFD by matching such parts against folder entries, and openableFileName gives a path
 * with odd bytes a symlink under a readable name in a scratch folder that lives as long as the
 * process.
 */
#include "util/FileSystemNames.h"

#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QMutex>
#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvio {

namespace {

// A stray byte b is kept as the lone surrogate kStrayBase + b; since every byte below 0x80 is
// valid, only 0xDC80 to 0xDCFF occur.
constexpr char16_t kStrayBase = 0xDC00;

// Standard UTF-8 in one to four bytes: U+00E9 gives 0xC0|(0xE9>>6) = 0xC3, then 0x80|(0xE9&0x3F) =
// 0xA9.
void appendUtf8(QByteArray& out, char32_t cp)
{
    if (cp < 0x80) {
        out.append(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.append(static_cast<char>(0xC0 | (cp >> 6)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.append(static_cast<char>(0xE0 | (cp >> 12)));
        out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.append(static_cast<char>(0xF0 | (cp >> 18)));
        out.append(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.append(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.append(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Length of the valid UTF-8 sequence at `i` and its code point; 0 when the byte there starts none.
int utf8Sequence(const QByteArray& bytes, qsizetype i, char32_t& cp)
{
    const auto at = [&bytes](qsizetype k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char b = at(i);
    int length = 0;
    char32_t min = 0;
    if (b < 0x80) {
        cp = b;
        return 1;
    }
    if ((b & 0xE0) == 0xC0) {
        length = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name is treated as invalid.
    if (i + length > bytes.size())
        return 0;
    // Each following byte must have the form 10xxxxxx and adds six bits.
    for (int k = 1; k < length; ++k) {
        const unsigned char c = at(i + k);
        if ((c & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, surrogates and values beyond Unicode are no valid UTF-8.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return length;
}

// lstat, so a symlink whose target is missing still counts as existing.
bool exists(const QString& path)
{
    struct stat st {};
    return ::lstat(encodeFileName(path).constData(), &st) == 0;
}

// The one entry of `folder` whose name, decoded as Qt decodes names, reads `lossyName`.
QString uniqueEntry(const QString& folder, const QString& lossyName)
{
    // The entries also include "." and "..". QString::fromUtf8 turns bad bytes into U+FFFD, which
    // is how the lossy name was made.
    DIR* dir = ::opendir(encodeFileName(folder).constData());
    if (!dir)
        return {};
    QString found;
    int matches = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (QString::fromUtf8(name) == lossyName) {
            found = decodeFileName(name);
            ++matches;
        }
    }
    ::closedir(dir);
    // An unmatched or ambiguous name gives an empty string.
    return matches == 1 ? found : QString();
}

// The scratch folder of the links made by openableFileName: made on first use, removed with its
// links when the process ends.
class LinkFolder {
public:
    // Runs at process end as a function-local static. rmdir fails on a folder that still holds
    // links, so a shared sub-folder goes with its last link.
    ~LinkFolder()
    {
        if (m_folder.isEmpty())
            return;
        for (const QByteArray& link : std::as_const(m_links)) {
            ::unlink(link.constData());
            ::rmdir(link.left(link.lastIndexOf('/')).constData());
        }
        ::rmdir(m_folder.constData());
    }

    QString linkTo(const QByteArray& target, const QString& shownName)
    {
        // Guards both the lazy creation of the folder and the list of links.
        const QMutexLocker lock(&m_mutex);
        if (m_folder.isEmpty()) {
            QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/kalvio-names-XXXXXX";
            if (!::mkdtemp(pattern.data()))
                return {};
            m_folder = pattern;
        }
        // One sub-folder per target, so that equal shown names of different files do not meet.
        const QByteArray id = QCryptographicHash::hash(target, QCryptographicHash::Sha1).toHex().left(16);
        const QByteArray folder = m_folder + '/' + id;
        const QByteArray link = folder + '/' + shownName.toUtf8();
        char existing[4096];
        // A link already pointing at this target is reused rather than made again.
        const ssize_t n = ::readlink(link.constData(), existing, sizeof existing);
        if (n >= 0 && QByteArray(existing, n) == target)
            return QString::fromUtf8(link);
        // EEXIST is accepted because the sub-folder is shared by repeated calls for the same
        // target.
        if ((::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST) || ::symlink(target.constData(), link.constData()) != 0)
            return {};
        m_links.append(link);
        return QString::fromUtf8(link);
    }

private:
    QMutex m_mutex;
    QByteArray m_folder;
    QList<QByteArray> m_links;
};

LinkFolder& linkFolder()
{
    static LinkFolder folder;
    return folder;
}

} // namespace

// Surrogate pairs become four-byte UTF-8, strays become their byte again, any other lone surrogate
// becomes U+FFFD, and the rest is plain UTF-8.
QByteArray encodeFileName(const QString& path)
{
    QByteArray out;
    out.reserve(path.size());
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t c = path[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            appendUtf8(out, QChar::surrogateToUcs4(c, path[i + 1].unicode()));
            ++i;
        } else if (c >= kStrayBase + 0x80 && c <= kStrayBase + 0xFF) {
            out.append(static_cast<char>(c - kStrayBase));
        } else if (QChar::isSurrogate(c)) {
            appendUtf8(out, QChar::ReplacementCharacter);
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

QString decodeFileName(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t cp = 0;
        const int length = utf8Sequence(bytes, i, cp);
        if (length == 0) {
            // A lone byte 0xE9 claims a three-byte sequence that fails, so it becomes U+DCE9,
            // which encodeFileName turns back into 0xE9.
            out.append(QChar(static_cast<char16_t>(kStrayBase + static_cast<unsigned char>(bytes[i]))));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(static_cast<char16_t>(cp)));
        }
        i += length;
    }
    return out;
}

QString resolveFileName(const QString& path)
{
    // There is nothing to recover when no U+FFFD appears or the path already exists.
    if (path.isEmpty() || !path.contains(QChar::ReplacementCharacter) || exists(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    // Empty parts are skipped, so "a//b" is rebuilt as "a/b", and a relative path searches from
    // ".".
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString built = absolute ? QStringLiteral("/") : QString();
    for (const QString& part : parts) {
        const QString folder = built.isEmpty() ? QStringLiteral(".") : built;
        // "/" stays "/", "" stays "", and "/usr" becomes "/usr/" before the part is added.
        const QString prefix = built.isEmpty() || built.endsWith(QLatin1Char('/')) ? built : built + QLatin1Char('/');
        if (exists(prefix + part)) {
            built = prefix + part;
            continue;
        }
        // A missing part without U+FFFD cannot be matched, so the original path is returned.
        if (!part.contains(QChar::ReplacementCharacter))
            return path;
        const QString entry = uniqueEntry(folder, part);
        if (entry.isEmpty())
            return path;
        built = prefix + entry;
    }
    return built;
}

// Uses stat, so it follows symlinks, unlike exists.
bool pathExists(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(encodeFileName(path).constData(), &st) == 0;
}

// Lone surrogates (stray bytes) are shown as U+FFFD; valid pairs are kept.
QString displayFileName(const QString& path)
{
    QString shown = path;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate())
            ++i;
        else if (shown[i].isSurrogate())
            shown[i] = QChar::ReplacementCharacter;
    }
    return shown;
}

// True exactly when the path holds a lone surrogate, that is, a byte that is not valid UTF-8.
bool hasStrayBytes(const QString& path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        if (path[i].isHighSurrogate() && i + 1 < path.size() && path[i + 1].isLowSurrogate())
            ++i;
        else if (path[i].isSurrogate())
            return true;
    }
    return false;
}

// Returns an empty string when the scratch folder or link cannot be made.
QString openableFileName(const QString& path)
{
    if (!hasStrayBytes(path))
        return path;
    QByteArray target = encodeFileName(path);
    // A relative target would be read relative to the link's folder, so it is made absolute from
    // the current directory.
    if (!target.startsWith('/'))
        target = QFile::encodeName(QDir::currentPath()) + '/' + target;
    // The link is named after the last part, with each stray replaced by '_'.
    QString shown = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (shown[i].isHighSurrogate() && i + 1 < shown.size() && shown[i + 1].isLowSurrogate())
            ++i;
        else if (shown[i].isSurrogate())
            shown[i] = QLatin1Char('_');
    }
    return linkFolder().linkTo(target, shown);
}

// Uses stat, so a symlink to a regular file counts.
bool isPlainFile(const QString& path)
{
    struct stat st {};
    return !path.isEmpty() && ::stat(encodeFileName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace kalvio
