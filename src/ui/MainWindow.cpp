/*
 * The main window of the program. It builds the menus and tool bars from the layouts MainActions
 * provides and the tab pages from the page builders, all as children of a central form. The form's
 * children are not managed by a Qt layout: applyLayout computes their rectangles in twips with
 * ComputeMainWindowLayout and places each child found by object name. It reruns when the form,
 * status bar or menu bar is resized, or when the tab changes to or from the preview. Other objects
 * swap their real widgets in for named placeholders through replacePlaceholder, and
 * hostSynchronization does so for the player, timeline and page viewer. After that, the slide view
 * calls are forwarded to the synchronization's SlideView. The placement is saved in twips when the
 * window closes. An application-wide filter lets the window's shortcuts win over text boxes that
 * would otherwise claim the keys.
 */
#include "ui/MainWindow.h"

#include "model/Project.h"
#include "model/ResourceTreeModel.h"
#include "projectfile/RecentProjects.h"
#include "shell/ControlNames.h"
#include "shell/MainActions.h"
#include "shell/WindowPlacement.h"
#include "util/SettingsStore.h"
#include "templates/TemplateLibrary.h"
#include "ui/AppIcons.h"
#include "platform/SlidePageViewer.h"
#include "timeline/TimelineSession.h"
#include "ui/PlayerHostWidget.h"
#include "ui/SynchronizationUi.h"
#include "ui/TimelineStripWidget.h"
#include "ui/TabPages.h"
#include "ui/TemplateTabPage.h"
#include "ui/Twips.h"
#include "util/FileHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

namespace kalvio {

namespace {

// objectName names the tab page widget, and caption is its tab text, where "&" marks the mnemonic
// letter.
struct TabInfo {
    const char* objectName;
    const char* caption;
};

// buildPages finds pages through the tab constants such as TemplateTab and PreviewTab, so this
// order must match those constants.
constexpr TabInfo kTabs[] = {
    {"tabTemplate", "Te&mplate"},
    {"tabSynchronize", "Import / &Synchonize"},
    {"tabProperty", "P&roperty"},
    {"tabPreview", "&Preview"},
    {"tabPublish", "P&ublish"},
};

} // namespace

// The position of each command is the tab index that selectTab receives, in the same order as
// kTabs.
constexpr const char* kViewCommands[] = {"mnuViewTemplate", "mnuViewSynchronize", "mnuViewProperty", "mnuViewPreview",
                                         "mnuViewPublish"};

MainWindow::MainWindow(Project& project, SettingsStore& settings, QString programDir, MainActions& actions,
                       TemplateLibrary& templates, QWidget* parent)
    : QMainWindow(parent)
    , m_project(project)
    , m_settings(settings)
    , m_programDir(std::move(programDir))
    , m_actions(actions)
    , m_templates(templates)
{
    setObjectName(QStringLiteral("frmCourseware"));
    setWindowIcon(AppIcons::application());

    // The form: band with the main tool bar, tab control, timeline strip and zoom bar, all placed
    // by the layout function.
    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("frmCoursewareForm"));
    setCentralWidget(m_form);
    // Resizing the form goes through eventFilter and reruns applyLayout.
    m_form->installEventFilter(this);

    // While these run, m_statusBar is still null, so any applyLayout they trigger returns at once.
    // The first real layout happens once the status bar exists and something is resized.
    buildMenus();
    buildToolbars();
    buildPages();

