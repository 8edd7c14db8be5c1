#pragma once

#include <QWidget>

class QTableView;

namespace kalvio {

class Project;
class SyncListController;

// A stand-alone LvwContent with its four buttons (">>", "<<", "&Edit", delete), for hosts that
// have no synchronization list of their own.
class SyncListWidget : public QWidget {
    Q_OBJECT
public:
    SyncListWidget(Project& project, SyncListController& controller, QWidget* parent = nullptr);

    QTableView* view() const { return m_view; }

private:
    QTableView* m_view = nullptr;
};

} // namespace kalvio
