#pragma once

#include <QPointer>
#include <QTreeView>

class QMenu;

namespace kalvio {

class Project;
class ResourceTreeController;

// The resource tree FileTreeView: shows the project's resource tree with the pictures of its
// image list and hands clicks, right clicks and collapses to the tree's controller. A right click
// selects the node under the pointer and pops up the entry menu ("&Delete") or the import submenu.
class FileTreeView : public QTreeView {
    Q_OBJECT
public:
    FileTreeView(Project& project, ResourceTreeController& controller, QWidget* parent = nullptr);

    void setPopups(QMenu* entryMenu, QMenu* importMenu);
    // Key of the selected node; "" when none.
    QString currentKey() const;
    // Key of the node under a point of the viewport; "" away from nodes.
    QString keyAt(const QPoint& viewportPos) const;
    // Shows the node of a key (and selects it).
    void selectKey(const QString& key);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QModelIndex indexOfKey(const QString& key) const;

    Project& m_project;
    ResourceTreeController& m_controller;
    QPointer<QMenu> m_entryMenu;
    QPointer<QMenu> m_importMenu;
};

} // namespace kalvio
