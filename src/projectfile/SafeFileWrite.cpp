#include "projectfile/SafeFileWrite.h"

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

} // namespace

QString writeFileReplacing(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (info.isDir())
        return systemReason(EISDIR);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    QByteArray scratch = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));

    const int fd = ::mkstemp(scratch.data());
    if (fd < 0)
        return systemReason(errno);
    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(scratch.constData());
        return systemReason(error);
    };

    struct stat old {};
    const mode_t mode = ::stat(target.constData(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    const char* data = bytes.constData();
    qint64 left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(errno);
        }
        data += n;
        left -= n;
    }
    if (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0)
        return fail(errno);
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(scratch.constData());
        return systemReason(error);
    }
    if (::rename(scratch.constData(), target.constData()) != 0) {
        const int error = errno;
        ::unlink(scratch.constData());
        return systemReason(error);
    }
    return {};
}

} // namespace kalvio
