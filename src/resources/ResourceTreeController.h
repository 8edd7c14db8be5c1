#pragma once

#include <QObject>
#include <QString>
#include <array>

class QAction;

namespace kalvio {

class ImportController;
class MediaPlayer;
class Project;
class SyncListController;

// The command side of the resource tree FileTreeView: a click on a category prepares the import
// button for that kind, a click on an entry shows it in the slide view, a right click chooses the
// popup, and Delete removes an entry with everything that hangs on it. Nodes are named by key.
class ResourceTreeController : public QObject {
    Q_OBJECT
public:
    enum class Popup { None, EntryMenu, ImportMenu };
    // File > "&Import" entries in menu order: AVFile, PowerPoint Presentations, Image, HTML,
    // Flash, URL. Missing ones are left alone.
    using ImportEntries = std::array<QAction*, 6>;

    ResourceTreeController(Project& project, ImportController& import, SyncListController& syncList,
                           MediaPlayer& player, QString programDir, ImportEntries importEntries = {},
                           QObject* parent = nullptr);

    // cmdTvwDel: enabled only while an entry has been clicked.
    bool deleteEnabled() const { return m_deleteEnabled; }

    void nodeClicked(const QString& key);
    // The right button pressed over the node `key`: selects nothing itself (the view does), sets
    // the import button and the import entries, and says which popup to show.
    Popup rightClicked(const QString& key);
    void nodeCollapsed();
    // Deletes the entry of the selected node ("" when none is selected) with its slide-list row,
    // its synchronization, and for the deck every slide. A category or the root removes nothing;
    // the project is marked changed all the same.
    void deleteNode(const QString& key);
    // Empties the tree to its fixed nodes and marks the project changed.
    void ResetResourceTree();

signals:
    void deleteEnabledChanged(bool enabled);

private:
    void setDeleteEnabled(bool enabled);
    QString categoryOf(const QString& key) const;

    Project& m_project;
    ImportController& m_import;
    SyncListController& m_syncList;
    MediaPlayer& m_player;
    QString m_programDir;
    ImportEntries m_entries;
    bool m_deleteEnabled = false;
};

} // namespace kalvio
