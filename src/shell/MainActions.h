#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVector>

class QAction;

namespace kalvio {

class MainCommands;

// One menu of the menu bar (or a popup) as a list of action names. "-" stands for a separator,
// ">name" for the submenu of that name.
struct MenuSpec {
    QString name;    // object name of the menu ("mnuFile")
    QString caption; // "&File"
    QStringList entries;
    bool hidden = false; // a popup that never shows in the menu bar
};

// Every command of the main window as a QAction: captions, access keys, shortcuts, tool-bar keys
// and tooltips, and the enabled state that controllers switch. Triggering an action runs its
// entry point of MainCommands. The widgets only show these actions.
class MainActions : public QObject {
    Q_OBJECT
public:
    enum { RecentEntries = 5 };

    explicit MainActions(MainCommands& commands, QObject* parent = nullptr);
    ~MainActions() override;

    // The action of a menu entry ("mnuNew"), tool-bar button ("Toolbar1.New"), input menu entry
    // ("InputMenu.PptFile") or zoom button ("Toolbar2.ZoomIn"); nullptr when there is none.
    QAction* action(const QString& name) const;

    // Menu bar menus in order, then the hidden popups.
    static QVector<MenuSpec> menus();
    // Tool bar keys left to right; "-" is a separator.
    static QStringList toolbar1Keys();
    static QStringList inputMenuKeys();
    static QStringList toolbar2Keys();
    QAction* toolbarAction(const QString& key) const { return action(QStringLiteral("Toolbar1.") + key); }

    // The button of the player in use is disabled and the other one enabled.
    void setPlayerKind(bool windowsMedia);

    // Shows the recent entries: entry i (1-based) gets the caption paths[i-1] and is shown when
    // that text is not empty; the separator before them shows when any entry does.
    void setRecentEntries(const QStringList& paths);

signals:
    // A View entry or the tool bar's "Preview" button asks for a tab.
    void tabRequested(int tab);

private:
    QAction* make(const QString& name, const QString& caption, const QString& shortcut = QString());
    void connectCommands();

    MainCommands& m_commands;
    QHash<QString, QAction*> m_actions;
};

} // namespace kalvio
