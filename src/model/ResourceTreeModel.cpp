/*
 * Serves the resource tree to Qt views. The tree is an invisible top node whose children own their
 * children through unique_ptr. A fixed root "R" holds six category nodes from kCategories, and
 * entries are added under a category. A hash from key to node gives direct lookup, and each model
 * index carries its node as the internal pointer. Nodes tell the model about text and tooltip
 * changes so that views get dataChanged. Every insertion and removal is wrapped in the matching
 * begin and end calls.
 */
#include "model/ResourceTreeModel.h"

#include "model/SlideSyn.h"

namespace kalvio {

namespace {

struct FixedNode {
    const char* key;
    const char* caption;
    int icon;
    qint16 kind;
};

// Each category's key, caption, icon number and kind code. categoryKeyOf and iconOfCategory search
// this table, and BuildResourceTree creates the nodes in this order.
constexpr FixedNode kCategories[] = {
    {"CVideo", "Video", 2, KindMedia},  {"CPpt", "PPT", 3, KindDeck},
    {"CImage", "Image", 4, KindImage},  {"CHtm", "Html", 5, KindHtml},
    {"CFlash", "Flash", 6, KindFlash},  {"CUrl", "URL", 7, KindUrl},
};

// Depth-first, parent before children. The root node gets the parent key "".
void collect(const ResourceTreeNode* node, const QString& parentKey, QVector<TreeNodeInfo>& out)
{
    out.append({node->key(), node->text(), node->icon(), parentKey});
    for (int r = 0; r < node->rowCount(); ++r)
        collect(node->child(r), node->key(), out);
}

} // namespace

// A node not yet attached to a model only stores the text. Only DisplayRole is signalled, though
// EditRole returns the same text.
void ResourceTreeNode::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    if (m_model)
        m_model->changed(this, Qt::DisplayRole);
}

void ResourceTreeNode::setToolTip(const QString& toolTip)
{
    if (toolTip == m_toolTip)
        return;
    m_toolTip = toolTip;
    if (m_model)
        m_model->changed(this, Qt::ToolTipRole);
}

QVariant ResourceTreeNode::data(int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return m_text;
    case Qt::ToolTipRole: return m_toolTip;
    case ResourceTreeModel::KeyRole: return m_key;
    case ResourceTreeModel::IconNumberRole: return m_icon;
    default: return {};
    }
}

ResourceTreeNode* ResourceTreeNode::child(int row) const
{
    // A row out of range gives nullptr, which index() turns into an invalid index.
    return row >= 0 && row < rowCount() ? m_children[size_t(row)].get() : nullptr;
}

// Finds the row by a linear scan of the parent's children. The top node reports row 0.
int ResourceTreeNode::row() const
{
    if (!m_parent)
        return 0;
    for (int r = 0; r < m_parent->rowCount(); ++r)
        if (m_parent->m_children[size_t(r)].get() == this)
            return r;
    return -1;
}

QModelIndex ResourceTreeNode::index() const
{
    return m_model ? m_model->indexOf(this) : QModelIndex();
}

ResourceTreeModel::ResourceTreeModel(QObject* parent)
    : QAbstractItemModel(parent)
{
}

ResourceTreeModel::~ResourceTreeModel() = default;

// A null parent means the invisible top node. beginInsertRows must come before the push so views
// see a consistent tree. The tooltip starts equal to the caption. With a duplicate key, the
// earlier node keeps the hash slot and the new one is reachable only through the tree.
ResourceTreeNode* ResourceTreeModel::append(ResourceTreeNode* parent, const QString& key, const QString& caption,
                                            int icon)
{
    ResourceTreeNode* under = parent ? parent : &m_top;
    const int row = under->rowCount();
    beginInsertRows(indexOf(under), row, row);
    auto node = std::make_unique<ResourceTreeNode>();
    node->m_model = this;
    node->m_parent = under;
    node->m_key = key;
    node->m_text = caption;
    node->m_toolTip = caption;
    node->m_icon = icon;
    ResourceTreeNode* added = node.get();
    under->m_children.push_back(std::move(node));
    if (!m_byKey.contains(key))
        m_byKey.insert(key, added);
    endInsertRows();
    return added;
}

// The lookup of "R" makes repeated calls harmless; the constructor and ResetResourceTree both call
// this method.
void ResourceTreeModel::BuildResourceTree()
{
    if (node(QStringLiteral("R")))
        return;
    ResourceTreeNode* root = append(nullptr, QStringLiteral("R"), QStringLiteral("Media"), 1);
    for (const FixedNode& c : kCategories)
        append(root, QString::fromLatin1(c.key), QString::fromLatin1(c.caption), c.icon);
}

