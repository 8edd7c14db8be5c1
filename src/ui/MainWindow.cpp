#include "ui/MainWindow.h"

#include "model/Project.h"
#include "shell/SettingsStore.h"
#include "templates/TemplateLibrary.h"
#include "ui/TemplateTabPage.h"
#include "timeline/TimelineSession.h"
#include "ui/PlayerHostWidget.h"
#include "ui/SyncListWidget.h"
#include "ui/SynchronizationUi.h"
#include "ui/TimelineStripWidget.h"
#include "ui/Twips.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

namespace kalvio {

namespace {

struct TabInfo {
    const char* objectName;
    const char* caption;
};

constexpr TabInfo kTabs[] = {
    {"tabTemplate", "Te&mplate"},
    {"tabSynchronize", "Import / &Synchonize"},
    {"tabProperty", "P&roperty"},
    {"tabPreview", "&Preview"},
    {"tabPublish", "P&ublish"},
};

} // namespace

MainWindow::MainWindow(Project& project, SettingsStore& settings, QString programDir, QWidget* parent)
    : QMainWindow(parent)
    , m_project(project)
    , m_settings(settings)
    , m_programDir(std::move(programDir))
{
    setObjectName(QStringLiteral("frmCourseware"));
    setMinimumSize(twipsToPixels(9800, this), twipsToPixels(7600, this));
    resize(twipsToPixels(12000, this), twipsToPixels(9000, this));

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("SSTab1"));
    for (const TabInfo& t : kTabs) {
        auto* page = new QWidget(m_tabs);
        page->setObjectName(QString::fromLatin1(t.objectName));
        m_tabs->addTab(page, QString::fromLatin1(t.caption));
    }
    m_templatePage = TemplateTabPage::install(m_tabs->widget(TemplateTab), m_project, m_settings, m_programDir);
    setCentralWidget(m_tabs);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        bar->addWidget(panel, i == 0 ? 1 : 0);
        m_statusPanels.append(panel);
    }
    setStatusBar(bar);

    setWindowTitle(m_project.caption());
    connect(&m_project, &Project::captionChanged, this, &QWidget::setWindowTitle);
}

MainWindow::~MainWindow() = default;

QLabel* MainWindow::statusPanel(int index) const
{
    return m_statusPanels.value(index, nullptr);
}

void MainWindow::bringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void MainWindow::clearSecondStatusPanel()
{
    if (QLabel* panel = statusPanel(1))
        panel->clear();
}

void MainWindow::buildResourceTree()
{
    m_project.resourceTree.BuildResourceTree();
}

void MainWindow::setupTimeline()
{
}

void MainWindow::fillRecentMenu()
{
}

void MainWindow::selectFirstTab()
{
    m_tabs->setCurrentIndex(TemplateTab);
}

void MainWindow::loadTemplateLibrary()
{
    m_templatePage->library().startUp();
}

void MainWindow::loadPlayer(bool windowsMedia)
{
    if (m_sync)
        m_sync->loadPlayer(windowsMedia);
}

void MainWindow::blankPageViewer()
{
}

void MainWindow::showPicture(const QString&)
{
}

TwipsPlacement MainWindow::currentPlacement() const
{
    const QRect g = geometry();
    TwipsPlacement p;
    p.left = static_cast<float>(pixelsToTwips(g.x(), this));
    p.top = static_cast<float>(pixelsToTwips(g.y(), this));
    p.width = static_cast<float>(pixelsToTwips(g.width(), this));
    p.height = static_cast<float>(pixelsToTwips(g.height(), this));
    return p;
}

void MainWindow::applyPlacement(const TwipsPlacement& placement)
{
    QRect g = geometry();
    if (placement.left)
        g.moveLeft(twipsToPixels(*placement.left, this));
    if (placement.top)
        g.moveTop(twipsToPixels(*placement.top, this));
    if (placement.width)
        g.setWidth(qMax(minimumWidth(), twipsToPixels(*placement.width, this)));
    if (placement.height)
        g.setHeight(qMax(minimumHeight(), twipsToPixels(*placement.height, this)));
    // A placement kept from a screen that is gone is brought back onto the primary screen.
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(g);
    if (!onScreen) {
        if (const QScreen* primary = QGuiApplication::primaryScreen()) {
            const QRect avail = primary->availableGeometry();
            g.setSize(g.size().boundedTo(avail.size()));
            g.moveCenter(avail.center());
        }
    }
    setGeometry(g);
}

void MainWindow::applyLayout()
{
}

void MainWindow::savePlacement()
{
    const TwipsPlacement p = currentPlacement();
    m_settings.saveSetting(QStringLiteral("Left"), QString::number(static_cast<double>(*p.left), 'g', 7));
    m_settings.saveSetting(QStringLiteral("Top"), QString::number(static_cast<double>(*p.top), 'g', 7));
    m_settings.saveSetting(QStringLiteral("Width"), QString::number(static_cast<double>(*p.width), 'g', 7));
    m_settings.saveSetting(QStringLiteral("Height"), QString::number(static_cast<double>(*p.height), 'g', 7));
    m_settings.sync();
}

void MainWindow::hostSynchronization(SynchronizationUi& sync)
{
    m_sync = &sync;
    QWidget* page = m_tabs->widget(SynchronizeTab);
    auto* pageLayout = page->layout() ? page->layout() : new QHBoxLayout(page);
    pageLayout->addWidget(sync.playerHost(page));
    page = m_tabs->widget(PropertyTab);
    pageLayout = page->layout() ? page->layout() : new QHBoxLayout(page);
    pageLayout->addWidget(sync.syncList(page));
    auto* dock = new QDockWidget(this);
    dock->setObjectName(QStringLiteral("TimelineDock"));
    dock->setTitleBarWidget(new QWidget(dock));
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setWidget(sync.timelineStrip(dock));
    addDockWidget(Qt::BottomDockWidgetArea, dock);
    connect(&sync.session().timeline, &TimelineController::statusTextChanged, statusPanel(0), &QLabel::setText);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int current) {
        const int previous = std::exchange(m_previousTab, current);
        if (m_sync)
            m_sync->tabChanged(previous, current);
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    if (!isMinimized())
        savePlacement();
    event->accept();
}

} // namespace kalvio
