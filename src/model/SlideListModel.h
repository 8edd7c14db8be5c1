#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace kalvio {

// Rows of the slide list: the topics of the listed items in row order. Row r shows the item whose
// intListNum is r; the controller of the list keeps the two in step.
class SlideListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int count() const { return static_cast<int>(m_rows.size()); }
    QString rowText(int row) const { return m_rows.value(row); }
    const QStringList& rows() const { return m_rows; }

    void appendRow(const QString& text);
    void setRowText(int row, const QString& text);
    bool removeRowAt(int row);
    bool swapRows(int first, int second);
    void clear();

    // The selected row, -1 when none; the view follows it.
    int currentRow() const { return m_current; }
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);

private:
    QStringList m_rows;
    int m_current = -1;
};

} // namespace kalvio
