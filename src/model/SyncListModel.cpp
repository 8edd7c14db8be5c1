#include "model/SyncListModel.h"

#include <algorithm>

namespace kalvio {

int SyncListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

int SyncListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SyncListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const SyncRow& r = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return index.column() == ContentsColumn ? r.contents : r.time;
    if (role == Qt::ToolTipRole)
        return r.tooltip;
    return {};
}

QVariant SyncListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == ContentsColumn ? QStringLiteral("Contents") : QStringLiteral("Time");
}

int SyncListModel::sortedPosition(const QString& time) const
{
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), time,
                                     [](const QString& t, const SyncRow& r) { return t < r.time; });
    return static_cast<int>(it - m_rows.begin());
}

int SyncListModel::addRow(const SyncRow& row)
{
    const int at = sortedPosition(row.time);
    beginInsertRows(QModelIndex(), at, at);
    m_rows.insert(at, row);
    endInsertRows();
    return at;
}

int SyncListModel::setRow(int r, const SyncRow& row)
{
    if (r < 0 || r >= count())
        return -1;
    const bool wasCurrent = (r == m_current);
    if (m_rows.at(r).time == row.time) {
        m_rows[r] = row;
        emit dataChanged(index(r, 0), index(r, 1));
        return r;
    }
    removeRowAt(r);
    const int at = addRow(row);
    if (wasCurrent)
        setCurrentRow(at);
    return at;
}

bool SyncListModel::removeRowAt(int r)
{
    if (r < 0 || r >= count())
        return false;
    beginRemoveRows(QModelIndex(), r, r);
    m_rows.removeAt(r);
    endRemoveRows();
    if (m_current == r)
        setCurrentRow(-1);
    else if (m_current > r)
        setCurrentRow(m_current - 1);
    return true;
}

void SyncListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
    setCurrentRow(-1);
}

QVector<int> SyncListModel::sortByTime()
{
    QVector<int> order(count());
    for (int i = 0; i < count(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_rows.at(a).time < m_rows.at(b).time; });
    if (std::is_sorted(order.begin(), order.end()))
        return {};
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QVector<int> newRowOf(count());
    QVector<SyncRow> sorted;
    sorted.reserve(count());
    for (int i = 0; i < count(); ++i) {
        newRowOf[order[i]] = i;
        sorted.append(m_rows.at(order[i]));
    }
    m_rows = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& idx : before)
        after.append(index(newRowOf.value(idx.row()), idx.column()));
    changePersistentIndexList(before, after);
    const int oldCurrent = m_current;
    if (oldCurrent >= 0)
        m_current = newRowOf.value(oldCurrent);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (m_current != oldCurrent)
        emit currentRowChanged(m_current);
    return newRowOf;
}

void SyncListModel::setTimeTexts(const QVector<std::pair<int, QString>>& texts)
{
    int first = count();
    int last = -1;
    for (const auto& [r, text] : texts) {
        if (r < 0 || r >= count())
            continue;
        m_rows[r].time = text;
        first = qMin(first, r);
        last = qMax(last, r);
    }
    if (last >= 0)
        emit dataChanged(index(first, TimeColumn), index(last, TimeColumn));
}

void SyncListModel::setRows(QVector<SyncRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const SyncRow& a, const SyncRow& b) { return a.time < b.time; });
    endResetModel();
    setCurrentRow(-1);
}

void SyncListModel::setCurrentRow(int r)
{
    if (r < -1 || r >= count())
        r = -1;
    if (r == m_current)
        return;
    m_current = r;
    emit currentRowChanged(r);
}

} // namespace kalvio
