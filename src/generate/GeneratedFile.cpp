/*
 * Replaces files on POSIX without ever leaving a half-written target. Bytes go to a mkstemp
 * scratch file named ".<name>.XXXXXX" in the target's folder. commitScratch then gives that file
 * the target's old permission bits, closes it and renames it over the target. ReplaceFileContents
 * and CopyFileReplacing share this path, and both first refuse empty paths, folders and files
 * without the owner-write bit. errno values map to AccessDenied for permission errors and to
 * Failed otherwise, with the strerror text as the reason.
 */
#include "generate/GeneratedFile.h"

#include "util/FileSystemNames.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvio {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool isPermissionError(int error)
{
    // EROFS counts as a permission error, so a read-only file system takes the access-denied path
    // rather than being only noted.
    return error == EACCES || error == EPERM || error == EROFS;
}

FileWriteResult failure(int error)
{
    return {isPermissionError(error) ? FileWriteResult::Status::AccessDenied : FileWriteResult::Status::Failed,
            systemReason(error)};
}

// A scratch file beside the target, opened for writing; -1 with errno set when it cannot be made.
int openScratch(const QFileInfo& target, QByteArray& scratchName)
{
    scratchName = QFile::encodeName(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                    + QStringLiteral(".XXXXXX"));
    // mkstemp overwrites the six X characters inside scratchName, so the caller holds the real
    // name needed for the later rename or unlink.
    return ::mkstemp(scratchName.data());
}

bool writeAll(int fd, const char* data, qint64 size)
{
    // write may take fewer bytes than asked, so this loops until all are out and retries on EINTR;
    // on failure errno is left for the caller.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(size));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= n;
    }
    return true;
}

// Finishes a scratch file: mode, close, rename over the target.
FileWriteResult commitScratch(int fd, const QByteArray& scratch, const QByteArray& target)
{
    struct stat old {};
    // Keeps the target's mode bits, including setuid, setgid and sticky through 07777, so a 0600
    // file stays 0600; a new target gets 0644 instead of the 0600 that mkstemp creates.
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    auto fail = [&](int error, bool open) {
        if (open)
            ::close(fd);
        ::unlink(scratch.constData());
        return failure(error);
    };
    if (::fchmod(fd, mode) != 0)
        return fail(errno, true);
    // A failed close can mean data never reached the file, so it aborts too; the descriptor is
    // already released, hence false.
    if (::close(fd) != 0)
        return fail(errno, false);
    if (::rename(scratch.constData(), target.constData()) != 0)
        return fail(errno, false);
    return {};
}

} // namespace

bool IsWriteProtected(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    // Only regular files count, so a missing path or a directory is never write-protected here.
    return S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

FileWriteResult ReplaceFileContents(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (path.isEmpty())
        return {FileWriteResult::Status::Failed, systemReason(ENOENT)};
    if (info.isDir())
        return {FileWriteResult::Status::Failed, systemReason(EISDIR)};
    if (IsWriteProtected(path))
        return {FileWriteResult::Status::AccessDenied, systemReason(EACCES)};

    QByteArray scratch;
    const int fd = openScratch(info, scratch);
    if (fd < 0)
        return failure(errno);
    if (!writeAll(fd, bytes.constData(), bytes.size())) {
        const int error = errno;
        ::close(fd);
        ::unlink(scratch.constData());
        return failure(error);
    }
    return commitScratch(fd, scratch, QFile::encodeName(info.absoluteFilePath()));
}

QByteArray ReadAllBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool CopyFileReplacing(const QString& source, const QString& destination)
{
    const QFileInfo target(destination);
    if (destination.isEmpty() || target.isDir() || IsWriteProtected(destination))
        return false;
    // The source is the author's file, reached by its bytes even when its name is no text.
    const int in = ::open(encodeFileName(source).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    struct stat sourceInfo {};
    if (::fstat(in, &sourceInfo) != 0 || !S_ISREG(sourceInfo.st_mode)) {
        ::close(in);
        return false;
    }
    QByteArray scratch;
    const int out = openScratch(target, scratch);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        if (!writeAll(out, buffer, n)) {
            ok = false;
            break;
        }
    }
    ::close(in);
    if (!ok) {
        ::close(out);
        ::unlink(scratch.constData());
        return false;
    }
    return commitScratch(out, scratch, QFile::encodeName(target.absoluteFilePath())).written();
}

} // namespace kalvio
