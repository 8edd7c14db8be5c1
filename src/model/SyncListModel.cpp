/*
 * Implements the time-sorted synchronization table. Every mutation works out the new row order
 * inside a ChangingRows guard, so changingRows() is true while views react. It also moves
 * m_current so it stays on its entry. After the guard ends, announceCurrent emits
 * currentRowChanged once, if the current row number differs. Sorting compares the time texts
 * directly with QString ordering.
 */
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
    // upper_bound returns the first row whose time is greater, so an equal time lands after the
    // existing equals. For example, with times 00:00:01.000, 00:00:02.000, 00:00:02.000, a new
    // 00:00:02.000 goes to position 3.
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), time,
                                     [](const QString& t, const SyncRow& r) { return t < r.time; });
    return static_cast<int>(it - m_rows.begin());
}

int SyncListModel::addRow(const SyncRow& row)
{
    const int at = sortedPosition(row.time);
    const int oldCurrent = m_current;
    {
        const ChangingRows changing(*this);
        beginInsertRows(QModelIndex(), at, at);
        m_rows.insert(at, row);
        if (m_current >= at)
            ++m_current; // the current entry keeps its place in the list, one row further down
        endInsertRows();
    }
    // Announced after the guard is destroyed, so a slot reacting to the new current row sees
    // changingRows() as false.
    announceCurrent(oldCurrent);
    return at;
}

int SyncListModel::setRow(int r, const SyncRow& row)
{
    if (r < 0 || r >= count())
        return -1;
    if (m_rows.at(r).time == row.time) {
        m_rows[r] = row;
        emit dataChanged(index(r, 0), index(r, 1));
        return r;
    }
    // The row's sorted place among the others, found without it.
    SyncRow old = m_rows.takeAt(r);
    // For example, with rows timed A, B, C at rows 0 to 2, moving row 0 to a time after C:
    // searching B and C alone gives 2, the row it ends on. Counting itself would give 3.
    const int at = sortedPosition(row.time);
    m_rows.insert(r, std::move(old));
    if (at == r) {
        m_rows[r] = row;
        emit dataChanged(index(r, 0), index(r, 1));
        return r;
    }
    // A move, not a removal and an insertion: views keep their selection on the moved row, and the
    // current row stays on its entry.
    const int oldCurrent = m_current;
    {
        const ChangingRows changing(*this);
        // beginMoveRows takes the destination as a row number before the move, so a move down
        // passes one past the target. For example, moving row 1 to row 3 passes 4.
        beginMoveRows(QModelIndex(), r, r, QModelIndex(), at > r ? at + 1 : at);
        m_rows.removeAt(r);
        m_rows.insert(at, row);
        // Rows between the old and new place shift one step toward the gap the moved row left.
        if (m_current == r)
            m_current = at;
        else if (r < m_current && m_current <= at)
            --m_current;
        else if (at <= m_current && m_current < r)
            ++m_current;
        endMoveRows();
    }
    emit dataChanged(index(at, 0), index(at, 1));
    announceCurrent(oldCurrent);
    return at;
}

bool SyncListModel::removeRowAt(int r)
{
    if (r < 0 || r >= count())
        return false;
    const int oldCurrent = m_current;
    {
        const ChangingRows changing(*this);
        beginRemoveRows(QModelIndex(), r, r);
        m_rows.removeAt(r);
        // Removing the current entry leaves no current row; a current row below it slides up one.
        if (m_current == r)
            m_current = -1;
        else if (m_current > r)
            --m_current;
        endRemoveRows();
    }
    announceCurrent(oldCurrent);
    return true;
}

void SyncListModel::clear()
{
    const int oldCurrent = m_current;
    {
        const ChangingRows changing(*this);
        beginResetModel();
        m_rows.clear();
        m_current = -1;
        endResetModel();
    }
    announceCurrent(oldCurrent);
}

QVector<int> SyncListModel::sortByTime()
{
    QVector<int> order(count());
    for (int i = 0; i < count(); ++i)
        order[i] = i;
    // Stable: rows with equal times keep the order they had.
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return m_rows.at(a).time < m_rows.at(b).time; });
    // An identity permutation means nothing moves, and that includes an empty list. The empty
    // vector returned tells the caller so.
    if (std::is_sorted(order.begin(), order.end()))
        return {};
    const int oldCurrent = m_current;
    QVector<int> newRowOf(count());
    {
        const ChangingRows changing(*this);
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QVector<SyncRow> sorted;
        sorted.reserve(count());
        for (int i = 0; i < count(); ++i) {
            // newRowOf inverts the permutation: order[i] is the old row that now sits at row i.
            newRowOf[order[i]] = i;
            sorted.append(m_rows.at(order[i]));
        }
        m_rows = std::move(sorted);
        // Persistent indexes, such as the views' selections, are remapped by hand between the
        // layout signals so they follow their rows.
        const QModelIndexList before = persistentIndexList();
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex& idx : before)
            after.append(index(newRowOf.value(idx.row()), idx.column()));
        changePersistentIndexList(before, after);
        if (m_current >= 0)
            m_current = newRowOf.value(m_current);
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }
    announceCurrent(oldCurrent);
    return newRowOf;
}

void SyncListModel::setTimeTexts(const QVector<std::pair<int, QString>>& texts)
{
    // first starts past the end and last before the start, so the first valid row sets both.
    // Out-of-range rows are skipped, and no signal goes out when none was valid.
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
    const int oldCurrent = m_current;
    {
        const ChangingRows changing(*this);
        beginResetModel();
        m_rows = std::move(rows);
        std::stable_sort(m_rows.begin(), m_rows.end(),
                         [](const SyncRow& a, const SyncRow& b) { return a.time < b.time; });
        m_current = -1;
        endResetModel();
    }
    announceCurrent(oldCurrent);
}

void SyncListModel::announceCurrent(int oldCurrent)
{
    // Only row numbers are compared: if a different entry now holds the same row number, nothing
    // is emitted.
    if (m_current != oldCurrent)
        emit currentRowChanged(m_current);
}

void SyncListModel::setCurrentRow(int r)
{
    // Any out-of-range request, including values below -1, clears the current row instead of being
    // refused.
    if (r < -1 || r >= count())
        r = -1;
    if (r == m_current)
        return;
    m_current = r;
    emit currentRowChanged(r);
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_SyncListModel.cpp"
