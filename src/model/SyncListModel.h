#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QVector>
#include <utility>

namespace kalvio {

// One row of the synchronization view. The view stores nothing but texts: a row finds its item
// through the parsed time text.
struct SyncRow {
    QString contents; // topic, indented by 4 spaces at level 2 and 8 at level 3
    QString time;     // FormatMs of the item's time
    QString tooltip;
    bool operator==(const SyncRow&) const = default;
};

// The synchronization view: columns "Contents" and "Time", always sorted ascending by the time
// text (the long time form sorts chronologically as text). Rows with equal times keep their
// insertion order.
class SyncListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ContentsColumn = 0, TimeColumn = 1 };

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    SyncRow row(int r) const { return m_rows.value(r); }
    const QVector<SyncRow>& rows() const { return m_rows; }

    // Inserts at the sorted place; returns the row it landed on.
    int addRow(const SyncRow& row);
    // Replaces a row and moves it to its sorted place; returns the new row number.
    int setRow(int r, const SyncRow& row);
    bool removeRowAt(int r);
    void clear();
    // Re-sorts after texts were changed in bulk (a stable sort by the time text). The current
    // row and the views' selections follow their rows. Returns the new row of every old row, or
    // nothing when no row moved.
    QVector<int> sortByTime();
    // Changes the time texts of many rows in place, without re-sorting (call sortByTime after).
    void setTimeTexts(const QVector<std::pair<int, QString>>& texts);
    // Replaces every row at once (bulk loads), sorting them.
    void setRows(QVector<SyncRow> rows);

    int currentRow() const { return m_current; }
    void setCurrentRow(int r);

signals:
    void currentRowChanged(int row);

private:
    int sortedPosition(const QString& time) const;

    QVector<SyncRow> m_rows;
    int m_current = -1;
};

} // namespace kalvio
