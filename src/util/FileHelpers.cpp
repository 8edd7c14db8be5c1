#include "util/FileHelpers.h"

#include "util/FileSystemNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

namespace kalvio {

namespace {

// Position (0-based) of the last separator; -1 when there is none.
qsizetype lastSeparator(const QString& path)
{
    return path.lastIndexOf(QLatin1Char('/'));
}

void letEventsRun()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace

bool FileExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat info {};
    return ::stat(encodeFileName(path).constData(), &info) == 0;
}

bool FolderExists(const QString& path)
{
    if (path.isEmpty())
        return false;
    struct stat info {};
    if (::stat(encodeFileName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode);
}

QString FileNameOf(const QString& path)
{
    const qsizetype hit = lastSeparator(path);
    return hit < 0 ? path : path.mid(hit + 1);
}

QString FolderOf(const QString& path)
{
    const qsizetype hit = lastSeparator(path);
    return hit < 0 ? QString() : path.left(hit + 1);
}

void CopyFolderFiles(const QString& source, const QString& destination, CopyProgress& progress)
{
    const QDir dir(source);
    const QFileInfoList entries = dir.entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);

    // "." and ".." count as visited entries, as they always have for the progress display.
    if (dir.exists()) {
        for (int i = 0; i < 2; ++i) {
            letEventsRun();
            ++progress.intCopyCount;
        }
    }
    for (const QFileInfo& entry : entries) {
        if (!entry.isDir()) {
            const QString target = destination + QLatin1Char('/') + entry.fileName();
            const QFileInfo existing(target);
            // A read-only destination file is kept, as the author protected it (judged by its
            // mode bits, so the answer is the same for every user).
            const bool protectedTarget = existing.exists() && existing.isFile()
                                         && !(existing.permissions() & QFileDevice::WriteOwner);
            const QString staged = target + QStringLiteral(".kalvio-copy");
            // Copy beside the target first, so a failed copy never costs the old file.
            QFile::remove(staged);
            if (!protectedTarget && QFile::copy(entry.filePath(), staged)) {
                QFile::setPermissions(staged, QFile::permissions(staged) | QFileDevice::WriteOwner);
                const bool replaced = (!QFile::exists(target) || QFile::remove(target))
                                      && QFile::rename(staged, target);
                if (!replaced)
                    QFile::remove(staged);
            }
        }
        letEventsRun();
        ++progress.intCopyCount;
    }
    progress.blnCopyDone = true;
}

void PauseMs(qint32 milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() <= milliseconds) {
        if (QCoreApplication::instance()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        // processEvents returns at once when nothing is pending; do not spin a whole core.
        if (timer.elapsed() <= milliseconds)
            QThread::msleep(2);
    }
}

} // namespace kalvio
