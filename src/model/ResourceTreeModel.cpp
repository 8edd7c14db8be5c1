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

constexpr FixedNode kCategories[] = {
    {"CVideo", "Video", 2, KindMedia},  {"CPpt", "PPT", 3, KindDeck},
    {"CImage", "Image", 4, KindImage},  {"CHtm", "Html", 5, KindHtml},
    {"CFlash", "Flash", 6, KindFlash},  {"CUrl", "URL", 7, KindUrl},
};

void collect(const QStandardItem* item, const QString& parentKey, QVector<TreeNodeInfo>& out)
{
    const QString key = item->data(ResourceTreeModel::KeyRole).toString();
    out.append({key, item->text(), item->data(ResourceTreeModel::IconNumberRole).toInt(), parentKey});
    for (int r = 0; r < item->rowCount(); ++r)
        collect(item->child(r), key, out);
}

} // namespace

ResourceTreeModel::ResourceTreeModel(QObject* parent)
    : QStandardItemModel(parent)
{
}

QStandardItem* ResourceTreeModel::makeNode(const QString& key, const QString& caption, int icon)
{
    auto* item = new QStandardItem(caption);
    item->setEditable(false);
    item->setData(key, KeyRole);
    item->setData(icon, IconNumberRole);
    item->setToolTip(caption);
    if (!m_byKey.contains(key))
        m_byKey.insert(key, item);
    return item;
}

void ResourceTreeModel::BuildResourceTree()
{
    if (node(QStringLiteral("R")))
        return;
    QStandardItem* root = makeNode(QStringLiteral("R"), QStringLiteral("Media"), 1);
    appendRow(root);
    for (const FixedNode& c : kCategories)
        root->appendRow(makeNode(QString::fromLatin1(c.key), QString::fromLatin1(c.caption), c.icon));
}

void ResourceTreeModel::ResetResourceTree()
{
    m_byKey.clear();
    clear();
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
    return categoryKey == QLatin1String("R") ? 1 : 0;
}

QStandardItem* ResourceTreeModel::addEntry(const QString& categoryKey, const QString& key, const QString& caption)
{
    QStandardItem* category = node(categoryKey);
    if (!category || categoryKey == QLatin1String("R"))
        return nullptr;
    QStandardItem* entry = makeNode(key, caption, iconOfCategory(categoryKey));
    category->appendRow(entry);
    return entry;
}

QStandardItem* ResourceTreeModel::node(const QString& key) const
{
    return m_byKey.value(key, nullptr);
}

void ResourceTreeModel::forget(const QStandardItem* item)
{
    for (int r = 0; r < item->rowCount(); ++r)
        forget(item->child(r));
    const QString key = item->data(KeyRole).toString();
    if (m_byKey.value(key) == item)
        m_byKey.remove(key);
}

bool ResourceTreeModel::removeNode(const QString& key)
{
    QStandardItem* item = node(key);
    if (!item)
        return false;
    forget(item);
    const QModelIndex idx = indexFromItem(item);
    return removeRow(idx.row(), idx.parent());
}

int ResourceTreeModel::entryCount() const
{
    const QStandardItem* root = node(QStringLiteral("R"));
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
    for (int r = 0; r < rowCount(); ++r)
        collect(item(r), QString(), out);
    return out;
}

} // namespace kalvio
