#pragma once

#include <QWidget>

class QTableView;

namespace kalvio {

class Project;
class SyncListController;

// LvwContent with its four buttons (">>", "<<", "&Edit", delete). The view's selection is the
// model's current row; focus and clicks refresh the level buttons.
class SyncListWidget : public QWidget {
    Q_OBJECT
public:
    SyncListWidget(Project& project, SyncListController& controller, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrentRow(int row);

    Project& m_project;
    SyncListController& m_controller;
    QTableView* m_view = nullptr;
};

} // namespace kalvio
