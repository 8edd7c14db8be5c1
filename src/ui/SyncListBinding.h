#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QAbstractItemView;

namespace kalvio {

class Project;
class SyncListController;

// Ties a view of the synchronization list (LvwContent) and its four buttons to the controller:
// the view's selection shows the model's current row and nothing else (so the highlighted entry is
// the one the buttons act on), focus and clicks refresh the level buttons, a double click on an
// entry runs "&Edit", and each button runs its command and shows its command's enabled state.
class SyncListBinding : public QObject {
    Q_OBJECT
public:
    struct Buttons {
        QAbstractButton* demote = nullptr;
        QAbstractButton* promote = nullptr;
        QAbstractButton* edit = nullptr;
        QAbstractButton* remove = nullptr;
    };
    SyncListBinding(Project& project, SyncListController& controller, QAbstractItemView* view, Buttons buttons,
                    QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrentRow(int row);

    Project& m_project;
    SyncListController& m_controller;
    QPointer<QAbstractItemView> m_view;
    bool m_showing = false; // the view's selection is being set from the model
};

} // namespace kalvio
