/*
 * Keeps the recent projects as numbered keys of one settings section, File1 the newest. Adding
 * shifts each older entry down one key and syncs the store. Listing reads the keys back and keeps
 * only those whose file still exists.
 */
#include "projectfile/RecentProjects.h"

#include "util/FileSystemNames.h"
#include "util/SettingsStore.h"

namespace kalvio {

namespace {
const QString kSection = QString::fromLatin1(SettingsStore::kRecentFiles);
}

RecentProjects::RecentProjects(SettingsStore& settings)
    : m_settings(settings)
{
}

QString RecentProjects::key(int number) const
{
    return QStringLiteral("File") + QString::number(number);
}

bool RecentProjects::IsRecentProject(const QString& path) const
{
    for (int i = 1; i <= kCount; ++i) {
        if (m_settings.value(kSection, key(i)) == path)
            return true;
    }
    return false;
}

void RecentProjects::AddRecentProject(const QString& file)
{
    // The display form is what gets stored and compared, so existingEntries turns it back into a
    // file name with resolveFileName before checking that the file exists.
    const QString path = displayFileName(file);
    if (IsRecentProject(path))
        return;
    // Holds the old File1 to File4 before they are overwritten, and the old File5 is lost. Adding
    // C to A, B, D, E, F gives C, A, B, D, E.
    QString old[kCount - 1];
    for (int i = 1; i < kCount; ++i)
        old[i - 1] = m_settings.value(kSection, key(i));
    m_settings.setValue(kSection, key(1), path);
    for (int i = 2; i <= kCount; ++i)
        m_settings.setValue(kSection, key(i), old[i - 2]);
    m_settings.sync();
}

QVector<RecentEntry> RecentProjects::existingEntries() const
{
    QVector<RecentEntry> entries;
    for (int i = 1; i <= kCount; ++i) {
        const QString path = m_settings.value(kSection, key(i));
        // A name with bytes that are no text is stored as shown; it is found again by them.
        if (!path.isEmpty() && pathExists(resolveFileName(path)))
            entries.append({i, path});
    }
    return entries;
}

} // namespace kalvio
