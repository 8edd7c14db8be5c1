#pragma once

#include <QStandardItemModel>
#include <QHash>
#include <QVector>

namespace kalvio {

struct TreeNodeInfo {
    QString key;
    QString caption;
    int icon = 0;
    QString parent; // "" for the root
    bool operator==(const TreeNodeInfo&) const = default;
};

// The resource tree: the root "Media", six category nodes and one entry node per material entry.
// Nodes are found by key; icons are numbers into the tree's image list, which the view maps.
class ResourceTreeModel : public QStandardItemModel {
    Q_OBJECT
public:
    enum Roles { KeyRole = Qt::UserRole + 1, IconNumberRole };

    explicit ResourceTreeModel(QObject* parent = nullptr);

    // Creates the root and category nodes (once; existing nodes are kept).
    void BuildResourceTree();
    // Removes every node and builds the fixed nodes again. (Use this, not clear(), so the key
    // index stays in step.)
    void ResetResourceTree();

    // Category key of a kind code ("CImage" for -1 ...); "" for slides.
    static QString categoryKeyOf(qint16 kindCode);
    static int iconOfCategory(const QString& categoryKey);

    // Adds an entry node under its category; nullptr when the category does not exist.
    QStandardItem* addEntry(const QString& categoryKey, const QString& key, const QString& caption);
    QStandardItem* node(const QString& key) const;
    bool removeNode(const QString& key);
    // Number of entry nodes below the categories.
    int entryCount() const;

    // Every node in tree order (depth first, parents before children).
    QVector<TreeNodeInfo> nodesInOrder() const;

private:
    void forget(const QStandardItem* item);
    QHash<QString, QStandardItem*> m_byKey; // first node of each key, as a key lookup finds it
    QStandardItem* makeNode(const QString& key, const QString& caption, int icon);
};

} // namespace kalvio
