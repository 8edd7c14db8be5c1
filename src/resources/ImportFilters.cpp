/*
 * Builds the lists of filter entries the import dialogs show, and maps the entry the author picks
 * to an import route. Each list starts from fixed filter text split at the bars, then adds entries
 * built from the file-type registry; the by-kind lists end with the "All supported files" and "All
 * files" pair. dialogText and storedText turn a list back into text. The two index functions
 * translate between media dialog positions and all-types positions, so a remembered filter index
 * keeps naming the same entry in both dialogs.
 */
#include "resources/ImportFilters.h"

#include "model/FileTypes.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace kalvio::ImportFilters {

namespace {

// Parses stored filter text: description and patterns alternate between the bars.
QVector<FilterEntry> parseStored(const QString& text)
{
    // Pairs are read from the start and a lone trailing part is dropped, so "A|*.a|B" gives one
    // entry. An empty pattern part gives an entry with no patterns.
    QVector<FilterEntry> entries;
    const QStringList parts = text.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        entries.append({parts.at(i), patterns});
    }
    return entries;
}

FilterEntry modernEntry(FileKind kind, const QString& caption)
{
    // Registry order sets the order; an extension abc is shown as ABC in the caption and matched
    // as *.abc.
    QStringList shown;
    QStringList patterns;
    for (const FileTypeEntry& e : FileTypeRegistry()) {
        if (e.kind == kind && e.modern) {
            shown.append(e.extension.toUpper());
            patterns.append(QStringLiteral("*.") + e.extension);
        }
    }
    return {QStringLiteral("%1 (%2)").arg(caption, shown.join(QStringLiteral(", "))), patterns};
}

FilterEntry modernMedia()
{
    return modernEntry(FileKind::Media, QStringLiteral("Other audio and video files"));
}

FilterEntry modernDeck()
{
    return modernEntry(FileKind::Deck, QStringLiteral("Other presentations"));
}

const QString kAvi = QStringLiteral("|Windows audio and video files (*.avi,*.wav)|*.avi;*.wav");
const QString kMovie = QStringLiteral("|Movie files (*.mpg,*.mpeg,*mpa)|*.mpg;*.mpeg;*mpa");

// The media entries of the stored filters (indexes 1 to 4 of every media and all-types filter).
constexpr int kStoredMediaEntries = 4;

const QString kAllSupported = QStringLiteral("All supported files");
const QString kAllFiles = QStringLiteral("All files");

// Every type of the given kinds the registry knows (media only for the project's player kind, as
// the media entries name them), then "All files".
void appendByKindEntries(QVector<FilterEntry>& entries, std::initializer_list<FileKind> kinds, unsigned players)
{
    QStringList patterns;
    for (FileKind kind : kinds) {
        for (const QString& ext : ExtensionsOf(kind, players))
            patterns.append(QStringLiteral("*.") + ext);
    }
    entries.append({kAllSupported, patterns});
    entries.append({kAllFiles, {QStringLiteral("*")}});
}

unsigned playersOf(bool windowsMedia)
{
    return windowsMedia ? ForWindowsMedia : ForRealMedia;
}

QVector<FilterEntry> storedMedia(bool windowsMedia)
{
    // Either player mode gives four stored entries, which kStoredMediaEntries counts on; the
    // registry's other media follow as the fifth entry.
    const QString text = windowsMedia
        ? QStringLiteral("video files (*.wmv,*.asf,*.wma)|*.wmv;*.asf;*.wma") + kAvi + kMovie
            + QStringLiteral("|MP3 and MIDI (*.mp3,*mid,*.midi)|*.mp3;*mid;*.midi")
        : QStringLiteral("video files (*.rmvb,*.rm,*.ra,*.mov)|*.rmvb;*.rm;*.ra;*.mov") + kAvi + kMovie
            + QStringLiteral("|MP3(*.mp3)|*.mp3");
    QVector<FilterEntry> entries = parseStored(text);
    entries.append(modernMedia());
    return entries;
}

} // namespace

QVector<FilterEntry> allTypes(bool windowsMedia)
{
    QString text;
    if (windowsMedia) {
        text = QStringLiteral("Window Media files (*.wmv,*.asf,*.wma)|*.wmv;*.asf;*.wma") + kAvi + kMovie
            + QStringLiteral("|MP3 and MIDI (*.mp3,*mid,*.midi)|*.mp3;*mid;*.midi")
            + QStringLiteral("|Powerpoint Presentations ((*.ppt,*.pps,*.pptx,*.ppsx)|*.ppt;*.pps;*.pptx;*.ppsx");
    } else {
        text = QStringLiteral("video files (*.rmvb,*.rm,*.ra,*.mov)|*.rmvb;*.rm;*.ra;*.mov") + kAvi + kMovie
            + QStringLiteral("|MP3 (*.mp3)|*.mp3")
            + QStringLiteral("|Powerpoint Presentations (*.ppt,*.pps,*.pptx,*.ppsx)|*.ppt;*.pps;*.pptx;*.ppsx");
    }
    // The trailing "URLs|" parses to an entry with no patterns: it still takes a position, after
    // Flash and before the registry entries.
    text += QStringLiteral("|Image Files(*.jpg,*.gif,*.png)|*.gif;*.jpg;*.png|HTML Files(*.htm,*.html)|*.htm;*.html"
                           "|Flash(*.swf)|*.swf|URLs|");
    // In either mode the nine parsed entries come first, then other media, other presentations,
    // all supported and all files, thirteen in all.
    QVector<FilterEntry> entries = parseStored(text);
    entries.append(modernMedia());
    entries.append(modernDeck());
    appendByKindEntries(entries, {FileKind::Media, FileKind::Deck, FileKind::Image, FileKind::Page, FileKind::Flash},
                        playersOf(windowsMedia));
    return entries;
}

