/*
 * Keeps the slide list view and the project's slide list model agreeing on one current row, in
 * both directions. The model holds the current row; the view's selection only shows it, and
 * m_showing marks the moments when this binding changes the selection itself, so that change is
 * not taken back as the user's choice. The buttons run the controller's commands. Mouse events on
 * the list go to the controller, which decides when a move becomes a drag; startDrag then carries
 * the current row out and reports back when the drag ends.
 */
#include "ui/SlideListBinding.h"

#include "model/Project.h"
#include "ui/ActionButton.h"
#include "resources/SlideListController.h"
#include "ui/TimelineStripWidget.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QDrag>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QMouseEvent>

namespace kalvio {

SlideListBinding::SlideListBinding(Project& project, SlideListController& controller, QAbstractItemView* view,
                                   Buttons buttons, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_controller(controller)
    , m_view(view)
{
    // The buttons are bound before the check for a view, so they still work when there is no list
    // view.
    bindButtonToAction(buttons.up, controller.cmdListUp, this);
    bindButtonToAction(buttons.down, controller.cmdListDown, this);
    bindButtonToAction(buttons.remove, controller.cmdListDelete, this);
    bindButtonToAction(buttons.edit, controller.cmdListEdit, this);
    if (!view)
        return;
    if (view->model() != &project.slideList)
        view->setModel(&project.slideList);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Entries leave the list only towards the timeline, started by the controller's rules.
    view->setDragEnabled(false);
    // Mouse events of an item view arrive at its viewport, not at the view, so the filter sits
    // there.
    view->viewport()->installEventFilter(this);

    SlideListModel& model = project.slideList;
    // Only a change made by the user reaches the model; while showCurrentRow is moving the
    // selection, the model already holds that row.
    connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& current) {
        if (!m_showing)
            m_project.slideList.setCurrentRow(current.row());
    });
    connect(&model, &SlideListModel::currentRowChanged, this, &SlideListBinding::showCurrentRow);
    // Inserting, removing or resetting rows can move or drop the view's selection while the
    // model's current row stays, so the selection is shown again after each.
    const auto reshow = [this] { showCurrentRow(m_project.slideList.currentRow()); };
    connect(&model, &QAbstractItemModel::rowsInserted, this, reshow);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, reshow);
    connect(&model, &QAbstractItemModel::modelReset, this, reshow);
    connect(&model, &QAbstractItemModel::dataChanged, this, reshow);
    connect(view, &QAbstractItemView::doubleClicked, &controller, &SlideListController::listDoubleClicked);
    showCurrentRow(model.currentRow());
}

void SlideListBinding::showCurrentRow(int row)
{
    // A call made while the selection is already being changed here is skipped, so the change
    // cannot loop back.
    if (!m_view || m_showing)
        return;
    QItemSelectionModel* selection = m_view->selectionModel();
    m_showing = true;
    if (row < 0) {
        selection->clear();
    } else if (selection->currentIndex().row() != row || !selection->isRowSelected(row, QModelIndex())) {
        const QModelIndex index = m_project.slideList.index(row, 0);
        selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        m_view->scrollTo(index);
    }
    m_showing = false;
}

void SlideListBinding::startDrag()
{
    auto* drag = new QDrag(m_view);
    auto* data = new QMimeData;
    const int row = m_project.slideList.currentRow();
    // The row travels as decimal text: row 3 becomes the bytes "3".
    data->setData(QString::fromLatin1(kSlideListDragFormat), QByteArray::number(row));
    data->setText(m_project.slideList.rowText(row));
    drag->setMimeData(data);
    const QPixmap icon(m_controller.dragIcon());
    if (!icon.isNull()) {
        // The same icon for every action keeps the cursor unchanged whatever the drop target
        // accepts.
        for (Qt::DropAction action : {Qt::MoveAction, Qt::CopyAction, Qt::LinkAction})
            drag->setDragCursor(icon, action);
    }
    // exec blocks until the drop or the cancel, and the controller is told in either case.
    drag->exec(Qt::MoveAction | Qt::CopyAction);
    m_controller.dragFinished();
}

bool SlideListBinding::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_view || watched != m_view->viewport())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_controller.mousePressed();
        break;
    case QEvent::MouseButtonRelease:
        m_controller.mouseReleased();
        break;
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (m_controller.mouseMoved(mouse->buttons(), mouse->modifiers())) {
            startDrag();
            // The move is consumed, so the view does not act on it as well.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kalvio
