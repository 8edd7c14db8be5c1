/*
 * Writes slide files through a ".part" scratch file beside the target, renamed over it once
 * complete; on any write or rename failure the scratch file is removed.
 */
#include "resources/DeckFiles.h"

#include <QFile>

#include <cstdio>

namespace kalvio {

namespace {

// Flushes before closing so that a write error shows up here rather than being lost at close.
bool commit(QFile& scratch, const QString& path)
{
    const bool written = scratch.flush() && scratch.error() == QFileDevice::NoError;
    scratch.close();
    if (written && std::rename(QFile::encodeName(scratch.fileName()).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    scratch.remove();
    return false;
}

} // namespace

bool WriteSlideFile(const QString& path, const QByteArray& content)
{
    QFile scratch(path + QStringLiteral(".part"));
    if (!scratch.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (scratch.write(content) != content.size()) {
        scratch.remove();
        return false;
    }
    return commit(scratch, path);
}

bool CopySlideFile(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QFile scratch(target + QStringLiteral(".part"));
    if (!scratch.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Copies in 64 KiB chunks; read returns 0 at the end of the file and -1 on error.
    char buffer[1 << 16];
    while (true) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0 || scratch.write(buffer, n) != n) {
            scratch.remove();
            return false;
        }
    }
    return commit(scratch, target);
}

} // namespace kalvio
