#include "ui/SyncListBinding.h"

#include "model/Project.h"
#include "timeline/SyncListController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QEvent>
#include <QItemSelectionModel>

namespace kalvio {

namespace {

void bindButton(QAbstractButton* button, QAction& action, QObject* context)
{
    if (!button)
        return;
    button->setEnabled(action.isEnabled());
    QObject::connect(button, &QAbstractButton::clicked, &action, &QAction::trigger);
    QObject::connect(&action, &QAction::changed, context, [button, &action] { button->setEnabled(action.isEnabled()); });
}

} // namespace

SyncListBinding::SyncListBinding(Project& project, SyncListController& controller, QAbstractItemView* view,
                                 Buttons buttons, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_controller(controller)
    , m_view(view)
{
    bindButton(buttons.demote, controller.cmdDemote, this);
    bindButton(buttons.promote, controller.cmdPromote, this);
    bindButton(buttons.edit, controller.cmdLvwEdit, this);
    bindButton(buttons.remove, controller.cmdLvwDel, this);
    if (!view)
        return;
    if (view->model() != &project.syncList)
        view->setModel(&project.syncList);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->installEventFilter(this);
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (m_project.syncList.currentRow() != current.row())
            m_project.syncList.setCurrentRow(current.row());
    });
    connect(&project.syncList, &SyncListModel::currentRowChanged, this, &SyncListBinding::showCurrentRow);
    connect(view, &QAbstractItemView::clicked, this, [this] { m_controller.UpdateLevelButtons(); });
    connect(&controller, &SyncListController::focusListRequested, this, [this] {
        if (m_view)
            m_view->setFocus();
    });
}

void SyncListBinding::showCurrentRow(int row)
{
    if (!m_view)
        return;
    QItemSelectionModel* selection = m_view->selectionModel();
    if (selection->currentIndex().row() == row)
        return;
    if (row < 0)
        selection->clear();
    else
        selection->setCurrentIndex(m_project.syncList.index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool SyncListBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::FocusIn)
        m_controller.UpdateLevelButtons();
    return QObject::eventFilter(watched, event);
}

} // namespace kalvio
