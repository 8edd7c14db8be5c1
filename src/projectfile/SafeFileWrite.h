#pragma once

#include <QByteArray>
#include <QString>

namespace kalvio {

// Writes `bytes` to a new file beside `path` and renames it over `path`, so the old file stays
// whole until the new one is complete on disk. Returns "" on success, otherwise the system's
// reason (for example "No space left on device"); the old file is then untouched and no scratch
// file is left behind. An existing file's permissions carry over to the new one.
QString writeFileReplacing(const QString& path, const QByteArray& bytes);

} // namespace kalvio
