#pragma once

#include <QString>

namespace kalvio {

// The kinds of the File > "&Import" submenu, in menu order.
enum class ImportKind { AVFile, PowerPoint, Image, HTML, Flash, URL };

// The help topics the main window opens.
namespace HelpTopic {
inline QString introduction() { return QStringLiteral("/introduction.htm"); }
inline QString synchronize() { return QStringLiteral("/SynchonizeSlidetovideo.htm"); }
inline QString publish() { return QStringLiteral("/publish.htm"); }
} // namespace HelpTopic

// Every command of the main window's menus and tool bars, one entry point each. The window only
// forwards the author's input here; each entry point belongs to the controller of its subsystem,
// which the composition root plugs in.
class MainCommands {
public:
    virtual ~MainCommands() = default;

    // File
    virtual void newProject() = 0;
    virtual void openProject() = 0;
    virtual void saveProject() = 0;
    virtual void saveAs() = 0;
    // A recent entry (1 to 5) whose caption is the project's full path.
    virtual void openRecent(int number, const QString& path) = 0;
    // A project named outside the menus: on the command line or by a second start.
    virtual void openProjectFile(const QString& path) = 0;
    // File > "&Import" entry, or the tool bar's import menu (fromToolbarMenu sets blnFromToolbarMenu).
    virtual void importKind(ImportKind kind, bool fromToolbarMenu) = 0;
    // The import button: the "Input" tool-bar button and "Load  Files" (cmdLoadFile).
    virtual void loadFiles() = 0;
    // "&Exit": closes the main window as its close box does.
    virtual void exitApp() = 0;

    // View (the tab entries select their tab in the window itself)
    virtual void zoomIn() = 0;
    virtual void zoomOut() = 0;

    // Tools
    virtual void options() = 0;
    virtual void batchImport() = 0;
    virtual void autoTiming() = 0;

    // Help
    virtual void help(const QString& topic) = 0;
    virtual void getMoreTemplates() = 0;
    virtual void about() = 0;

    // Tool bar player buttons
    virtual void switchToWM() = 0;
    virtual void switchToReal() = 0;

    // The resource tree's "&Delete" (popup entry and cmdTvwDel).
    virtual void deleteResource() = 0;
    // "&Browse" beside the logo box of "Presentation Info".
    virtual void browseLogo() = 0;

    // The tab control's click event (SSTab1_Click) after the shown tab changed.
    virtual void tabChanged(int previousTab, int newTab) = 0;
};

// The drop-down menu of the "Input" tool-bar button: runs the import entry of the key's kind with
// blnFromToolbarMenu set; the key "Help" opens the introduction topic instead. Returns false for a
// key it does not know.
bool RunInputMenuKey(const QString& key, MainCommands& commands);

} // namespace kalvio
