#pragma once

#include "resources/SlideView.h"
#include "shell/MainWindowLayout.h"
#include "shell/Startup.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QKeyEvent;
class QLabel;
class QMenu;
class QStatusBar;
class QTabWidget;
class QToolBar;

namespace kalvio {

class MainActions;
class Project;
class SettingsStore;
class TemplateLibrary;
class TemplateTabPage;
class SynchronizationUi;

// frmCourseware: the main window. It shows the project's models and the commands of the command
// table (whose handlers the application connects); the steps of its load handler are the
// MainWindowParts it implements. Controls are placed by ComputeMainWindowLayout whenever the window
// is resized. The window's shortcuts win over the key bindings of its text boxes.
class MainWindow : public QMainWindow, public MainWindowParts, public SlideView {
    Q_OBJECT
public:
    enum Tab { TemplateTab = 0, SynchronizeTab, PropertyTab, PreviewTab, PublishTab };

    // The window shows `actions` and handles the View entries that select its tabs; the template
    // tab shows `templates`.
    MainWindow(Project& project, SettingsStore& settings, QString programDir, MainActions& actions,
               TemplateLibrary& templates, QWidget* parent = nullptr);
    ~MainWindow() override;

    QTabWidget* tabs() const { return m_tabs; }
    TemplateTabPage* templatePage() const { return m_templatePage; }
    QLabel* statusPanel(int index) const;
    // The command table the window shows.
    MainActions& actions() const { return m_actions; }
    void selectTab(int tab);
    // The popups that never show in the menu bar: the resource entry menu and the import submenu.
    QMenu* resourcePopup() const { return m_resourcePopup; }
    QMenu* importMenu() const { return m_importMenu; }
    QToolBar* zoomToolbar() const { return m_zoomBar; }

    // Puts a real widget in the place of the placeholder control of that name: it takes the
    // placeholder's name, parent and place, and the placeholder is deleted. Returns the widget, or
    // nullptr when no control has that name.
    QWidget* replacePlaceholder(const QString& name, QWidget* widget);

    // The placement the last layout gave the controls, in twips.
    const LayoutResult& lastLayout() const { return m_layout; }

    // Asked before the window closes; false keeps it open. Without an answer it closes.
    void setCloseGuard(std::function<bool()> guard) { m_closeGuard = std::move(guard); }
    // Brings the window to the front, restoring it when minimized.
    void bringToFront();

    // MainWindowParts
    void clearSecondStatusPanel() override;
    void buildResourceTree() override;
    void setupTimeline() override;
    void fillRecentMenu() override;
    void selectFirstTab() override;
    void loadTemplateLibrary() override;
    void loadPlayer(bool windowsMedia) override;
    void blankPageViewer() override;
    TwipsPlacement currentPlacement() const override;
    void applyPlacement(const TwipsPlacement& placement) override;
    void applyLayout() override;

    // SlideView: the slide view of the synchronization part once the window hosts it.
    void showPicture(const QString& path) override;
    void showPictureEntry(const QString& path) override;
    void showPageFile(const QString& path) override;
    void showInSlideFrame(const QString& fileOrAddress, const QString& framePage) override;
    void showFramePage(const QString& framePage) override;

    // Keeps the placement in the settings, as the window does when it closes.
    void savePlacement();

    // Puts the player host, the timeline strip and the page viewer in place of their placeholders
    // and ties the slide list, the synchronization list and "&Next" to their commands.
    void hostSynchronization(SynchronizationUi& sync);

signals:
    // The shown tab changed (SSTab1_Click): the parts that follow the tabs act on it.
    void tabChanged(int previousTab, int newTab);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void buildToolbars();
    void buildPages();
    void onTabChanged(int newTab);
    // The window's title: the project's caption behind the mark of unsaved changes.
    void showCaption(const QString& caption);
    LayoutInput layoutInput() const;
    // A key that is one of the window's shortcuts is kept from the text box that has the focus.
    bool windowShortcutWins(QObject* watched, QKeyEvent* event) const;
    QSize frameExtra() const;

    Project& m_project;
    SettingsStore& m_settings;
    QString m_programDir;
    MainActions& m_actions;
    TemplateLibrary& m_templates;
    QWidget* m_form = nullptr;
    QTabWidget* m_tabs = nullptr;
    TemplateTabPage* m_templatePage = nullptr;
    QWidget* m_band = nullptr;
    QToolBar* m_mainBar = nullptr;
    QToolBar* m_zoomBar = nullptr;
    QMenu* m_resourcePopup = nullptr;
    QMenu* m_importMenu = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QList<QLabel*> m_statusPanels;
    std::function<bool()> m_closeGuard;
    int m_currentTab = TemplateTab;
    QPointer<SynchronizationUi> m_sync;
    LayoutResult m_layout;
    bool m_inLayout = false;
};

} // namespace kalvio
