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
};

// What came of writing a project file; `error` holds the system's reason when it failed.
struct SaveResult {
    bool ok = false;
    QString error;
};

QString projectMissingMessage();

// The project document as text (UTF-8, no declaration), from the model and the boxes.
// FTP passwords are left out of it and handed to the password store instead.
QByteArray ProjectXmlText(Project& project, ProjectPasswords* passwords);

// Writes the project file. The document goes to a new file beside the target that then replaces
// it, so a failed write leaves the old file as it was. On success the path is added to the recent
// projects and becomes the project's file and caption; on failure none of them changes.
SaveResult SaveProjectXml(Project& project, const QString& path, ProjectFileServices& services);

// Reads a project file into a freshly reset project and rebuilds every view. A file that is not
// XML goes to the binary reader. Never fails on bad content: what can be read is read.
OpenResult PrjOpenXML(Project& project, const QString& path, ProjectFileServices& services);

} // namespace kalvio
