#pragma once

#include "projectfile/RecentProjects.h"

#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <functional>

class QAction;

namespace kalvio {

// One menu of the menu bar (or a popup) as a list of command names. "-" stands for a separator,
// ">name" for the submenu of that name.
struct MenuLayout {
    QString name;    // object name of the menu ("mnuFile")
    QString caption; // "&File"
    QStringList entries;
    bool hidden = false; // a popup that never shows in the menu bar
};

// A button of a tool bar: its key (which names the button and its picture) and the command it
// runs; the key "-" is a separator.
struct ToolButtonEntry {
    QString key;
    QString command;
};

// The command table of the main window: every command once, as one QAction with its caption,
// access key, shortcuts, tool-bar text and tooltip (a tool-bar button's tooltip carries a second
// line that says what the button does). Menus, tool bars and the buttons on the tabs
// show these actions; the handler of each command is connected once with handle(). Adding a
// command means a row in the table and its handler.
class MainActions : public QObject {
    Q_OBJECT
public:
    enum { RecentEntries = RecentProjects::kCount };

    explicit MainActions(QObject* parent = nullptr);
    ~MainActions() override;

    // The action of a command ("mnuNew", "cmdLoadFile", "InputMenu.PptFile"); nullptr when there
    // is none.
    QAction* action(const QString& name) const;
    // Every command, in table order.
    QStringList names() const;

    // Runs `handler` whenever the command is triggered, for as long as `context` lives; replaces
    // the command's earlier handler. False (and nothing connected) for a name not in the table.
    bool handle(const QString& name, QObject* context, std::function<void()> handler);
    bool isHandled(const QString& name) const;
    // The commands that have no handler: triggering one only logs that it is not connected yet.
    QStringList unhandled() const;

    // Menu bar menus in order, then the hidden popups.
    static QVector<MenuLayout> menus();
    // The buttons of the main tool bar Toolbar1 and of the zoom tool bar Toolbar2, left to right.
    static QVector<ToolButtonEntry> toolbar1();
    static QVector<ToolButtonEntry> toolbar2();
    // The keys of the "Input" button's drop-down menu; the command of key k is "InputMenu.k".
    static QStringList inputMenuKeys();

    // The button of the player in use is disabled and the other one enabled.
    void setPlayerKind(bool windowsMedia);
    // Zoom In and Zoom Out, in the View menu and on the zoom tool bar.
    void setZoomState(bool canZoomIn, bool canZoomOut);
    // Undo and Redo are enabled when there is a step to take back or make again, and their
    // captions name it ("&Undo Move Marker"); an empty name leaves the bare verb.
    void setUndoState(bool canUndo, const QString& undoStep, bool canRedo, const QString& redoStep);

    // The recent-project entries of the File menu: entry n shows the path of the remembered
    // project n (its caption and data) and the others are hidden, so a missing file leaves a gap;
    // the separator before them shows when any entry does.
    void setRecentEntries(const QVector<RecentEntry>& entries);

private:
    QHash<QString, QAction*> m_actions;
    QStringList m_names;
    struct Handler {
        QMetaObject::Connection connection;
        QObject* context = nullptr;
    };
    QHash<QString, Handler> m_handlers;
    QSet<QObject*> m_contexts;
};

// The drop-down menu of the "Input" tool-bar button: runs the entry of the key; the key "Help"
// runs the first Help entry instead. Returns false for a key it does not know.
bool RunInputMenuKey(const QString& key, MainActions& actions);

} // namespace kalvio
