#pragma once

#include <QByteArray>
#include <QString>

namespace kalvio {

// Slide files are written whole or not at all: into a scratch file beside the target, then renamed
// over it. They are not synced to disk one by one (a conversion writes hundreds of them, and a
// lost export folder is made again from its deck). False when the file could not be written;
// no scratch file is left then.
bool WriteSlideFile(const QString& path, const QByteArray& content);
bool CopySlideFile(const QString& source, const QString& target);

} // namespace kalvio