// The hash is cleared along with the nodes it points to, inside the reset bracket. The fixed root
// and categories are then rebuilt, leaving no entries.
void ResourceTreeModel::ResetResourceTree()
{
    beginResetModel();
    m_byKey.clear();
    m_top.m_children.clear();
    endResetModel();
    BuildResourceTree();
}

QString ResourceTreeModel::categoryKeyOf(qint16 kindCode)
{
    for (const FixedNode& c : kCategories) {
        if (c.kind == kindCode)
            return QString::fromLatin1(c.key);
    }
    return {};
}

int ResourceTreeModel::iconOfCategory(const QString& categoryKey)
{
    for (const FixedNode& c : kCategories) {
        if (categoryKey == QLatin1String(c.key))
            return c.icon;
    }
    // "R" has icon 1, and any key that is not a category gets 0.
    return categoryKey == QLatin1String("R") ? 1 : 0;
}

ResourceTreeNode* ResourceTreeModel::addEntry(const QString& categoryKey, const QString& key, const QString& caption)
{
    ResourceTreeNode* category = node(categoryKey);
    // Entries go under an existing node other than the root. A missing key returns nullptr and
    // adds nothing.
    if (!category || categoryKey == QLatin1String("R"))
        return nullptr;
    return append(category, key, caption, iconOfCategory(categoryKey));
}

ResourceTreeNode* ResourceTreeModel::node(const QString& key) const
{
    return m_byKey.value(key, nullptr);
}

// A hash slot is dropped only if it points to this exact node, so another node that shares the key
// keeps its slot.
void ResourceTreeModel::forget(const ResourceTreeNode* node)
{
    for (int r = 0; r < node->rowCount(); ++r)
        forget(node->child(r));
    if (m_byKey.value(node->key()) == node)
        m_byKey.remove(node->key());
}

// forget must run before erase, because erase destroys the subtree whose keys are still in the
// hash.
bool ResourceTreeModel::removeNode(const QString& key)
{
    ResourceTreeNode* gone = node(key);
    if (!gone)
        return false;
    ResourceTreeNode* parent = gone->m_parent;
    const int row = gone->row();
    beginRemoveRows(indexOf(parent), row, row);
    forget(gone);
    parent->m_children.erase(parent->m_children.begin() + row);
    endRemoveRows();
    return true;
}

// Counts the children of each category (the entries), not the categories. It is 0 when the root is
// missing.
int ResourceTreeModel::entryCount() const
{
    const ResourceTreeNode* root = node(QStringLiteral("R"));
    if (!root)
        return 0;
    int n = 0;
    for (int r = 0; r < root->rowCount(); ++r)
        n += root->child(r)->rowCount();
    return n;
}

QVector<TreeNodeInfo> ResourceTreeModel::nodesInOrder() const
{
    QVector<TreeNodeInfo> out;
    for (int r = 0; r < m_top.rowCount(); ++r)
        collect(m_top.child(r), QString(), out);
    return out;
}

// An invalid index, or an index from another model, stands for the invisible top node.
ResourceTreeNode* ResourceTreeModel::nodeOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return const_cast<ResourceTreeNode*>(&m_top);
    return static_cast<ResourceTreeNode*>(index.internalPointer());
}

// The top node and null map to the invalid index, which Qt reads as "no parent".
QModelIndex ResourceTreeModel::indexOf(const ResourceTreeNode* node) const
{
    if (!node || node == &m_top)
        return {};
    return createIndex(node->row(), 0, const_cast<ResourceTreeNode*>(node));
}

void ResourceTreeModel::changed(const ResourceTreeNode* node, int role)
{
    const QModelIndex at = indexOf(node);
    emit dataChanged(at, at, {role});
}

// Only column 0 exists, under any parent.
QModelIndex ResourceTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || (parent.isValid() && parent.column() != 0))
        return {};
    const ResourceTreeNode* under = nodeOf(parent);
    ResourceTreeNode* at = under->child(row);
    return at ? createIndex(row, 0, at) : QModelIndex();
}

QModelIndex ResourceTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    // For a category's root, "R", the parent is the top node, which gives the invalid index.
    return indexOf(nodeOf(child)->m_parent);
}

int ResourceTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return nodeOf(parent)->rowCount();
}

int ResourceTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant ResourceTreeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    return nodeOf(index)->data(role);
}

// Items can be selected but not edited or dragged.
Qt::ItemFlags ResourceTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_ResourceTreeModel.cpp"
