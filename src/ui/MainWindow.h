#pragma once

#include "resources/SlideView.h"
#include "shell/Startup.h"

#include <QMainWindow>
#include <QPointer>
#include <functional>

class QLabel;
class QTabWidget;

namespace kalvio {

class Project;
class SettingsStore;
class TemplateTabPage;
class SynchronizationUi;

// frmCourseware: the main window. It shows the project's models and forwards the author's input
// to the controllers; the steps of its load handler are the MainWindowParts it implements.
class MainWindow : public QMainWindow, public MainWindowParts, public SlideView {
    Q_OBJECT
public:
    enum Tab { TemplateTab = 0, SynchronizeTab, PropertyTab, PreviewTab, PublishTab };

    MainWindow(Project& project, SettingsStore& settings, QString programDir, QWidget* parent = nullptr);
    ~MainWindow() override;

    QTabWidget* tabs() const { return m_tabs; }
    TemplateTabPage* templatePage() const { return m_templatePage; }
    QLabel* statusPanel(int index) const;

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

    // SlideView
    void showPicture(const QString& path) override;

    // Keeps the placement in the settings, as the window does when it closes.
    void savePlacement();

    // Puts the player host, the synchronization list and the timeline strip into the window.
    void hostSynchronization(SynchronizationUi& sync);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Project& m_project;
    SettingsStore& m_settings;
    QString m_programDir;
    QTabWidget* m_tabs = nullptr;
    TemplateTabPage* m_templatePage = nullptr;
    QList<QLabel*> m_statusPanels;
    std::function<bool()> m_closeGuard;
    QPointer<SynchronizationUi> m_sync;
    int m_previousTab = 0;
};

} // namespace kalvio
