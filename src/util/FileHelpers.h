#pragma once

#include <QString>

namespace kalvio {

// Counters of the flat folder copies. The caller resets them before a copy and
// reads them for its progress display.
struct CopyProgress {
    qint16 intCopyCount = 0;
    bool blnCopyDone = false;
};

// True when the path names an existing file or folder (a folder counts as a file of length 0).
// Never fails: any error answers False.
bool FileExists(const QString& path);

// True only for a non-empty path naming an existing folder.
bool FolderExists(const QString& path);

// The text after the last "/" (the whole text when there is none): "/x" gives "x".
QString FileNameOf(const QString& path);

// The text up to and including the last "/"; "" when there is none.
QString FolderOf(const QString& path);

// Copies the plain files of `source` into `destination` (no recursion). Every entry visited,
// "." and ".." included, lets pending events run and counts in intCopyCount; blnCopyDone is set
// at the end. Files that cannot be copied are skipped; the old destination file stays then.
void CopyFolderFiles(const QString& source, const QString& destination, CopyProgress& progress);

// Waits the given milliseconds while pending events keep running, so windows stay responsive.
// Callers must tolerate events handled during the wait.
void PauseMs(qint32 milliseconds);

} // namespace kalvio
