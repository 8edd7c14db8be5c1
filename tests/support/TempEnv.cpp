/*
 * Small file helpers for tests. writeTextFile creates missing parent folders and succeeds only
 * when every byte was written. readFile gives an empty array for a file it cannot open.
 */
#include "support/TempEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kalvio::test {

bool writeTextFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(content) == content.size();
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace kalvio::test
