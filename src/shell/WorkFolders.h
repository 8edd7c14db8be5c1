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
    // Why the folders could not be made, for the author; "" when they were.
    QString error;
};

// The system's temporary folder with its trailing "/", or "" when there is none.
QString GetTempDirectory();

// "Kalvio-<user>": the name of this user's own work root below the temporary folder.
QString WorkRootName();

// Makes `path` a folder of this user that nobody else can enter (mode 0700): a new one is created
// so; an existing one must be a real folder (not a symbolic link) owned by this user, and is
// closed to others. Returns "" on success, else the reason.
QString PreparePrivateFolder(const QString& path);

// Forms the folders below tempDir ("" makes the root the relative path "Kalvio-<user>") and
// creates each missing one, one level at a time, closed to other users. The temporary folder is
// shared, so the root is this user's own: when its name is taken by something that is not this
// user's private folder, a new private root with a unique name is made beside it instead. A
// folder that cannot be made stays missing, the reason goes to `error`, and the program goes on
// without it. Existing folders and their contents are left as they are.
WorkFolders PrepareWorkFolders(const QString& tempDir);

} // namespace kalvio
