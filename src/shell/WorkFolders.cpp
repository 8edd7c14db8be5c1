#include "shell/WorkFolders.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kalvio {

Q_LOGGING_CATEGORY(lcShell, "kalvio.shell")

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// Only the last level is made: the root must exist before the folders below it.
QString ensureFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) == 0 || errno == EEXIST)
        return QString();
    const QString reason = systemError(errno);
    qCWarning(lcShell) << "Cannot create the work folder" << path << reason;
    return reason;
}

} // namespace

QString GetTempDirectory()
{
    QString dir = QDir::tempPath();
    if (dir.isEmpty())
        return {};
    if (!dir.endsWith(QLatin1Char('/')))
        dir.append(QLatin1Char('/'));
    return dir;
}

QString WorkRootName()
{
    // The login name reads well in a listing of the temporary folder; the number serves when the
    // name has characters a file name had better not hold.
    QString user;
    if (const passwd* entry = ::getpwuid(::geteuid()))
        user = QString::fromLocal8Bit(entry->pw_name);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (!plain.match(user).hasMatch())
        user = QString::number(::geteuid());
    return QStringLiteral("Kalvio-") + user;
}

QString PreparePrivateFolder(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return systemError(errno);
    // Whatever stands there now is judged through a handle on it, so it cannot be swapped for
    // something else between the check and the change.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP || errno == ENOTDIR ? QStringLiteral("it is not a folder") : systemError(errno);
    struct stat st {};
    QString reason;
    if (::fstat(fd, &st) != 0)
        reason = systemError(errno);
    else if (st.st_uid != ::geteuid())
        reason = QStringLiteral("it belongs to another user");
    else if ((st.st_mode & 07777) != 0700 && ::fchmod(fd, 0700) != 0)
        reason = systemError(errno);
    ::close(fd);
    return reason;
}

WorkFolders PrepareWorkFolders(const QString& tempDir)
{
    WorkFolders f;
    f.root = tempDir + WorkRootName();
    QString refused = PreparePrivateFolder(f.root);
    if (!refused.isEmpty()) {
        // The name is taken (by another user, a link, a file): a private root of a new name.
        qCWarning(lcShell).noquote() << "The work folder" << f.root << "cannot be used:" << refused;
        QByteArray unique = QFile::encodeName(f.root + QStringLiteral("-XXXXXX"));
        if (::mkdtemp(unique.data())) {
            f.root = QFile::decodeName(unique);
            refused.clear();
        } else {
            f.error = QStringLiteral("The work folder %1 cannot be used: %2.").arg(f.root, refused);
        }
    }
    f.workDir = f.root + QStringLiteral("/WorkDir");
    f.previewDir = f.root + QStringLiteral("/previewdir");
    f.previewPages = f.root + QStringLiteral("/previewdir/preview");
    f.tempData = f.root + QStringLiteral("/tempdata");
    if (!f.error.isEmpty())
        return f;
    for (const QString& path : {f.workDir, f.previewDir, f.previewPages, f.tempData}) {
        const QString reason = ensureFolder(path);
        if (!reason.isEmpty() && f.error.isEmpty())
            f.error = QStringLiteral("The work folder %1 cannot be made: %2.").arg(path, reason);
    }
    return f;
}

} // namespace kalvio
