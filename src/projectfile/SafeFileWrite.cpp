/*
 * Replaces a file's content through its byte-level name without ever leaving a half-written file.
 * Links are followed to the real target, which must be a regular file. Normally a hidden scratch
 * file is written beside the target, given the old owner, group and mode, synced, renamed over the
 * target, and the folder is synced. When a rename would split hard links, change the owner, or no
 * scratch file can be made, writeInPlace overwrites the target itself after keeping a synced
 * backup in a private folder.
 */
#include "projectfile/SafeFileWrite.h"

#include "util/FileSystemNames.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <climits>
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

// "a/b" gives "a", "/b" gives "/", and a bare "b" gives ".".
QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Follows symbolic links to the file they lead to, which need not exist yet. false with `error`
// when a link cannot be read or the chain does not end.
bool followLinks(QByteArray& target, int& error)
{
    // At most 40 links are followed; a longer chain, including a loop, ends with ELOOP.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.constData(), &st) != 0) {
            // A missing final target is accepted, because the write will create it at that name.
            if (errno == ENOENT)
                return true;
            error = errno;
            return false;
        }
        if (!S_ISLNK(st.st_mode))
            return true;
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.constData(), link.data(), static_cast<size_t>(link.size()));
        if (n < 0) {
            error = errno;
            return false;
        }
        link.truncate(n);
        // A relative link is resolved from the link's own folder, so link "x/y" at "/d/l" becomes
        // "/d/x/y".
        if (!link.startsWith('/') && target.contains('/'))
            link = folderOf(target) + '/' + link;
        target = link;
    }
    error = ELOOP;
    return false;
}

// The permission bits a new file gets: 0666 less the process's umask.
mode_t newFileMode()
{
    // Reading the umask from /proc learns it without changing it, since umask() sets the mask as
    // well as returning it. Without /proc, 0644 is used.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                // A umask of 022 gives 0644, and 077 gives 0600.
                if (ok)
                    return 0666 & ~static_cast<mode_t>(mask);
            }
        }
    }
    return 0644;
}

bool writeAll(int fd, const QByteArray& bytes, off_t offset)
{
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        // pwrite at an explicit offset leaves the descriptor's position alone. A short write
        // continues from where it stopped, and EINTR retries the call.
        const ssize_t n = ::pwrite(fd, data, static_cast<size_t>(left), offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        left -= n;
        offset += n;
    }
    return true;
}

bool readAll(const QByteArray& path, QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            // errno is saved across close so the caller reports the error from the read.
            const int error = errno;
            ::close(fd);
            errno = error;
            return false;
        }
    }
    ::close(fd);
    return true;
}

void syncFolder(const QByteArray& folder)
{
    // Syncing the folder makes the rename itself durable, not only the file's content.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Rewrites the open file `fd` (the target) in place: a backup copy first, then the new bytes from
// the start, the length cut to them, and the file synced. On failure the old bytes are put back
// where possible and the backup stays, named in the reason.
QString writeInPlace(int fd, const QByteArray& target, const QByteArray& bytes, const QString& backupFolder)
{
    // The whole old file is read into memory so that it can be copied to the backup and put back
    // if the write fails.
    QByteArray old;
    if (!readAll(target, old)) {
        const int error = errno;
        ::close(fd);
        return QStringLiteral("no backup copy could be made: %1").arg(systemReason(error));
    }
    const QString folderProblem = preparePrivateFolder(backupFolder);
    if (!folderProblem.isEmpty()) {
        ::close(fd);
        return QStringLiteral("no backup copy could be made in %1: %2").arg(backupFolder, folderProblem);
    }
    QByteArray backup = encodeFileName(backupFolder) + '/' + nameOf(target) + QByteArrayLiteral(".XXXXXX");
    // mkstemp replaces XXXXXX with a unique suffix and creates the file, so backups of files with
    // the same name never collide.
    const int backupFd = ::mkstemp(backup.data());
    if (backupFd < 0 || !writeAll(backupFd, old, 0) || ::fsync(backupFd) != 0) {
        const int error = errno;
        if (backupFd >= 0) {
            ::close(backupFd);
            ::unlink(backup.constData());
        }
        ::close(fd);
        return QStringLiteral("no backup copy could be made in %1: %2").arg(backupFolder, systemReason(error));
    }
    ::close(backupFd);

    // Truncating after the write cuts off the tail that remains when the new content is shorter
    // than the old.
    if (!writeAll(fd, bytes, 0) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd) != 0) {
        const int error = errno;
        // Putting the old bytes back is best effort; the backup stays either way and is named in
        // the reason.
        if (writeAll(fd, old, 0) && ::ftruncate(fd, static_cast<off_t>(old.size())) == 0)
            ::fsync(fd);
        ::close(fd);
        return QStringLiteral("%1; a copy of the previous file is kept at %2")
            .arg(systemReason(error), displayFileName(decodeFileName(backup)));
    }
    if (::close(fd) != 0) {
        const int error = errno;
        return QStringLiteral("%1; a copy of the previous file is kept at %2")
            .arg(systemReason(error), displayFileName(decodeFileName(backup)));
    }
    ::unlink(backup.constData());
    return {};
}

