#include "ui/SyncListWidget.h"

#include "model/Project.h"
#include "timeline/SyncListController.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvio {

SyncListWidget::SyncListWidget(Project& project, SyncListController& controller, QWidget* parent)
    : QWidget(parent)
    , m_project(project)
    , m_controller(controller)
{
    auto* layout = new QHBoxLayout(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("LvwContent"));
    m_view->setModel(&project.syncList);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(SyncListModel::ContentsColumn, QHeaderView::Stretch);
    // A fixed width for the time texts: measuring thousands of rows on every change of a drag
    // would cost more than the drag itself.
    m_view->horizontalHeader()->setSectionResizeMode(SyncListModel::TimeColumn, QHeaderView::Fixed);
    m_view->horizontalHeader()->resizeSection(SyncListModel::TimeColumn,
                                              m_view->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) + 24);
    m_view->setShowGrid(false);
    m_view->installEventFilter(this);
    layout->addWidget(m_view, 1);

    auto* buttons = new QVBoxLayout;
    const struct {
        QAction* action;
        const char* name;
    } actions[] = {{&controller.cmdDemote, "cmdDemote"},
                   {&controller.cmdPromote, "cmdPromote"},
                   {&controller.cmdLvwEdit, "cmdLvwEdit"},
                   {&controller.cmdLvwDel, "cmdLvwDel"}};
    controller.cmdLvwDel.setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    for (const auto& a : actions) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(a.name));
        button->setDefaultAction(a.action);
        button->setToolButtonStyle(a.action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        button->setMinimumWidth(48);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    layout->addLayout(buttons);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (m_project.syncList.currentRow() != current.row())
                    m_project.syncList.setCurrentRow(current.row());
            });
    connect(&project.syncList, &SyncListModel::currentRowChanged, this, &SyncListWidget::showCurrentRow);
    connect(m_view, &QTableView::clicked, this, [this] { m_controller.UpdateLevelButtons(); });
    connect(&controller, &SyncListController::focusListRequested, this, [this] { m_view->setFocus(); });
}

void SyncListWidget::showCurrentRow(int row)
{
    const QModelIndex current = m_view->selectionModel()->currentIndex();
    if (current.row() == row)
        return;
    if (row < 0)
        m_view->selectionModel()->clearSelection();
    else
        m_view->selectionModel()->setCurrentIndex(m_project.syncList.index(row, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

bool SyncListWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::FocusIn)
        m_controller.UpdateLevelButtons();
    return QWidget::eventFilter(watched, event);
}

} // namespace kalvio
