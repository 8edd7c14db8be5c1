#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QVector>
#include <memory>
#include <vector>

namespace kalvio {

struct TreeNodeInfo {
    QString key;
    QString caption;
    int icon = 0;
    QString parent; // "" for the root
    bool operator==(const TreeNodeInfo&) const = default;
};

class ResourceTreeModel;

// One node of the resource tree: its caption (shown, and its tooltip unless set apart), key and
// icon number, and its children in order.
class ResourceTreeNode {
public:
    QString text() const { return m_text; }
    void setText(const QString& text);
    QString toolTip() const { return m_toolTip; }
    void setToolTip(const QString& toolTip);
    QString key() const { return m_key; }
    int icon() const { return m_icon; }
    // The node's value for a role of the model (display, tooltip, key, icon number).
    QVariant data(int role) const;

    ResourceTreeNode* parent() const { return m_parent; }
    int rowCount() const { return int(m_children.size()); }
    ResourceTreeNode* child(int row) const;
    int row() const;
    QModelIndex index() const;

private:
    friend class ResourceTreeModel;
    ResourceTreeModel* m_model = nullptr;
    ResourceTreeNode* m_parent = nullptr;
    QString m_key;
    QString m_text;
    QString m_toolTip;
    int m_icon = 0;
    std::vector<std::unique_ptr<ResourceTreeNode>> m_children;
};

// The resource tree: the root "Media", six category nodes and one entry node per material entry.
// Nodes are found by key; icons are numbers into the tree's image list, which the view maps. A
// model of Qt Core alone, so that programs reading projects need no more of Qt.
class ResourceTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Roles { KeyRole = Qt::UserRole + 1, IconNumberRole };

    explicit ResourceTreeModel(QObject* parent = nullptr);
    ~ResourceTreeModel() override;

    // Creates the root and category nodes (once; existing nodes are kept).
    void BuildResourceTree();
    // Removes every node and builds the fixed nodes again.
    void ResetResourceTree();

    // Category key of a kind code ("CImage" for -1 ...); "" for slides.
    static QString categoryKeyOf(qint16 kindCode);
    static int iconOfCategory(const QString& categoryKey);

    // Adds an entry node under its category; nullptr when the category does not exist.
    ResourceTreeNode* addEntry(const QString& categoryKey, const QString& key, const QString& caption);
    ResourceTreeNode* node(const QString& key) const;
    bool removeNode(const QString& key);
    // Number of entry nodes below the categories.
    int entryCount() const;

    // Every node in tree order (depth first, parents before children).
    QVector<TreeNodeInfo> nodesInOrder() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    friend class ResourceTreeNode;
    ResourceTreeNode* nodeOf(const QModelIndex& index) const;
    QModelIndex indexOf(const ResourceTreeNode* node) const;
    // Appends a new node under `parent` (the invisible top when null), telling the views.
    ResourceTreeNode* append(ResourceTreeNode* parent, const QString& key, const QString& caption, int icon);
    void forget(const ResourceTreeNode* node);
    void changed(const ResourceTreeNode* node, int role);

    ResourceTreeNode m_top;                     // invisible: its children are the top-level rows
    QHash<QString, ResourceTreeNode*> m_byKey; // first node of each key, as a key lookup finds it
};

} // namespace kalvio
