/*
 * Builds a stand-alone synchronization list: a table view on the project's sync-list model next to
 * a column of four buttons. The view and the buttons then go to a SyncListBinding, which does all
 * the wiring to the controller. The widget keeps only the view; the buttons and the binding are
 * its children and are deleted with it.
 */
#include "ui/SyncListWidget.h"

#include "model/Project.h"
#include "timeline/SyncListController.h"
#include "ui/SyncListBinding.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace kalvio {

SyncListWidget::SyncListWidget(Project& project, SyncListController& controller, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("LvwContent"));
    m_view->setModel(&project.syncList);
    m_view->verticalHeader()->hide();
    m_view->horizontalHeader()->setSectionResizeMode(SyncListModel::ContentsColumn, QHeaderView::Stretch);
    // A fixed width for the time texts: measuring thousands of rows on every change of a drag
    // would cost more than the drag itself.
    m_view->horizontalHeader()->setSectionResizeMode(SyncListModel::TimeColumn, QHeaderView::Fixed);
    // The fixed time column is the width of a sample time text in the view's font, plus 24 pixels.
    m_view->horizontalHeader()->resizeSection(SyncListModel::TimeColumn,
                                              m_view->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00.000")) + 24);
    m_view->setShowGrid(false);
    layout->addWidget(m_view, 1);

    auto* column = new QVBoxLayout;
    // Each text button gets its name and tip and is added to the column in call order, so the
    // column reads demote, promote, edit, then the delete tool button.
    auto button = [this, column](const char* name, const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        column->addWidget(b);
        return b;
    };
    SyncListBinding::Buttons buttons;
    buttons.demote = button("cmdDemote", QStringLiteral(">>"), QStringLiteral("Demote"));
    buttons.promote = button("cmdPromote", QStringLiteral("<<"), QStringLiteral("Promote"));
    buttons.edit = button("cmdLvwEdit", QStringLiteral("&Edit"), QStringLiteral("Edit"));
    auto* del = new QToolButton(this);
    del->setObjectName(QStringLiteral("cmdLvwDel"));
    del->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    del->setToolTip(QStringLiteral("Delete"));
    column->addWidget(del);
    buttons.remove = del;
    column->addStretch();
    layout->addLayout(column);
    // The binding is parented to this widget, so no pointer to it is kept and it goes when the
    // widget goes.
    new SyncListBinding(project, controller, m_view, buttons, this);
}

} // namespace kalvio