    auto* strip = new QFrame(m_form);
    strip->setObjectName(ctl::name(ctl::Picture1));
    strip->setFrameShape(QFrame::StyledPanel);
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, Qt::white);
    strip->setPalette(pal);

    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 2; ++i) {
        auto* panel = new QLabel(bar);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i + 1));
        // The first panel takes all spare width and the second keeps at least 180 pixels.
        panel->setMinimumWidth(i == 0 ? 0 : 180);
        bar->addWidget(panel, i == 0 ? 1 : 0);
        m_statusPanels.append(panel);
    }
    setStatusBar(bar);
    m_statusBar = bar;
    // The form's height follows the menu bar and status bar, whose heights settle after polishing.
    bar->installEventFilter(this);
    // The menu bar can wrap onto more lines and change height, and that must move the form's
    // controls.
    menuBar()->installEventFilter(this);

    setMinimumSize(twipsToPixels(kMinWindowWidth, this), twipsToPixels(kMinWindowHeight, this));
    // The first window stands in the middle of the screen's free area (its placement is taken
    // from here when none is stored).
    const QSize initial(twipsToPixels(12000, this), twipsToPixels(9000, this));
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Places the initial 12000 by 9000 twip window centred in the primary screen's free area,
        // kept at least as large as the minimum size.
        const WindowPlace place = CentredInArea(initial, QSize(), screen->availableGeometry(), minimumSize());
        resize(place.size);
        move(place.frameTopLeft);
    } else {
        resize(initial);
    }

    // The empty slide view shows the program's placeholder picture until a slide is selected.
    const QString logo = m_programDir + QStringLiteral("/shares/pptlogo.jpg");
    // m_sync is not set yet, so showPicture falls back to the ImgPPT label of the page.
    if (FileExists(logo))
        showPicture(logo);

    // The caption the project commands set, with the platform's mark of unsaved changes in front.
    showCaption(m_project.caption());
    setWindowModified(m_project.blnModified());
    connect(&m_project, &Project::captionChanged, this, &MainWindow::showCaption);
    connect(&m_project, &Project::modifiedChanged, this, &QWidget::setWindowModified);
    // The View entries (and the tool bar's "Preview") select their tab.
    for (int tab = 0; tab < static_cast<int>(std::size(kViewCommands)); ++tab)
        m_actions.handle(QString::fromLatin1(kViewCommands[tab]), this, [this, tab] { selectTab(tab); });
    // onTabChanged keeps m_currentTab, so the previous tab is known when it emits tabChanged.
    connect(m_tabs, &QTabWidget::currentChanged, this, &MainWindow::onTabChanged);
    // Text boxes take some of the window's shortcuts for their own editing keys on some desktops
    // (Ctrl+U, Ctrl+E): the window sees every shortcut override first.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::buildMenus()
{
    QHash<QString, QMenu*> menus;
    const QVector<MenuLayout> layouts = MainActions::menus();
    // Popups first, so the menus that hold them as submenus find them.
    for (const MenuLayout& menuLayout : layouts) {
        // Hidden layouts become popups owned by the window rather than menu bar entries, as with
        // the resource and import popups looked up below.
        auto* menu = menuLayout.hidden ? new QMenu(menuLayout.caption, this) : menuBar()->addMenu(menuLayout.caption);
        menu->setObjectName(menuLayout.name);
        menus.insert(menuLayout.name, menu);
    }
    for (const MenuLayout& menuLayout : layouts) {
        QMenu* menu = menus.value(menuLayout.name);
        for (const QString& entry : menuLayout.entries) {
            // Entry syntax: "-" is a separator, ">name" inserts the menu of that name as a
            // submenu, and anything else is an action key in MainActions.
            if (entry == QLatin1String("-"))
                menu->addSeparator();
            else if (entry.startsWith(QLatin1Char('>')))
                menu->addMenu(menus.value(entry.mid(1)));
            else
                menu->addAction(m_actions.action(entry));
        }
    }
    // These popups are shown by the resource tree's right click. They stay null if the layouts
    // contain no menu of that name.
    m_importMenu = menus.value(QStringLiteral("mnuImport"));
    m_resourcePopup = menus.value(QStringLiteral("mnuResource"));
    // The shortcuts of the menu bar work from every control of the window.
    for (QAction* a : m_actions.findChildren<QAction*>())
        addAction(a);
}

