#pragma once

#include <QString>

namespace kalvio {

// The per-user scratch folders under the temporary folder, created at every start.
struct WorkFolders {
    QString root;         // strWorkRoot
    QString workDir;      // staging of the publish command
    QString previewDir;   // preview data, playlists, page text
    QString previewPages; // preview pages
    QString tempData;     // deck conversion output and scratch XML (strDataDir)
};

// The system's temporary folder with its trailing "/", or "" when there is none.
QString GetTempDirectory();

// Forms the folders below tempDir ("" makes the root the relative path "Kalvio") and creates
// each missing one, one level at a time: a folder whose parent could not be made stays missing,
// and the program goes on without it. Existing folders are left as they are.
WorkFolders PrepareWorkFolders(const QString& tempDir);

} // namespace kalvio
