#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

namespace kalvio {

// One entry of an open-file dialog's filter: the description shown and the patterns applied.
struct FilterEntry {
    QString description;
    QStringList patterns; // as stored ("*.wmv", "*mpa"); empty for the URL entry
    bool operator==(const FilterEntry&) const = default;
};

// What an entry of the all-types filter imports; decided by its 1-based index.
enum class ImportRoute { None, Media, Deck, Image, Page, Flash, Url, ByKind };

// The filters of the import dialog dlgFileOpen, for the project's player kind. Each keeps the
// stored entries with their indexes; entries beyond them offer today's formats (MP4, WebM ... and
// ODP, PDF) from the file-type registry, and every filter ends with "All supported files" and
// "All files", under which a chosen file is imported by its kind.
namespace ImportFilters {

// Nine stored entries (media 1-4, PowerPoint 5, images 6, HTML 7, Flash 8, URLs 9), then entry 10
// for today's media formats, entry 11 for today's presentation formats, 12 all supported files and
// 13 all files.
QVector<FilterEntry> allTypes(bool windowsMedia);
// The one stored PowerPoint entry, then today's presentation formats, then the two by-kind entries.
QVector<FilterEntry> powerPoint();
// The four stored media entries of a first import, then today's media formats, then the two
// by-kind entries.
QVector<FilterEntry> mediaFirstImport(bool windowsMedia);
// The four stored media entries of a replacement, then today's media formats, then the two
// by-kind entries.
QVector<FilterEntry> mediaReplacement(bool windowsMedia);

// The filter as it is stored: "description|patterns|description|patterns...", patterns joined by ";".
QString storedText(const QVector<FilterEntry>& entries);
// The filter in the form the file dialog takes: "description (p1 p2);;...". An entry without
// patterns gets empty parentheses, which show every file.
QString dialogText(const QVector<FilterEntry>& entries);

// The kind an index (1-based) of the all-types filter imports; None for indexes it does not have.
ImportRoute routeOfAllTypesIndex(int filterIndex);
// True for "All supported files" and "All files": a file chosen under them is imported by its kind.
bool importsByKind(const FilterEntry& entry);

// A media dialog (first import or replacement) holds the four stored media entries and then the
// added entries (today's formats, all supported files, all files). The index the dialog keeps
// afterwards must still read as a media import on the next press of the import button, so an added
// entry is kept as the index of the same entry in the all-types filter, and shown again as the
// media dialog's own entry.
int keptIndexOfMediaDialogEntry(int dialogIndex);
int mediaDialogEntryOfKeptIndex(int keptIndex);

// Indexes of the all-types filter.
inline constexpr int kMediaIndex = 1;
inline constexpr int kPowerPointIndex = 5;
inline constexpr int kImageIndex = 6;
inline constexpr int kHtmlIndex = 7;
inline constexpr int kFlashIndex = 8;
inline constexpr int kUrlIndex = 9;
inline constexpr int kModernMediaIndex = 10;
inline constexpr int kModernDeckIndex = 11;
inline constexpr int kAllSupportedIndex = 12;
inline constexpr int kAllFilesIndex = 13;

} // namespace ImportFilters

} // namespace kalvio