void MainWindow::buildToolbars()
{
    m_band = new QFrame(m_form);
    m_band->setObjectName(ctl::name(ctl::CoolBar1));
    m_mainBar = new QToolBar(m_band);
    m_mainBar->setObjectName(QStringLiteral("Toolbar1"));
    m_mainBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_mainBar->setIconSize(QSize(24, 24));
    m_mainBar->setMovable(false);

    auto* inputMenu = new QMenu(m_mainBar);
    inputMenu->setObjectName(QStringLiteral("InputMenu"));
    // The input menu's actions are registered under the key with an "InputMenu." prefix.
    for (const QString& key : MainActions::inputMenuKeys())
        inputMenu->addAction(m_actions.action(QStringLiteral("InputMenu.") + key));

    for (const ToolButtonEntry& entry : MainActions::toolbar1()) {
        if (entry.key == QLatin1String("-")) {
            m_mainBar->addSeparator();
            continue;
        }
        QAction* a = m_actions.action(entry.command);
        a->setIcon(AppIcons::toolbar(entry.key));
        m_mainBar->addAction(a);
        // widgetForAction can return something other than a tool button, or nothing, so naming and
        // the menu setup are skipped in that case.
        auto* button = qobject_cast<QToolButton*>(m_mainBar->widgetForAction(a));
        if (button)
            button->setObjectName(QStringLiteral("Toolbar1_") + entry.key);
        if (entry.key == QLatin1String("Input") && button) {
            // The button runs the import; its arrow opens the menu of the six kinds.
            button->setMenu(inputMenu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    // The band is fixed at the tool bar's preferred height plus 4 pixels, and layoutInput reads
    // that height back in twips.
    m_band->setFixedHeight(m_mainBar->sizeHint().height() + 4);

    m_zoomBar = new QToolBar(m_form);
    m_zoomBar->setObjectName(ctl::name(ctl::Toolbar2));
    m_zoomBar->setOrientation(Qt::Vertical);
    m_zoomBar->setIconSize(QSize(20, 20));
    m_zoomBar->setMovable(false);
    for (const ToolButtonEntry& entry : MainActions::toolbar2()) {
        QAction* a = m_actions.action(entry.command);
        a->setIcon(AppIcons::toolbar(entry.key));
        m_zoomBar->addAction(a);
        if (QWidget* button = m_zoomBar->widgetForAction(a))
            button->setObjectName(QStringLiteral("Toolbar2_") + entry.key);
    }
}

void MainWindow::buildPages()
{
    m_tabs = new QTabWidget(m_form);
    m_tabs->setObjectName(ctl::name(ctl::SSTab1));
    for (const TabInfo& t : kTabs) {
        auto* page = new QWidget(m_tabs);
        page->setObjectName(QString::fromLatin1(t.objectName));
        m_tabs->addTab(page, QString::fromLatin1(t.caption));
    }
    // applyLayout uses m_templatePage without checking for null, so the template page has to be
    // installed here, before the first layout.
    m_templatePage = TemplateTabPage::install(m_tabs->widget(TemplateTab), m_templates, m_settings);
    BuildSynchronizePage(m_tabs->widget(SynchronizeTab), m_project, m_actions);
    BuildPropertyPage(m_tabs->widget(PropertyTab), m_project, m_actions);
    BuildPreviewPage(m_tabs->widget(PreviewTab));
    BuildPublishPage(m_tabs->widget(PublishTab), m_project, m_actions);

    // The resource tree is found by object name under the synchronize page that
    // BuildSynchronizePage built.
    auto* tree = m_tabs->findChild<QTreeView*>(ctl::name(ctl::FileTreeView));
    // An entry offers "&Delete"; a category or the root offers the import submenu. Which import
    // entries are enabled is the resource tree's business.
    connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint& pos) {
        // A right click away from any row shows no menu and keeps the selection.
        const QModelIndex index = tree->indexAt(pos);
        if (!index.isValid())
            return;
        tree->setCurrentIndex(index);
        // Keys beginning with "Tvw" are entries and get the resource popup. Any other key, a
        // category or the root, gets the import menu.
        const bool entry = index.data(ResourceTreeModel::KeyRole).toString().startsWith(QLatin1String("Tvw"));
        (entry ? m_resourcePopup : m_importMenu)->popup(tree->viewport()->mapToGlobal(pos));
    });
}

void MainWindow::showCaption(const QString& caption)
{
    // "[*]" marks where the unsaved-changes mark goes; one in a file name is doubled to stay text.
    QString escaped = caption;
    // A caption "a[*]b" becomes the title "[*]a[*][*]b", so only the leading placeholder marks
    // unsaved changes.
    escaped.replace(QLatin1String("[*]"), QLatin1String("[*][*]"));
    setWindowTitle(QStringLiteral("[*]") + escaped);
}

QWidget* MainWindow::replacePlaceholder(const QString& name, QWidget* widget)
{
    // The placeholder is found anywhere under the form. A missing placeholder or a null widget
    // returns nullptr and leaves the widget as it was.
    QWidget* old = m_form->findChild<QWidget*>(name);
    if (!old || !widget)
        return nullptr;
    // The widget takes over the parent, name, geometry and visibility, so the name-keyed layout
    // and lookups find it in place of the old one.
    widget->setParent(old->parentWidget());
    widget->setObjectName(name);
    widget->setGeometry(old->geometry());
    widget->setVisible(!old->isHidden());
    // A placeholder that a layout holds gives its place in the layout, too.
    if (QLayout* layout = old->parentWidget()->layout())
        delete layout->replaceWidget(old, widget);
    // replaceWidget hands back the layout item it removed, and that item is deleted above. The
    // placeholder itself is deleted here.
    delete old;
    // The new widget may have its own size needs, so every control is placed again.
    applyLayout();
    return widget;
}

QLabel* MainWindow::statusPanel(int index) const
{
    // An index outside 0..1 gives nullptr rather than failing.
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

void MainWindow::selectTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

void MainWindow::onTabChanged(int newTab)
{
    // m_currentTab still holds the tab being left, so it is read before being overwritten.
    const int previous = m_currentTab;
    m_currentTab = newTab;
    // The preview covers the timeline; leaving it gives the room back.
    if (newTab == PreviewTab || previous == PreviewTab)
        applyLayout();
    // Moving to the Property tab puts keyboard focus on the content list when that list exists.
    if (newTab == PropertyTab) {
        if (QWidget* lvw = m_tabs->findChild<QWidget*>(ctl::name(ctl::LvwContent)))
            lvw->setFocus();
    }
    emit tabChanged(previous, newTab);
}

void MainWindow::clearSecondStatusPanel()
{
    if (QLabel* panel = statusPanel(1))
        panel->clear();
}

void MainWindow::buildResourceTree()
{
    m_project.resourceTree.BuildResourceTree();
    // The model rebuild collapses the view, so the tree found by name is expanded again.
    if (auto* tree = m_tabs->findChild<QTreeView*>(ctl::name(ctl::FileTreeView)))
        tree->expandAll();
}

void MainWindow::setupTimeline()
{
}

void MainWindow::fillRecentMenu()
{
    m_actions.setRecentEntries(RecentProjects(m_settings).existingEntries());
}

void MainWindow::selectFirstTab()
{
    m_tabs->setCurrentIndex(TemplateTab);
}

void MainWindow::loadTemplateLibrary()
{
    m_templates.startUp();
}

void MainWindow::loadPlayer(bool windowsMedia)
{
    m_actions.setPlayerKind(windowsMedia);
    // Before hostSynchronization, m_sync is null and only the actions learn the player kind.
    if (m_sync)
        m_sync->loadPlayer(windowsMedia);
}

void MainWindow::blankPageViewer()
{
    // Once synchronization is hosted its slide view does the work. Before that, the WBHtml
    // placeholder is hidden.
    if (SlideView* view = m_sync ? m_sync->slideView() : nullptr) {
        view->blankPageViewer();
        return;
    }
    if (QWidget* viewer = m_tabs->findChild<QWidget*>(ctl::name(ctl::WBHtml)))
        viewer->hide();
}

void MainWindow::showPicture(const QString& path)
{
    if (SlideView* view = m_sync ? m_sync->slideView() : nullptr) {
        view->showPicture(path);
        return;
    }
    auto* picture = m_tabs->findChild<QLabel*>(ctl::name(ctl::ImgPPT));
    if (!picture)
        return;
    // An empty path, or a file that fails to load, leaves a null pixmap, which clears the label.
    QPixmap pixmap;
    if (!path.isEmpty())
        pixmap.load(path);
    picture->setPixmap(pixmap);
    picture->show();
}

void MainWindow::showPictureEntry(const QString& path)
{
    // These four slide view calls do nothing before hostSynchronization, because no page widget
    // stands in for them.
    if (SlideView* view = m_sync ? m_sync->slideView() : nullptr)
        view->showPictureEntry(path);
}

void MainWindow::showPageFile(const QString& path)
{
    if (SlideView* view = m_sync ? m_sync->slideView() : nullptr)
        view->showPageFile(path);
}

void MainWindow::showInSlideFrame(const QString& fileOrAddress, const QString& framePage)
{
    if (SlideView* view = m_sync ? m_sync->slideView() : nullptr)
        view->showInSlideFrame(fileOrAddress, framePage);
}

void MainWindow::showFramePage(const QString& framePage)
{
    if (SlideView* view = m_sync ? m_sync->slideView() : nullptr)
        view->showFramePage(framePage);
}

TwipsPlacement MainWindow::currentPlacement() const
{
    // "Left" and "Top" place the frame, title bar included; "Width" and "Height" the inside.
    TwipsPlacement p;
    // x() and y() of a top-level window give the frame's position, while width() and height() give
    // the inside size, matching the rule above.
    p.left = static_cast<float>(pixelsToTwips(x(), this));
    p.top = static_cast<float>(pixelsToTwips(y(), this));
    p.width = static_cast<float>(pixelsToTwips(width(), this));
    p.height = static_cast<float>(pixelsToTwips(height(), this));
    return p;
}

// For example, a frame of 816 by 639 pixels around an 800 by 600 inside gives 16 by 39.
QSize MainWindow::frameExtra() const
{
    // Known once the window manager has framed the window; empty before.
    return frameGeometry().size() - size();
}

void MainWindow::applyPlacement(const TwipsPlacement& placement)
{
    WindowPlace place{pos(), size()};
    // Each missing field keeps the window's current value, so a placement with only Width set
    // changes only the width.
    if (placement.left)
        place.frameTopLeft.setX(twipsToPixels(*placement.left, this));
    if (placement.top)
        place.frameTopLeft.setY(twipsToPixels(*placement.top, this));
    if (placement.width)
        place.size.setWidth(twipsToPixels(*placement.width, this));
    if (placement.height)
        place.size.setHeight(twipsToPixels(*placement.height, this));
    // The window goes into the free area of the screen it is mostly on; a placement kept from a
    // screen that is gone comes back onto the primary screen.
    const QRect wanted(place.frameTopLeft, place.size + frameExtra());
    // The wanted rectangle includes the frame, so overlap is measured against what will actually
    // show.
    const QScreen* target = nullptr;
    int bestArea = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect common = screen->availableGeometry().intersected(wanted);
        // The screen with the largest overlap area wins, and on a tie the earlier screen in the
        // list stays. No overlap on any screen leaves target null.
        if (common.width() * common.height() > bestArea) {
            bestArea = common.width() * common.height();
            target = screen;
        }
    }
    if (!target)
        target = QGuiApplication::primaryScreen();
    if (target)
        place = FitIntoArea(place, frameExtra(), target->availableGeometry(), minimumSize());
    resize(place.size);
    move(place.frameTopLeft);
}

LayoutInput MainWindow::layoutInput() const
{
    // Adding 0.5 and truncating rounds a positive twip value to the nearest whole number, so 224.6
    // becomes 225.
    auto twips = [this](int pixels) { return static_cast<int>(pixelsToTwips(pixels, this) + 0.5); };
    LayoutInput in;
    in.windowWidth = twips(width());
    in.windowHeight = twips(height());
    in.previewShown = m_tabs->currentIndex() == PreviewTab;
    // A hidden menu bar counts as zero height.
    in.metrics.menuBarHeight = twips(menuBar()->isVisible() ? menuBar()->height() : 0);
    in.metrics.statusBarHeight = twips(m_statusBar->height());
    in.metrics.bandHeight = twips(m_band->height());
    in.metrics.tabHeaderHeight = twips(m_tabs->tabBar()->sizeHint().height());
    // The zoom bar's design size grows to its size hint, but never drops below the default.
    in.design.zoomBarHeight = std::max(in.design.zoomBarHeight, twips(m_zoomBar->sizeHint().height()));
    in.design.zoomBarWidth = std::max(in.design.zoomBarWidth, twips(m_zoomBar->sizeHint().width()));
    return in;
}

void MainWindow::applyLayout()
{
    // Setting geometries causes resize events that come back through eventFilter, so this guard
    // stops the layout from running inside itself. The status bar check skips layouts during
    // construction.
    if (m_inLayout || !m_statusBar)
        return;
    m_inLayout = true;
    // Nothing is drawn while the controls move.
    m_form->setUpdatesEnabled(false);
    const LayoutInput input = layoutInput();
    auto px = [this](int twips) { return twipsToPixels(twips, this); };
    // The bars of this platform decide how small the window may get with nothing cut off.
    const int minimumHeight = px(MinimumWindowHeight(input.metrics, input.design));
    // The minimum height is set only when it changes, since setting it can itself resize the
    // window.
    if (minimumHeight != this->minimumHeight())
        setMinimumHeight(minimumHeight);
    m_layout = ComputeMainWindowLayout(input);
    // Controls are keyed by object name, so a control renamed without the layout's knowledge is
    // silently skipped.
    for (auto it = m_layout.controls.constBegin(); it != m_layout.controls.constEnd(); ++it) {
        QWidget* w = m_form->findChild<QWidget*>(it.key());
        if (!w)
            continue;
        const LayoutRect& r = it.value();
        w->setGeometry(px(r.left), px(r.top), px(r.width), px(r.height));
    }
    if (auto* lvw = m_tabs->findChild<QTreeView*>(ctl::name(ctl::LvwContent))) {
        lvw->setColumnWidth(0, px(m_layout.columnContents));
        lvw->setColumnWidth(1, px(m_layout.columnTime));
    }
    // On the preview tab the tab control lies over the timeline strip; elsewhere the strip shows.
    const bool preview = m_tabs->currentIndex() == PreviewTab;
    m_zoomBar->setVisible(!preview);
    // On the preview tab the tab control is raised over the timeline strip. Otherwise the strip is
    // raised, and only a direct child of the form named Picture1 counts.
    if (preview) {
        m_tabs->raise();
    } else if (QWidget* strip = m_form->findChild<QWidget*>(ctl::name(ctl::Picture1), Qt::FindDirectChildrenOnly)) {
        strip->raise();
    }
    // The template area rescales, and rebuilds its thumbnails, when the width changed enough.
    m_templatePage->applyWindowLayout(m_layout.windowWidth, m_layout.avail);
    m_form->setUpdatesEnabled(true);
    m_inLayout = false;
}

bool MainWindow::windowShortcutWins(QObject* watched, QKeyEvent* event) const
{
    auto* widget = qobject_cast<QWidget*>(watched);
    // Only widgets inside this window are considered, because the filter also sees the events of
    // other windows through qApp.
    if (!widget || widget->window() != this)
        return false;
    // The pressed key combination is compared with the shortcuts of the actions that buildMenus
    // added to the window.
    const QKeySequence pressed(event->keyCombination());
    for (const QAction* a : QWidget::actions()) {
        // Ignoring the override tells Qt that the focused box does not claim the key, and
        // returning true keeps the box from seeing it, so the enabled action's shortcut fires.
        if (a->isEnabled() && a->shortcuts().contains(pressed)) {
            // Not taken by the box: the shortcut runs.
            event->ignore();
            return true;
        }
    }
    return false;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Every shortcut override is decided here and never reaches the base filter.
    if (event->type() == QEvent::ShortcutOverride)
        return windowShortcutWins(watched, static_cast<QKeyEvent*>(event));
    // Resizes of the form, the status bar and the menu bar all change the space the controls get.
    if (event->type() == QEvent::Resize && m_statusBar
        && (watched == m_form || watched == m_statusBar || watched == menuBar()))
        applyLayout();
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::savePlacement()
{
    const TwipsPlacement p = currentPlacement();
    // Values are written with 7 significant digits. The dereferences rely on currentPlacement
    // filling all four fields.
    m_settings.saveSetting(QStringLiteral("Left"), QString::number(static_cast<double>(*p.left), 'g', 7));
    m_settings.saveSetting(QStringLiteral("Top"), QString::number(static_cast<double>(*p.top), 'g', 7));
    m_settings.saveSetting(QStringLiteral("Width"), QString::number(static_cast<double>(*p.width), 'g', 7));
    m_settings.saveSetting(QStringLiteral("Height"), QString::number(static_cast<double>(*p.height), 'g', 7));
    m_settings.sync();
}

void MainWindow::hostSynchronization(SynchronizationUi& sync)
{
    m_sync = &sync;
    // The player host and timeline picture replace their named placeholders now. The page viewer
    // is placed later, through the callback, when synchronization creates it.
    replacePlaceholder(ctl::name(ctl::PicVideo), sync.playerHost(nullptr));
    replacePlaceholder(ctl::name(ctl::Picture1), sync.timelinePicture(nullptr));
    // The callback captures this, so it must not be used after the window is destroyed.
    sync.setPageViewerPlacement([this](QWidget* viewer) { replacePlaceholder(ctl::name(ctl::WBHtml), viewer); });
    // Buttons are looked up by name on the tab pages, so a missing one reaches the bind calls as
    // null.
    auto button = [this](const char* name) { return m_tabs->findChild<QAbstractButton*>(ctl::name(name)); };
    sync.bindSlideList(m_tabs->findChild<QAbstractItemView*>(ctl::name(ctl::List1)),
                       {button(ctl::cmdListUp), button(ctl::cmdListDown), button(ctl::cmdListDelete), button(ctl::cmdListEdit)},
                       m_tabs->findChild<QLabel*>(ctl::name(ctl::ImgPPT)));
    sync.bindSyncList(m_tabs->findChild<QAbstractItemView*>(ctl::name(ctl::LvwContent)),
                      {button(ctl::cmdDemote), button(ctl::cmdPromote), button(ctl::cmdLvwEdit), button(ctl::cmdLvwDel)});
    sync.bindNextButton(button(ctl::cmdNext));
    connect(&sync.session().timeline, &TimelineController::statusTextChanged, statusPanel(0), &QLabel::setText);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // The guard, for example an unsaved-changes question, can veto closing. Without a guard the
    // window always closes.
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    // A minimized window's geometry is not saved, so the placement stored last time is kept.
    if (!isMinimized())
        savePlacement();
    event->accept();
    // The program ends with its main window: the help, about and other windows it owns close too.
    for (QWidget* w : findChildren<QWidget*>()) {
        // Only visible top-level children get close(). Hidden ones, such as a closed help window,
        // are left to be destroyed with the main window.
        if (w->isWindow() && w->isVisible())
            w->close();
    }
}

} // namespace kalvio
