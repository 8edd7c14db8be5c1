#pragma once

#include "resources/DeckConverter.h"
#include "resources/ImportController.h"
#include "resources/ResourceTreeController.h"
#include "shell/CommandArguments.h"

#include <QObject>
#include <QPointer>
#include <functional>

namespace kalvio {

class FileTreeView;
class MainActions;
class MainWindow;
class Project;
class Prompter;
class SynchronizationUi;
class TimelineSession;

// The import part of the main window: the import controller and the resource tree's controller,
// the tree widget FileTreeView in the place of its placeholder, the import button's caption and
// the delete button's state, batch import, and files dropped on the window.
class ImportUi : public QObject {
    Q_OBJECT
public:
    using ContentDialog = std::function<void(qint16 intContentMode, const QString& presetPath, bool browseEnabled)>;

    // `deck` may be null: decks are then not converted.
    ImportUi(Project& project, Prompter& prompter, TimelineSession& session, SynchronizationUi& sync,
             DeckConverter* deck, const QString& programDir, MainWindow& window, MainActions& actions,
             QObject* parent = nullptr);
    ~ImportUi() override;

    ImportController& controller() { return m_import; }
    ResourceTreeController& tree() { return m_tree; }
    FileTreeView* treeView() const;

    // The "Synchronize Content" dialog the content imports open.
    void setContentDialog(ContentDialog dialog) { m_contentDialog = std::move(dialog); }

    // File > "&Import" entries and the tool bar's import menu.
    void importKind(ImportKind kind, bool fromToolbarMenu);
    // The import button cmdLoadFile and the tool bar's "Input" button.
    void loadFiles();
    // Tools > "&Batch Importing".
    void batchImport();
    // "&Delete" of the entry popup and cmdTvwDel.
    void deleteResource();

private:
    ImportHooks hooks();

    Project& m_project;
    Prompter& m_prompter;
    SynchronizationUi& m_sync;
    MainWindow& m_window;
    NoDeckConverter m_noDeck;
    ContentDialog m_contentDialog;
    ImportController m_import;
    ResourceTreeController m_tree;
    QPointer<FileTreeView> m_view;
};

} // namespace kalvio
