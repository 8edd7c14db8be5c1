#pragma once

#include <QAction>
#include <QObject>
#include <QString>
#include <functional>

namespace kalvio {

class Project;
class Prompter;
class SlideView;
class TimelineSession;
class clsSlideSyn;

// What the slide view is told to do for one entry (ShowSlideEntry, steps 3 to 6).
struct SlideDisplay {
    enum class Action { None, Picture, PageFile, SlideFrame };
    Action action = Action::None;
    QString target;    // file or web address
    QString framePage; // SlideFrame: the frame page loaded when the viewer has no "PPTSld"

    bool operator==(const SlideDisplay&) const = default;
};

// The slide list List1 and the slide view above it: the list buttons and their states, the moves,
// the delete, the content dialog of an entry, the double clicks that synchronize, the drag of an
// entry towards the timeline, and which entry shows how. The rows live in the project's
// SlideListModel; the synchronization itself is the timeline session's.
class SlideListController : public QObject {
    Q_OBJECT
public:
    static QString noSelectionMessage() { return QStringLiteral("Please select an item to delete!"); }

    SlideListController(Project& project, Prompter& prompter, TimelineSession& session, QString programDir,
                        QObject* parent = nullptr);

    // The view that shows the selected entry; none: entries are not shown.
    void setSlideView(SlideView* view) { m_view = view; }
    // frmContentAdd in the edit mode (intContentMode 1) for the selected row; a later part of the
    // program sets it.
    void setContentEditor(std::function<void(int row)> editor) { m_contentEditor = std::move(editor); }

    // How the item would show, from its kind, its file and the export format.
    SlideDisplay displayFor(const clsSlideSyn& item) const;

    // Runs on every change of the list's selection: the button states, then the entry.
    void ShowSlideEntry();
    void MoveUp();
    void MoveDown();
    // No row selected: "Please select an item to delete!". Otherwise the row leaves the list (the
    // item stays in the project, unsynchronized).
    void Delete();
    void Edit();
    // Synchronizes the selected entry now and selects the next row.
    void listDoubleClicked();
    // Synchronizes the selected entry now; selects the next row only while the media plays.
    void viewDoubleClicked();
    // A conversion to pages shows its frame page in the viewer, then the first slide in it.
    void showFramePage(const QString& framePage);

    // The pointer over the list. A move returns true when it starts a drag of the selected row
    // towards the timeline: only the first move after a press can, and only with the right button
    // alone or with Ctrl held and no other modifier.
    void mousePressed();
    void mouseReleased();
    bool mouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    // The drag has ended, dropped on the timeline or not.
    void dragFinished();
    bool blnListDragging() const { return m_dragging; }
    bool blnListMouseDown() const { return m_mouseDown; }

    // The pictures of the program folder: the empty slide view and the drag icon.
    QString logoPicture() const;
    QString dragIcon() const;

    QAction cmdListUp;     // "Move Up"
    QAction cmdListDown;   // "Move Down"
    QAction cmdListDelete; // "Delete"
    QAction cmdListEdit;   // "&Edit"

private:
    clsSlideSyn* selectedItem() const;
    void updateButtons();
    void move(int step);

    Project& m_project;
    Prompter& m_prompter;
    TimelineSession& m_session;
    QString m_programDir;
    SlideView* m_view = nullptr;
    std::function<void(int)> m_contentEditor;
    bool m_mouseDown = false;
    bool m_dragging = false;
};

} // namespace kalvio
