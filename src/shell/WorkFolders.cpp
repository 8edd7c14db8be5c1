#include "shell/WorkFolders.h"

#include "util/FileHelpers.h"

#include <QDir>
#include <QLoggingCategory>

namespace kalvio {

Q_LOGGING_CATEGORY(lcShell, "kalvio.shell")

namespace {

void ensureFolder(const QString& path)
{
    if (FolderExists(path))
        return;
    // Only the last level is made: the root must exist before the folders below it.
    if (!QDir().mkdir(path))
        qCWarning(lcShell) << "Cannot create the work folder" << path;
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

WorkFolders PrepareWorkFolders(const QString& tempDir)
{
    WorkFolders f;
    f.root = tempDir + QStringLiteral("Kalvio");
    ensureFolder(f.root);
    f.workDir = f.root + QStringLiteral("/WorkDir");
    f.previewDir = f.root + QStringLiteral("/previewdir");
    f.previewPages = f.root + QStringLiteral("/previewdir/preview");
    f.tempData = f.root + QStringLiteral("/tempdata");
    for (const QString& path : {f.workDir, f.previewDir, f.previewPages, f.tempData})
        ensureFolder(path);
    return f;
}

} // namespace kalvio
