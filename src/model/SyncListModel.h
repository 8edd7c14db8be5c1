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
//
// The current row is the one entry the list's commands act on, and this model is its only keeper:
// it stays on its entry when rows are inserted, moved or removed above it (a removed current
// entry leaves no current row), and views show it as their selection.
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

    // Inserts at the sorted place (after rows of the same time); returns the row it landed on.
    int addRow(const SyncRow& row);
    // Replaces a row and moves it to its sorted place; returns the new row number. Returns -1 and
    // changes nothing for a row that does not exist.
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
    // Makes r the current row; any r outside the rows means none (-1).
    void setCurrentRow(int r);
    // True while rows are being inserted, moved, removed or re-sorted: a view's selection that
    // moves in the meantime is following the rows, not the user, and the model already keeps the
    // current row on its entry.
    bool changingRows() const { return m_changing > 0; }

signals:
    // The current row changed, by a command or because rows moved around it.
    void currentRowChanged(int row);

private:
    int sortedPosition(const QString& time) const;
    void announceCurrent(int oldCurrent);

    struct ChangingRows {
        explicit ChangingRows(SyncListModel& m) : model(m) { ++model.m_changing; }
        ~ChangingRows() { --model.m_changing; }
        ChangingRows(const ChangingRows&) = delete;
        ChangingRows& operator=(const ChangingRows&) = delete;
        SyncListModel& model;
    };

    QVector<SyncRow> m_rows;
    int m_current = -1;
    int m_changing = 0;
};

} // namespace kalvio
