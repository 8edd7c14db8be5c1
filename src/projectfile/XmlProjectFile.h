#pragma once

#include "projectfile/ProjectFileServices.h"

#include <QByteArray>
#include <QString>

namespace kalvio {

class Project;

// What came of reading a project file.
enum class OpenResult {
    Opened,      // read as XML (whatever parts of it were there)
    OpenedBinary,// read by the older binary layout's reader
    Missing,     // no such file: the author was told
    Unreadable,  // there but not readable (no permission, a folder, a pipe, a device, an I/O
                 // error): the author was told why and the project was left as it was
};

inline bool projectWasRead(OpenResult result)
{
    return result == OpenResult::Opened || result == OpenResult::OpenedBinary;
}

// What came of writing a project file; `error` holds the system's reason when it failed.
struct SaveResult {
    bool ok = false;
    QString error;
};

QString projectMissingMessage();
// %1 the file, %2 the reason ("permission denied").
QString projectUnreadableMessage();
// %1 the file.
QString projectUnrecognisedMessage();
// %1 the deck file.
QString deckMissingMessage();

// The project document as text (UTF-8, no declaration), from the model and the boxes.
// FTP passwords are left out of it and handed to the password store instead.
QByteArray ProjectXmlText(Project& project, ProjectPasswords* passwords);

// Writes the project file (writeFileReplacing: through symbolic links, keeping mode, owner and
// hard links). On success the path is added to the recent projects and becomes the project's file
// and caption; on failure none of them changes.
SaveResult SaveProjectXml(Project& project, const QString& path, ProjectFileServices& services);

// Reads a project file into a freshly reset project and rebuilds every view. A file that is not
// XML goes to the binary reader. Never fails on bad content: what can be read is read, and when
// nothing of a project was recognised the author is warned and the project remembers it
// (projectFileUnrecognised). A missing or unreadable file is reported and the project is left as
// it was. Synchronization records of slides that find no item are kept (keptSyncRecords).
OpenResult PrjOpenXML(Project& project, const QString& path, ProjectFileServices& services);

} // namespace kalvio
