/*
 * Shows the project's resource tree through an identity proxy that turns each node's image number
 * into a picture, and passes left clicks, collapses and right clicks on to the resource tree
 * controller. Nodes are named by the string in ResourceTreeModel::KeyRole, both on the way out and
 * when a key is turned back into a view index for selection. setPopups must be called before right
 * clicks can show a menu. The menus are held in QPointers, so a deleted menu reads as null and no
 * menu appears.
 */
#include "ui/FileTreeView.h"

#include "model/Project.h"
#include "model/ResourceTreeModel.h"
#include "resources/ResourceTreeController.h"
#include "ui/AppIcons.h"

#include <QIdentityProxyModel>
#include <QMenu>
#include <QMouseEvent>

namespace kalvio {

namespace {

// The tree model keeps image numbers; the view shows the pictures of its image list.
class TreeImageProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the decoration role is replaced: the integer in IconNumberRole of the same source row
    // is turned into a picture by AppIcons::treeImage, and every other role passes through
    // unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DecorationRole)
            return AppIcons::treeImage(QIdentityProxyModel::data(index, ResourceTreeModel::IconNumberRole).toInt());
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

FileTreeView::FileTreeView(Project& project, ResourceTreeController& controller, QWidget* parent)
    : QTreeView(parent)
    , m_project(project)
    , m_controller(controller)
{
    // The view owns the proxy. Indexes of the project's model must pass through it both ways, and
    // indexOfKey relies on model() being this proxy.
    auto* proxy = new TreeImageProxy(this);
    proxy->setSourceModel(&project.resourceTree);
    setModel(proxy);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Right clicks are handled in mousePressEvent, so Qt's context-menu request is switched off
    // here.
    setContextMenuPolicy(Qt::NoContextMenu);
    expandAll();
    // A new entry shows at once: its category opens.
    connect(&project.resourceTree, &QAbstractItemModel::rowsInserted, this,
            [this, proxy](const QModelIndex& parent) { expand(proxy->mapFromSource(parent)); });
    // After a reset every node is collapsed again, so the whole tree is reopened.
    connect(&project.resourceTree, &QAbstractItemModel::modelReset, this, &QTreeView::expandAll);
    connect(this, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { m_controller.nodeClicked(index.data(ResourceTreeModel::KeyRole).toString()); });
    connect(this, &QTreeView::collapsed, this, [this] { m_controller.nodeCollapsed(); });
}

void FileTreeView::setPopups(QMenu* entryMenu, QMenu* importMenu)
{
    m_entryMenu = entryMenu;
    m_importMenu = importMenu;
}

QString FileTreeView::currentKey() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? index.data(ResourceTreeModel::KeyRole).toString() : QString();
}

QString FileTreeView::keyAt(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? index.data(ResourceTreeModel::KeyRole).toString() : QString();
}

QModelIndex FileTreeView::indexOfKey(const QString& key) const
{
    const ResourceTreeNode* node = m_project.resourceTree.node(key);
    if (!node)
        return {};
    // The static_cast holds only because the constructor set this proxy as the model. The node's
    // source index is mapped to the matching view index, and an unknown key yields an invalid
    // index.
    return static_cast<const QIdentityProxyModel*>(model())->mapFromSource(node->index());
}

void FileTreeView::selectKey(const QString& key)
{
    const QModelIndex index = indexOfKey(key);
    if (index.isValid()) {
        // Scrolling first brings the node into view before it becomes current. An unknown key
        // leaves the selection as it was.
        scrollTo(index);
        setCurrentIndex(index);
    }
}

void FileTreeView::mousePressEvent(QMouseEvent* event)
{
    // Every button other than the right one keeps the normal tree behaviour, such as selection,
    // click signals and expanding.
    if (event->button() != Qt::RightButton) {
        QTreeView::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A right click away from any node does nothing and leaves the selection unchanged.
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    const auto popup = m_controller.rightClicked(index.data(ResourceTreeModel::KeyRole).toString());
    // The controller decides which popup the key gets. Any other Popup value, or a menu that was
    // never set or has been deleted, shows nothing. The menu opens at the click point, mapped from
    // viewport to screen coordinates.
    QMenu* menu = popup == ResourceTreeController::Popup::EntryMenu    ? m_entryMenu.data()
                  : popup == ResourceTreeController::Popup::ImportMenu ? m_importMenu.data()
                                                                       : nullptr;
    if (menu)
        menu->popup(viewport()->mapToGlobal(pos));
}

} // namespace kalvio