int openForInPlace(const QByteArray& target)
{
    // Without O_CREAT, only an existing file can be written in place. O_NONBLOCK keeps the open
    // from waiting.
    return ::open(target.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
}

} // namespace

QString defaultBackupFolder()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return cache + QStringLiteral("/Kalvio/backups");
}

QString preparePrivateFolder(const QString& folder)
{
    const QByteArray name = encodeFileName(folder);
    const QByteArray parent = folderOf(name);
    // Parent folders are made with the default mode; only the last folder is made private.
    if (!QDir().mkpath(decodeFileName(parent)))
        return QStringLiteral("its folder could not be created");
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return systemReason(errno);
    struct stat st {};
    // lstat rather than stat, so a symbolic link standing where the folder should be is rejected
    // as not a folder.
    if (::lstat(name.constData(), &st) != 0)
        return systemReason(errno);
    if (!S_ISDIR(st.st_mode))
        return QStringLiteral("it is not a folder");
    if (st.st_uid != ::geteuid())
        return QStringLiteral("it belongs to another user");
    // Group and other bits are removed from an existing folder the user owns, so 0755 becomes
    // 0700.
    if ((st.st_mode & 077) != 0 && ::chmod(name.constData(), 0700) != 0)
        return systemReason(errno);
    return {};
}

QString writeFileReplacing(const QString& path, const QByteArray& bytes)
{
    return writeFileReplacing(path, bytes, defaultBackupFolder());
}

QString writeFileReplacing(const QString& path, const QByteArray& bytes, const QString& backupFolder)
{
    QByteArray target = encodeFileName(path);
    int error = 0;
    if (!followLinks(target, error))
        return systemReason(error);

    struct stat old {};
    // This stat reads the real target that followLinks found. Any error other than ENOENT, such as
    // EACCES, stops the write.
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        return systemReason(errno);
    if (exists && S_ISDIR(old.st_mode))
        return systemReason(EISDIR);
    if (exists && !S_ISREG(old.st_mode))
        return QStringLiteral("Not a regular file");

    // Renaming a new file over a file with other names would leave those names on the old content.
    if (exists && old.st_nlink > 1) {
        const int fd = openForInPlace(target);
        if (fd >= 0)
            return writeInPlace(fd, target, bytes, backupFolder);
    }

    // The scratch file is made in the target's folder so the rename stays within one file system,
    // and the leading dot hides it. For "/d/p.nct" it is "/d/.p.nct.XXXXXX".
    QByteArray scratch = folderOf(target) + "/." + nameOf(target) + ".XXXXXX";
    const int fd = ::mkstemp(scratch.data());
    if (fd < 0) {
        const int scratchError = errno;
        // A writable file in a folder that takes no new files is written where it stands.
        if (exists && (scratchError == EACCES || scratchError == EPERM)) {
            const int inPlace = openForInPlace(target);
            if (inPlace >= 0)
                return writeInPlace(inPlace, target, bytes, backupFolder);
        }
        return systemReason(scratchError);
    }
    auto fail = [&](int failure) {
        ::close(fd);
        ::unlink(scratch.constData());
        return systemReason(failure);
    };

    if (!writeAll(fd, bytes, 0))
        return fail(errno);
    // The old owner and group are copied only when they differ from the process's own. When that
    // copy fails, an in-place write is preferred.
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
        && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        // The new file would change hands: write the old one in place when it lets us.
        const int inPlace = openForInPlace(target);
        if (inPlace >= 0) {
            ::close(fd);
            ::unlink(scratch.constData());
            return writeInPlace(inPlace, target, bytes, backupFolder);
        }
        // If no in-place open works either and the user owns the file, only the group is tried. A
        // failure there is ignored and the rename still goes ahead.
        if (old.st_uid == ::geteuid())
            (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    }
    // After the owner: a change of owner clears the set-id bits.
    const mode_t mode = exists ? (old.st_mode & 07777) : newFileMode();
    // Masking with 07777 carries over the old permission, set-id and sticky bits.
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int failure = errno;
        ::unlink(scratch.constData());
        return systemReason(failure);
    }
    // rename replaces the target atomically, so readers see either the whole old file or the whole
    // new one.
    if (::rename(scratch.constData(), target.constData()) != 0) {
        const int failure = errno;
        ::unlink(scratch.constData());
        return systemReason(failure);
    }
    syncFolder(folderOf(target));
    return {};
}

} // namespace kalvio
