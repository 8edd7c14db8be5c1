#include "ui/SyncListBinding.h"

#include "model/Project.h"
#include "ui/ActionButton.h"
#include "timeline/SyncListController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>
#include <QTreeView>

namespace kalvio {

SyncListBinding::SyncListBinding(Project& project, SyncListController& controller, QAbstractItemView* view,
                                 Buttons buttons, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_controller(controller)
    , m_view(view)
{
    bindButtonToAction(buttons.demote, controller.cmdDemote, this);
    bindButtonToAction(buttons.promote, controller.cmdPromote, this);
    bindButtonToAction(buttons.edit, controller.cmdLvwEdit, this);
    bindButtonToAction(buttons.remove, controller.cmdLvwDel, this);
    if (!view)
        return;
    if (view->model() != &project.syncList)
        view->setModel(&project.syncList);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Every row is one line of text. A tree view that measured each row instead would measure
    // thousands of them on every step of a group drag, which changes every time text at once.
    if (auto* tree = qobject_cast<QTreeView*>(view))
        tree->setUniformRowHeights(true);
    view->installEventFilter(this);
    SyncListModel& model = project.syncList;
    QItemSelectionModel* selection = view->selectionModel();
    // The model keeps the current row; the view's selection only shows it. What the user does in
    // the view (mouse, keys, the focus arriving) makes a row current; what the view's selection
    // does while the model moves rows around is followed by the model itself.
    connect(selection, &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_showing || m_project.syncList.changingRows())
            return;
        m_project.syncList.setCurrentRow(current.row());
        showCurrentRow(m_project.syncList.currentRow());
    });
    connect(selection, &QItemSelectionModel::selectionChanged, this, [this] {
        // A selection emptied by the user (Ctrl+click) leaves no current entry.
        if (m_showing || m_project.syncList.changingRows() || m_view->selectionModel()->hasSelection())
            return;
        m_project.syncList.setCurrentRow(-1);
        showCurrentRow(-1);
    });
    connect(&model, &SyncListModel::currentRowChanged, this, &SyncListBinding::showCurrentRow);
    const auto reshow = [this] { showCurrentRow(m_project.syncList.currentRow()); };
    connect(&model, &QAbstractItemModel::rowsInserted, this, reshow);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, reshow);
    connect(&model, &QAbstractItemModel::rowsMoved, this, reshow);
    connect(&model, &QAbstractItemModel::layoutChanged, this, reshow);
    connect(&model, &QAbstractItemModel::modelReset, this, reshow);
    connect(view, &QAbstractItemView::clicked, this, [this] { m_controller.UpdateLevelButtons(); });
    // A double click on an entry edits it, as "&Edit" does.
    connect(view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.isValid())
            m_controller.cmdLvwEdit.trigger();
    });
    connect(&controller, &SyncListController::focusListRequested, this, [this] {
        if (m_view)
            m_view->setFocus();
    });
    showCurrentRow(model.currentRow());
}

void SyncListBinding::showCurrentRow(int row)
{
    if (!m_view || m_showing)
        return;
    QItemSelectionModel* selection = m_view->selectionModel();
    m_showing = true;
    if (row < 0) {
        if (selection->hasSelection() || selection->currentIndex().isValid())
            selection->clear();
    } else {
        const QModelIndexList selected = selection->selectedRows();
        if (selection->currentIndex().row() != row || selected.size() != 1 || selected.first().row() != row)
            selection->setCurrentIndex(m_project.syncList.index(row, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    m_showing = false;
}

bool SyncListBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::FocusIn)
        m_controller.UpdateLevelButtons();
    return QObject::eventFilter(watched, event);
}

} // namespace kalvio
