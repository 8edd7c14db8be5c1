#pragma once

#include <QString>
#include <QVector>

namespace kalvio {

class SettingsStore;

// One remembered project that still exists: the number of its key ("File1" is 1) and its path.
struct RecentEntry {
    int number = 0;
    QString path;
    bool operator==(const RecentEntry&) const = default;
};

// The five projects saved most recently, kept as "File1" .. "File5" of the section
// "Recent Files" ("File1" the most recent).
class RecentProjects {
public:
    static constexpr int kCount = 5;

    explicit RecentProjects(SettingsStore& settings);

    // True when one of the five keys holds exactly the path (case counts).
    bool IsRecentProject(const QString& path) const;
    // Puts the path first and moves the others down, dropping the fifth; a path already in the
    // list keeps its place.
    void AddRecentProject(const QString& path);

    // The entries whose key is not empty and whose file exists, in key order. Entries keep their
    // key's number, so a missing file leaves a gap.
    QVector<RecentEntry> existingEntries() const;

private:
    QString key(int number) const;
    SettingsStore& m_settings;
};

} // namespace kalvio
