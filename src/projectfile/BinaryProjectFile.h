#pragma once

#include "projectfile/ProjectFileServices.h"

#include <QByteArray>
#include <QString>
#include <memory>

namespace kalvio {

class Project;
class clsSlideSyn;

// The four-byte section markers of the older binary project layout.
constexpr quint32 kTemplateMarker = 0xAFF8F9F7u;
constexpr quint32 kMaterialMarker = 0xBFF8F9F7u;
constexpr quint32 kSyncMarker = 0xCFF8F9F7u;
constexpr quint32 kPresenterMarker = 0xDFF8F9F7u;
constexpr quint32 kPublishMarker = 0xEFF8F9F7u;

// Positions are 64-bit, so files of any length are read (the layout itself was drawn for files of
// up to 32 767 bytes). Every read stops at the end of the bytes: a count that runs past the end
// takes what is there, a missing number reads as 0.

// Position just after the first occurrence of the marker's bytes at or after `start` (a negative
// start counts as 0), or -1 when there is none.
qint64 FindMarker(const QByteArray& bytes, quint32 marker, qint64 start);

// The string at `position` (32-bit count, then the bytes; a NUL ends the text); the position moves
// past the count and the bytes. A negative count is read as 0.
QString ReadBinString(const QByteArray& bytes, qint64& position, const QString& codePage);
// "" for a negative position, otherwise ReadBinString.
QString ReadBinStringAt(const QByteArray& bytes, qint64& position, const QString& codePage);
// A synchronization record: size (unused), topic, file, time, kind text.
std::unique_ptr<clsSlideSyn> ReadSyncRecord(const QByteArray& bytes, qint64& position, const QString& codePage);

// Reads a binary project file into a freshly reset project, as the XML reader does.
// Returns false when the file does not exist or cannot be read (the author was told why).
bool PrjOpen(Project& project, const QString& path, ProjectFileServices& services);
// The same on bytes already read from `path`. Returns whether any section marker was found, that
// is whether anything of a project was recognised.
bool PrjOpen(Project& project, const QString& path, const QByteArray& bytes, ProjectFileServices& services);

} // namespace kalvio