QVector<FilterEntry> powerPoint()
{
    QVector<FilterEntry> entries =
        parseStored(QStringLiteral("Powerpoint Presentations (*.ppt,*.pps,*.pptx,*.ppsx)|*.ppt;*.pps;*.pptx;*.ppsx"));
    entries.append(modernDeck());
    // Unlike the media lists, the deck list does not depend on the project's player setting.
    appendByKindEntries(entries, {FileKind::Deck}, ForBoth);
    return entries;
}

QVector<FilterEntry> mediaFirstImport(bool windowsMedia)
{
    QVector<FilterEntry> entries = storedMedia(windowsMedia);
    appendByKindEntries(entries, {FileKind::Media}, playersOf(windowsMedia));
    return entries;
}

QVector<FilterEntry> mediaReplacement(bool windowsMedia)
{
    QVector<FilterEntry> entries = mediaFirstImport(windowsMedia);
    // Only the first entry changes, so the list keeps the first-import list's length and the
    // positions the index translations below assume.
    entries[0] = windowsMedia
        ? FilterEntry{QStringLiteral("Windows Media files (*.wmv,*.asf,*.wma)"),
                      {QStringLiteral("*.wmv"), QStringLiteral("*.asf"), QStringLiteral("*.wma")}}
        : FilterEntry{QStringLiteral("Real Media files (*.rm,*.ra,*.mov)"),
                      {QStringLiteral("*.rm"), QStringLiteral("*.ra"), QStringLiteral("*.mov")}};
    return entries;
}

QString storedText(const QVector<FilterEntry>& entries)
{
    QStringList parts;
    for (const FilterEntry& e : entries)
        parts << e.description << e.patterns.join(QLatin1Char(';'));
    return parts.join(QLatin1Char('|'));
}

// Each description is followed by its patterns, space-separated in parentheses, and the entries
// are joined by ";;", the form a Qt file dialog takes for its filter string.
QString dialogText(const QVector<FilterEntry>& entries)
{
    QStringList parts;
    for (const FilterEntry& e : entries)
        parts << QStringLiteral("%1 (%2)").arg(e.description, e.patterns.join(QLatin1Char(' ')));
    return parts.join(QStringLiteral(";;"));
}

// Indexes are 1-based positions in allTypes; 0, or anything past the known entries, gives None,
// which the caller ends on.
ImportRoute routeOfAllTypesIndex(int filterIndex)
{
    switch (filterIndex) {
    case 1: case 2: case 3: case 4: case kModernMediaIndex: return ImportRoute::Media;
    case kPowerPointIndex: case kModernDeckIndex: return ImportRoute::Deck;
    case kImageIndex: return ImportRoute::Image;
    case kHtmlIndex: return ImportRoute::Page;
    case kFlashIndex: return ImportRoute::Flash;
    case kUrlIndex: return ImportRoute::Url;
    case kAllSupportedIndex: case kAllFilesIndex: return ImportRoute::ByKind;
    default: return ImportRoute::None;
    }
}

// Matched on description text alone: any entry named exactly like one of the two that
// appendByKindEntries adds counts.
bool importsByKind(const FilterEntry& entry)
{
    return entry.description == kAllSupported || entry.description == kAllFiles;
}

// The media dialog's entries after the stored four, in order, by their index in the all-types filter.
constexpr int kAddedMediaEntries[] = {kModernMediaIndex, kAllSupportedIndex, kAllFilesIndex};

// Media dialog entries 1 to 4 hold the same positions in both lists and come back unchanged.
// Entries 5, 6 and 7 map through kAddedMediaEntries, and anything past 7 is clamped to its last
// element. For example, 6 gives added 1 and so kAllSupportedIndex; 0 gives -5 and stays 0.
int keptIndexOfMediaDialogEntry(int dialogIndex)
{
    const int added = dialogIndex - kStoredMediaEntries - 1;
    if (added < 0)
        return dialogIndex;
    return kAddedMediaEntries[std::min<int>(added, std::size(kAddedMediaEntries) - 1)];
}

// The reverse: an all-types index of one of the three added entries gives its media dialog
// position 5, 6 or 7. Every other index, such as a deck entry, is returned as it is.
int mediaDialogEntryOfKeptIndex(int keptIndex)
{
    for (int i = 0; i < int(std::size(kAddedMediaEntries)); ++i) {
        if (kAddedMediaEntries[i] == keptIndex)
            return kStoredMediaEntries + 1 + i;
    }
    return keptIndex;
}

} // namespace kalvio::ImportFilters
