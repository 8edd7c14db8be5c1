/*
 * Fills the synchronize tab with named controls placed without layouts. It sets up the resource
 * tree through an icon proxy, buttons for loading, deleting and help, a slide picture with a
 * hidden page-viewer placeholder, a video placeholder, the slide list with its buttons, and
 * "&Next". Only the load, delete and help buttons are connected to commands here. The others are
 * only made and named.
 */
#include "model/Project.h"
#include "model/ResourceTreeModel.h"
#include "ui/AppIcons.h"
#include "shell/ControlNames.h"
#include "ui/TabPages.h"

#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>

namespace kalvio {

namespace {

// The tree model keeps image numbers; the view shows the pictures of its image list.
class TreeImageProxy : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the decoration role changes: the model's icon number becomes a picture through
        // AppIcons::treeImage. Every other role passes through unchanged.
        if (role == Qt::DecorationRole)
            return AppIcons::treeImage(QIdentityProxyModel::data(index, ResourceTreeModel::IconNumberRole).toInt());
        return QIdentityProxyModel::data(index, role);
    }
};

QToolButton* pictureButton(QWidget* page, const char* name, const char* icon, const char* tooltip)
{
    // The icon is looked up by name in AppIcons. Auto-raise is off, so the button shows a raised
    // look by default; help turns it back on.
    auto* b = named(new QToolButton(page), name);
    b->setIcon(AppIcons::button(QString::fromLatin1(icon)));
    b->setToolTip(QString::fromLatin1(tooltip));
    b->setAutoRaise(false);
    return b;
}

} // namespace

void BuildSynchronizePage(QWidget* page, Project& project, MainActions& actions)
{
    auto* tree = named(new QTreeView(page), ctl::FileTreeView);
    // The proxy is a child of the tree and is deleted with it.
    auto* proxy = new TreeImageProxy(tree);
    proxy->setSourceModel(&project.resourceTree);
    tree->setModel(proxy);
    tree->setHeaderHidden(true);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    // expandAll covers only the rows present now. The connection below expands each parent that
    // gains rows later, mapping the source index through the proxy, since the tree's indexes
    // belong to the proxy.
    tree->expandAll();
    QObject::connect(&project.resourceTree, &QAbstractItemModel::rowsInserted, tree,
                     [tree](const QModelIndex& parent) { tree->expand(static_cast<QAbstractProxyModel*>(tree->model())->mapFromSource(parent)); });

    auto* load = named(new QPushButton(QStringLiteral("Load  Files"), page), ctl::cmdLoadFile);
    runsCommand(load, actions, QStringLiteral("cmdLoadFile"));
    auto* del = pictureButton(page, ctl::cmdTvwDel, "delete", "Delete");
    // Delete starts disabled, but its click is still tied to mnuDelete.
    del->setEnabled(false);
    runsCommand(del, actions, QStringLiteral("mnuDelete"));

    // The slide view: a stretched picture, and the page viewer of the same place for pages (the
    // window puts the WebEngine viewer in its place when it hosts the synchronization part).
    auto* slide = named(new QLabel(page), ctl::ImgPPT);
    slide->setFrameShape(QFrame::Box);
    // The label stretches whatever picture it is given to its own size.
    slide->setScaledContents(true);
    slide->setAlignment(Qt::AlignCenter);
    slide->setAutoFillBackground(true);
    QPalette white = slide->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, QColor(0x90, 0x90, 0x90));
    slide->setPalette(white);
    // An empty widget named WBHtml, hidden, holds the page viewer's place.
    auto* viewer = named(new QWidget(page), ctl::WBHtml);
    viewer->hide();

    // The player host takes the place of this picture.
    auto* player = named(new QLabel(page), ctl::PicVideo);
    player->setFrameShape(QFrame::Box);
    player->setAutoFillBackground(true);
    player->setAlignment(Qt::AlignCenter);
    QPalette dark = player->palette();
    dark.setColor(QPalette::Window, QColor(0x26, 0x32, 0x38));
    player->setPalette(dark);
    // A 64×64 "player" icon shows on the dark placeholder until the player host takes its place.
    player->setPixmap(AppIcons::button(QStringLiteral("player")).pixmap(64, 64));

    auto* help = pictureButton(page, ctl::imgHelp, "help", "Help");
    help->setAutoRaise(true);
    runsCommand(help, actions, QStringLiteral("imgHelp"));

    auto* list = named(new QListView(page), ctl::List1);
    list->setModel(&project.slideList);
    // No edit triggers, so slide names cannot be edited in place.
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // These three buttons start disabled and get no click connection here.
    pictureButton(page, ctl::cmdListUp, "up", "Move Up")->setEnabled(false);
    pictureButton(page, ctl::cmdListDown, "down", "Move Down")->setEnabled(false);
    pictureButton(page, ctl::cmdListDelete, "delete", "Delete")->setEnabled(false);
    // Neither "&Edit" nor "&Next" is connected to anything here.
    named(new QPushButton(QStringLiteral("&Edit"), page), ctl::cmdListEdit);
    auto* next = named(new QPushButton(QStringLiteral("&Next"), page), ctl::cmdNext);
    next->setToolTip(QStringLiteral("Add to Timeline"));
}

} // namespace kalvio
