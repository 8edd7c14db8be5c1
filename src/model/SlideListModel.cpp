/*
 * Implements the flat slide list: row texts that serve as both display text and tooltip, plus a
 * current row that the model clamps and announces. Each edit is wrapped in the matching Qt insert,
 * remove, reset or change notification, so attached views stay in step.
 */
#include "model/SlideListModel.h"

namespace kalvio {

int SlideListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant SlideListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_rows.at(index.row());
    return {};
}

void SlideListModel::appendRow(const QString& text)
{
    beginInsertRows(QModelIndex(), count(), count());
    m_rows.append(text);
    endInsertRows();
}

void SlideListModel::setRowText(int row, const QString& text)
{
    if (row < 0 || row >= count())
        return;
    m_rows[row] = text;
    emit dataChanged(index(row), index(row));
}

bool SlideListModel::removeRowAt(int row)
{
    if (row < 0 || row >= count())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    endRemoveRows();
    // A current row at or past the new end is pulled back to the last row, or to -1 once the list
    // is empty. A current row below the removed one is not shifted, so it does not follow its
    // entry.
    if (m_current >= count())
        setCurrentRow(count() - 1);
    return true;
}

bool SlideListModel::swapRows(int first, int second)
{
    if (first < 0 || second < 0 || first >= count() || second >= count())
        return false;
    m_rows.swapItemsAt(first, second);
    emit dataChanged(index(qMin(first, second)), index(qMax(first, second)));
    return true;
}

void SlideListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
    setCurrentRow(-1);
}

void SlideListModel::setCurrentRow(int row)
{
    if (row < -1 || row >= count())
        row = -1;
    if (row == m_current)
        return;
    m_current = row;
    emit currentRowChanged(row);
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_SlideListModel.cpp"
