/*
 * Builds the import side of the main window. It creates the import controller and the resource
 * tree controller, then puts a FileTreeView over the form's placeholder and ties the load and
 * delete buttons to the controllers' signals. The main window's menus, tool bar and dropped files
 * reach the controllers through importKind, loadFiles, deleteResource and the drop filter.
 * Callbacks into other parts of the program, the content dialog and auto timing, go through the
 * ImportHooks built here. The content dialog is set later by setContentDialog and is looked up
 * only when a hook fires.
 */
#include "ui/ImportUi.h"

#include "model/Project.h"
#include "shell/ControlNames.h"
#include "shell/MainActions.h"
#include "timeline/TimelineSession.h"
#include "ui/BatchImportDialog.h"
#include "ui/FileDropFilter.h"
#include "ui/FileTreeView.h"
#include "ui/MainWindow.h"
#include "ui/SynchronizationUi.h"

#include <QAbstractButton>
#include <QAction>
#include <QLoggingCategory>
#include <QTabWidget>

Q_LOGGING_CATEGORY(lcImportUi, "kalvio.import.ui")

namespace kalvio {

namespace {

// Entry i of the result is the action named by names[i]. The loop runs over entries.size(), so the
// list of names and the ImportEntries size must stay the same length and in the same order.
ResourceTreeController::ImportEntries importEntries(MainActions& actions)
{
    const char* names[] = {"mnuVideo", "mnuPowerpoint", "mnuImage", "mnuWWW", "mnuFlash", "mnuURL"};
    ResourceTreeController::ImportEntries entries{};
    for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = actions.action(QString::fromLatin1(names[i]));
    return entries;
}

} // namespace

ImportUi::ImportUi(Project& project, Prompter& prompter, TimelineSession& session, SynchronizationUi& sync,
                   DeckConverter* deck, const QString& programDir, MainWindow& window, MainActions& actions,
                   QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_prompter(prompter)
    , m_sync(sync)
    , m_window(window)
    , m_import(project, prompter, session, deck ? *deck : m_noDeck, programDir, hooks())
    , m_tree(project, m_import, session.syncList, session.bridge, programDir, importEntries(actions))
{
    // The view is created without a parent. replacePlaceholder moves it into the placeholder's
    // parent, name and geometry, and m_view becomes null if that widget is ever deleted.
    m_view = new FileTreeView(project, m_tree);
    m_view->setPopups(window.resourcePopup(), window.importMenu());
    window.replacePlaceholder(ctl::name(ctl::FileTreeView), m_view);

    QTabWidget* tabs = window.tabs();
    // Both buttons are looked up by object name inside the tab pages. A page without them simply
    // gets no caption or enable tracking.
    if (auto* load = tabs->findChild<QAbstractButton*>(ctl::name(ctl::cmdLoadFile))) {
        load->setText(m_import.loadButtonCaption());
        connect(&m_import, &ImportController::loadButtonCaptionChanged, load, &QAbstractButton::setText);
    }
    // The button takes the controller's current state first, then follows each
    // deleteEnabledChanged.
    if (auto* del = tabs->findChild<QAbstractButton*>(ctl::name(ctl::cmdTvwDel))) {
        del->setEnabled(m_tree.deleteEnabled());
        connect(&m_tree, &ResourceTreeController::deleteEnabledChanged, del, &QWidget::setEnabled);
    }
    // Every dropped local file goes to importFile with one path at a time, in the order the drag
    // listed them.
    new FileDropFilter(&window, [this](const QString& path) { m_import.importFile(path); });
}

ImportUi::~ImportUi() = default;

FileTreeView* ImportUi::treeView() const
{
    return m_view;
}

ImportHooks ImportUi::hooks()
{
    ImportHooks h;
    // Looks up m_contentDialog at call time, so a dialog set after construction is used. Without
    // one the request is logged under kalvio.import.ui and nothing opens.
    h.showContentDialog = [this](qint16 mode, const QString& path, bool browse) {
        if (m_contentDialog)
            m_contentDialog(mode, path, browse);
        else
            qCWarning(lcImportUi) << "no content dialog is connected for mode" << mode << path;
    };
    // The auto timing dialog opens over the main window.
    h.showAutoTiming = [this] { m_sync.showAutoTiming(&m_window); };
    return h;
}

void ImportUi::importKind(ImportKind kind, bool fromToolbarMenu)
{
    // Each file kind maps to its filter index in ImportFilters. URL has no file filter and goes to
    // importUrl instead.
    switch (kind) {
    case ImportKind::AVFile: m_import.importEntry(ImportFilters::kMediaIndex, fromToolbarMenu); break;
    case ImportKind::PowerPoint: m_import.importEntry(ImportFilters::kPowerPointIndex, fromToolbarMenu); break;
    case ImportKind::Image: m_import.importEntry(ImportFilters::kImageIndex, fromToolbarMenu); break;
    case ImportKind::HTML: m_import.importEntry(ImportFilters::kHtmlIndex, fromToolbarMenu); break;
    case ImportKind::Flash: m_import.importEntry(ImportFilters::kFlashIndex, fromToolbarMenu); break;
    // fromToolbarMenu is passed on unchanged, whichever entry is chosen.
    case ImportKind::URL: m_import.importUrl(fromToolbarMenu); break;
    }
}

void ImportUi::loadFiles()
{
    m_import.LoadFilesCommand();
}

void ImportUi::batchImport()
{
    // The dialog is modal and lives on the stack, so it is destroyed as soon as exec() returns.
    BatchImportDialog dialog(m_project, m_prompter, &m_window);
    dialog.exec();
}

void ImportUi::deleteResource()
{
    // If the view is gone, or nothing is selected, the controller receives an empty key.
    m_tree.deleteNode(m_view ? m_view->currentKey() : QString());
}

} // namespace kalvio
