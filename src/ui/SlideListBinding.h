#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QAbstractItemView;

namespace kalvio {

class Project;
class SlideListController;

// Ties the slide list List1 and its four buttons to the controller: the view's selection shows
// the model's current row, a click or a key makes a row current, each button runs its command and
// shows its command's state, a double click synchronizes, and the pointer over the list can start
// a drag of the selected entry towards the timeline.
class SlideListBinding : public QObject {
    Q_OBJECT
public:
    struct Buttons {
        QAbstractButton* up = nullptr;
        QAbstractButton* down = nullptr;
        QAbstractButton* remove = nullptr;
        QAbstractButton* edit = nullptr;
    };
    SlideListBinding(Project& project, SlideListController& controller, QAbstractItemView* view, Buttons buttons,
                     QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showCurrentRow(int row);
    void startDrag();

    Project& m_project;
    SlideListController& m_controller;
    QPointer<QAbstractItemView> m_view;
    bool m_showing = false;
};

} // namespace kalvio
