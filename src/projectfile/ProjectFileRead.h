#pragma once

#include <QByteArray>
#include <QString>

namespace kalvio {

// The bytes of a project file, or why there are none.
struct ProjectFileBytes {
    enum class Status {
        Read,    // `bytes` holds the whole file
        Missing, // nothing of that name
        Refused, // there, but not a file that can be read: `reason` says why
    };
    Status status = Status::Missing;
    QString path;   // the path as the file system spells it (resolveFileName)
    QByteArray bytes;
    QString reason; // in the author's words, lower case: "permission denied", "it is a folder"
};

// Reads a whole project file. Only a plain file is read: a folder, a named pipe, a device or a
// socket is refused without being opened, so nothing blocks or has a side effect. A file that
// cannot be opened or read is refused with the system's reason.
ProjectFileBytes readProjectFileBytes(const QString& path);

// True when `path` names a plain file this program may open for reading.
bool isReadableFile(const QString& path);

} // namespace kalvio
