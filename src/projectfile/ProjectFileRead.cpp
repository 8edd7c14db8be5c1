/*
 * Reads project files through POSIX calls so that only plain files are ever opened. openPlainFile
 * checks the type with stat before opening, opens without blocking, then checks the opened
 * descriptor again, turning each failure into a lower-case reason and a flag for a name that does
 * not exist. readProjectFileBytes reads the whole file into a ProjectFileBytes; isReadableFile
 * only opens and closes it.
 */
#include "projectfile/ProjectFileRead.h"

#include "util/FileSystemNames.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvio {

namespace {

QString systemReason(int error)
{
    QString text = QString::fromLocal8Bit(std::strerror(error));
    // Only the first letter is lowered, so "Permission denied" becomes "permission denied" and
    // reads well inside a sentence; an empty message is left as it is.
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    return text;
}

// Why a file of this type is not read; "" for a plain file.
QString typeReason(mode_t mode)
{
    if (S_ISREG(mode))
        return {};
    if (S_ISDIR(mode))
        return QStringLiteral("it is a folder");
    if (S_ISFIFO(mode))
        return QStringLiteral("it is a named pipe, not a file");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("it is a device, not a file");
    if (S_ISSOCK(mode))
        return QStringLiteral("it is a socket, not a file");
    return QStringLiteral("it is not a file");
}

// Opens a plain file for reading without blocking on anything else; -1 with `reason` otherwise.
int openPlainFile(const QByteArray& name, QString& reason, bool& missing)
{
    missing = false;
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        // ENOTDIR also counts as missing: a path whose folder part names a file has nothing of
        // that name.
        missing = errno == ENOENT || errno == ENOTDIR;
        reason = systemReason(errno);
        return -1;
    }
    reason = typeReason(st.st_mode);
    if (!reason.isEmpty())
        return -1;
    // Non-blocking, so that a file swapped for a pipe since the check cannot hold the program.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        missing = errno == ENOENT;
        reason = systemReason(errno);
        return -1;
    }
    // Checked again on the descriptor, since the name may point elsewhere after the stat; when
    // fstat itself fails, reason is still empty from the check above and takes errno instead.
    if (::fstat(fd, &st) != 0 || !(reason = typeReason(st.st_mode)).isEmpty()) {
        if (reason.isEmpty())
            reason = systemReason(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

ProjectFileBytes readProjectFileBytes(const QString& path)
{
    ProjectFileBytes result;
    result.path = resolveFileName(path);
    bool missing = false;
    const int fd = openPlainFile(encodeFileName(result.path), result.reason, missing);
    if (fd < 0) {
        result.status = missing ? ProjectFileBytes::Status::Missing : ProjectFileBytes::Status::Refused;
        return result;
    }
    struct stat st {};
    // The size only reserves room; the loop reads to end of file whatever the size said.
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        result.bytes.reserve(static_cast<qsizetype>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            result.bytes.append(buffer, n);
            continue;
        }
        if (n == 0)
            break;
        // An interrupted read is retried; any other error drops what was read, so Refused never
        // comes with partial bytes.
        if (errno == EINTR)
            continue;
        result.reason = systemReason(errno);
        result.bytes.clear();
        ::close(fd);
        result.status = ProjectFileBytes::Status::Refused;
        return result;
    }
    ::close(fd);
    result.status = ProjectFileBytes::Status::Read;
    return result;
}

bool isReadableFile(const QString& path)
{
    QString reason;
    bool missing = false;
    const int fd = openPlainFile(encodeFileName(resolveFileName(path)), reason, missing);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace kalvio
