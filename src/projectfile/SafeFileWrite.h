#pragma once

#include <QByteArray>
#include <QString>

namespace kalvio {

// Writes `bytes` to the file `path` names so that the old content stays whole until the new one is
// complete on disk. Returns "" on success, otherwise the system's reason (for example "No space
// left on device"); the old file is then as it was and no scratch file is left behind.
//
// - A symbolic link is followed: the file it leads to is written and the link stays a link.
// - The usual way is a scratch file beside the target that is renamed over it; it takes the old
//   file's permission bits, owner and group (a new file gets 0666 less the umask).
// - A careful write in place is used instead when the rename would split the file from its other
//   names (more than one hard link), when its owner could not be kept, or when no scratch file can
//   be made in its folder (a writable file in a read-only folder). A backup copy is made first in
//   `backupFolder` (kept there, and named in the reason, when the write fails).
QString writeFileReplacing(const QString& path, const QByteArray& bytes, const QString& backupFolder);
QString writeFileReplacing(const QString& path, const QByteArray& bytes);

// The folder for backup copies: "Kalvio/backups" in the user's cache folder ($XDG_CACHE_HOME, or
// ~/.cache).
QString defaultBackupFolder();

// Creates `folder` and any missing parents; the last one is made private (0700). Returns "" or
// the reason it cannot be used: it could not be made, or it belongs to someone else.
QString preparePrivateFolder(const QString& folder);

} // namespace kalvio
