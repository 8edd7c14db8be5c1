/*
 * Turns the raw bytes of a remote folder listing into FtpEntry values. listingLines first cuts the
 * reply into decoded, non-empty lines. parseMlsdListing then reads each line as MLSD facts plus a
 * name, while parseListListing hands each line to parseListLine, which tries the Unix LIST layout
 * first and then the Windows/IIS one. Both routes drop "." and "..". ftpNameMatches is a separate
 * wildcard test on a single name.
 */
#include "publish/FtpListing.h"

#include <QRegularExpression>
#include <QStringList>

namespace kalvio {

namespace {

// Stripping every trailing "\r" makes CRLF and bare LF replies give the same lines. The empty
// piece after a final line break, and any blank line, is dropped before UTF-8 decoding.
QStringList listingLines(const QByteArray& listing)
{
    QStringList lines;
    for (const QByteArray& raw : listing.split('\n')) {
        QByteArray line = raw;
        while (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty())
            lines.append(QString::fromUtf8(line));
    }
    return lines;
}

bool isDotEntry(const QString& name)
{
    return name == QLatin1String(".") || name == QLatin1String("..");
}

} // namespace

QList<FtpEntry> parseMlsdListing(const QByteArray& listing)
{
    QList<FtpEntry> entries;
    for (const QString& line : listingLines(listing)) {
        // Facts, one space, then the name (which may itself hold spaces and semicolons).
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        // A line without a space has no name part, so it is not an entry.
        if (space < 0)
            continue;
        FtpEntry entry;
        // Only the first space splits facts from name, so "type=dir;size=0; my folder" gives the
        // name "my folder" with its inner space kept.
        entry.name = line.mid(space + 1);
        bool skip = false;
        // Empty parts are skipped, so a trailing ";" adds nothing. Keys and values are
        // lower-cased, so "Type=DIR" still reads as a folder.
        for (const QString& fact : line.left(space).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString key = fact.section(QLatin1Char('='), 0, 0).toLower();
            // section(…, 1) keeps everything after the first "=", so "type=OS.unix=slink:/x"
            // yields the value "os.unix=slink:/x", which the Link test below accepts.
            const QString value = fact.section(QLatin1Char('='), 1).toLower();
            if (key == QLatin1String("type")) {
                if (value == QLatin1String("file"))
                    entry.type = FtpEntry::Type::File;
                else if (value == QLatin1String("dir"))
                    entry.type = FtpEntry::Type::Folder;
                else if (value == QLatin1String("cdir") || value == QLatin1String("pdir"))
                    skip = true;
                else if (value.startsWith(QLatin1String("os.unix=slink")) || value == QLatin1String("os.unix=symlink"))
                    entry.type = FtpEntry::Type::Link;
                else
                    entry.type = FtpEntry::Type::Other;
            } else if (key == QLatin1String("size")) {
                // Text that is not a number gives 0, the same as a size the listing does not
                // state.
                entry.size = value.toLongLong();
            }
        }
        // A line with no type fact keeps the default type File. The cdir and pdir lines are
        // dropped here, after all facts are read.
        if (skip || entry.name.isEmpty() || isDotEntry(entry.name))
            continue;
        // Folders always carry size 0, whatever size fact the server sent.
        if (entry.type == FtpEntry::Type::Folder)
            entry.size = 0;
        entries.append(entry);
    }
    return entries;
}

std::optional<FtpEntry> parseListLine(const QString& line)
{
    // Unix: type and permissions, links, owner, (group), size, month, day, time or year, name.
    // The owner and group columns vary between servers, so the size is found as the number that
    // stands before the date.
    static const QRegularExpression unixLine(QStringLiteral(
        R"(^([-dlbcpsD])[rwxsStTlL-]{9}\S*\s+(?:.*?\s)?(\d+)\s+[A-Za-z]{3}\s+\d{1,2}\s+(?:\d{1,2}:\d{2}|\d{4})\s(.+)$)"));
    // Windows/IIS: date, time, "<DIR>" or the size, name.
    static const QRegularExpression windowsLine(QStringLiteral(
        R"(^\d{2}-\d{2}-(?:\d{2}|\d{4})\s+\d{1,2}:\d{2}(?:\s?[AaPp][Mm])?\s+(<DIR>|<JUNCTION>|\d+)\s+(.+)$)"));

    FtpEntry entry;
    // The Unix pattern skips owner and group lazily up to the number standing before a month, day
    // and time or year. So "drwxr-xr-x 2 owner group 4096 Jan 15 10:30 site" gives kind 'd', 4096
    // and the name "site". Everything after the single space following the time or year is the
    // name.
    if (const QRegularExpressionMatch m = unixLine.match(line); m.hasMatch()) {
        const QChar kind = m.captured(1).at(0);
        entry.name = m.captured(3);
        switch (kind.toLatin1()) {
        case '-':
            entry.type = FtpEntry::Type::File;
            entry.size = m.captured(2).toLongLong();
            break;
        case 'd':
        case 'D':
            entry.type = FtpEntry::Type::Folder;
            break;
        // A link line reads "name -> target"; cutting at " -> " keeps only "name".
        case 'l': {
            entry.type = FtpEntry::Type::Link;
            const qsizetype arrow = entry.name.indexOf(QLatin1String(" -> "));
            if (arrow >= 0)
                entry.name.truncate(arrow);
            break;
        }
        // Device, pipe and socket kinds (b, c, p, s) become Other with size 0.
        default:
            entry.type = FtpEntry::Type::Other;
        }
    } else if (const QRegularExpressionMatch w = windowsLine.match(line); w.hasMatch()) {
        // In the Windows/IIS layout the third column is either a marker or the size. "01-15-24
        // 10:30AM  <DIR>  name" gives a folder, and "… 1234 a.txt" gives a file of 1234 bytes.
        const QString sizeOrKind = w.captured(1);
        entry.name = w.captured(2);
        if (sizeOrKind == QLatin1String("<DIR>")) {
            entry.type = FtpEntry::Type::Folder;
        } else if (sizeOrKind == QLatin1String("<JUNCTION>")) {
            entry.type = FtpEntry::Type::Link;
        } else {
            entry.type = FtpEntry::Type::File;
            entry.size = sizeOrKind.toLongLong();
        }
    } else {
        // Lines of neither layout, such as "total 12", yield no entry.
        return std::nullopt;
    }
    // The dot entries are dropped after either layout has matched.
    if (entry.name.isEmpty() || isDotEntry(entry.name))
        return std::nullopt;
    return entry;
}

QList<FtpEntry> parseListListing(const QByteArray& listing)
{
    QList<FtpEntry> entries;
    for (const QString& line : listingLines(listing)) {
        if (const std::optional<FtpEntry> entry = parseListLine(line))
            entries.append(*entry);
    }
    return entries;
}

// Example: name "abcd", pattern "a*d". The "a" matches, then "*" records starP=1 and starN=1. "b"
// fails against "d", so the loop backtracks to n=2. "c" fails, so it backtracks to n=3. "d"
// matches, leaving p=3, which equals the pattern size: true.
bool ftpNameMatches(const QString& name, const QString& pattern)
{
    // Iterative wildcard match with one backtrack point for the last "*".
    qsizetype n = 0, p = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern.at(p) == QLatin1Char('?') || pattern.at(p) == name.at(n))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern.at(p) == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left over at the end of the pattern match nothing, so "abc" matches "abc*" and
    // "abc**".
    while (p < pattern.size() && pattern.at(p) == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace kalvio
