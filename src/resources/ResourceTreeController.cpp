/*
 * Maps clicks on the resource tree's nodes, named by key, to import-button settings, slide
 * selection and deletions. "R" is the root. The six keys of kCategories are categories, which set
 * the import dialog's filter index and the button caption. Keys starting with "Tvw" are entries,
 * and an entry's category is its parent node's key. Delete is enabled only after a left click on
 * an entry, and changes of that state reach listeners through deleteEnabledChanged.
 */
#include "resources/ResourceTreeController.h"

#include "model/Project.h"
#include "undo/ProjectHistory.h"
#include "resources/ImportController.h"
#include "timeline/MediaPlayer.h"
#include "timeline/SyncListController.h"

#include <QAction>

namespace kalvio {

namespace {

// The filter indexes are those of the all-types import filter (1 media, 5 PowerPoint, 6 images, 7
// HTML, 8 Flash, 9 URLs). The three captions serve a click on the category, a left click on one of
// its entries and a right click.
struct CategoryButton {
    const char* key;
    int filterIndex;
    const char* clickCaption;
    const char* entryCaption;
    const char* rightCaption;
};

// The import button's caption and filter index for each category (the trailing blanks belong to
// the captions).
constexpr CategoryButton kCategories[] = {
    {"CVideo", 1, "Import AV Files", "Import AV Files", "Import AV Files"},
    {"CPpt", 5, "Import PowerPoint ", "Import PowerPoint ", "Import PowerPoint "},
    {"CImage", 6, "Import Images", "Import Images", "Import Images"},
    {"CHtm", 7, "Import HTML ", "Import HTML ", "Import HTML "},
    {"CFlash", 8, "Load Flash Files", "Import Flash ", "Import Flash"},
    {"CUrl", 9, "Input URLs", "Input URLs ", "Input URLs"},
};

// Exact, case-sensitive match; the root, entries and unknown keys give nullptr.
const CategoryButton* categoryButton(const QString& key)
{
    for (const CategoryButton& c : kCategories) {
        if (key == QLatin1String(c.key))
            return &c;
    }
    return nullptr;
}

bool isEntryKey(const QString& key)
{
    return key.startsWith(QLatin1String("Tvw"));
}

} // namespace

ResourceTreeController::ResourceTreeController(Project& project, ImportController& import, SyncListController& syncList,
                                               MediaPlayer& player, QString programDir, ImportEntries importEntries,
                                               QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_import(import)
    , m_syncList(syncList)
    , m_player(player)
    , m_programDir(std::move(programDir))
    , m_entries(importEntries)
{
}

// Emits only on a real change, so repeated calls with the same value are silent.
void ResourceTreeController::setDeleteEnabled(bool enabled)
{
    if (enabled == m_deleteEnabled)
        return;
    m_deleteEnabled = enabled;
    emit deleteEnabledChanged(enabled);
}

// A missing node, or one without a parent such as the root, gives an empty string, for which
// categoryButton returns nullptr.
QString ResourceTreeController::categoryOf(const QString& key) const
{
    const ResourceTreeNode* node = m_project.resourceTree.node(key);
    if (!node || !node->parent())
        return QString();
    return node->parent()->data(ResourceTreeModel::KeyRole).toString();
}

void ResourceTreeController::nodeClicked(const QString& key)
{
    // The root resets the caption but keeps the dialog's filter index.
    if (key == QLatin1String("R")) {
        m_import.setLoadButtonCaption(ImportController::initialCaption());
        setDeleteEnabled(false);
        return;
    }
    if (const CategoryButton* c = categoryButton(key)) {
        m_import.dlgFileOpen.FilterIndex = c->filterIndex;
        m_import.setLoadButtonCaption(QString::fromLatin1(c->clickCaption));
        setDeleteEnabled(false);
        return;
    }
    if (!isEntryKey(key))
        return;
    // Enabled for every entry, even one whose category is unknown and which changes nothing else.
    setDeleteEnabled(true);
    const QString category = categoryOf(key);
    const CategoryButton* c = categoryButton(category);
    if (!c)
        return;
    m_import.dlgFileOpen.FilterIndex = c->filterIndex;
    m_import.setLoadButtonCaption(QString::fromLatin1(c->entryCaption));
    if (category == QLatin1String("CVideo"))
        return;
    // Any deck entry selects the first item with intPPTNum of at least 1 in collection order;
    // other entries find their item by the tree key.
    const clsSlideSyn* item = category == QLatin1String("CPpt")
        ? m_project.colSlideSyn.findFirst([](const clsSlideSyn& s) { return s.intPPTNum >= 1; })
        : m_project.colSlideSyn.findByTKey(key);
    // An entry that is not on the slide list selects nothing.
    if (item && item->intListNum >= 0)
        m_project.slideList.setCurrentRow(item->intListNum);
}

ResourceTreeController::Popup ResourceTreeController::rightClicked(const QString& key)
{
    if (key.isEmpty() || !m_project.resourceTree.node(key))
        return Popup::None;
    // Unlike a left click, a right click on an entry disables Delete.
    if (isEntryKey(key)) {
        if (const CategoryButton* c = categoryButton(categoryOf(key))) {
            m_import.dlgFileOpen.FilterIndex = c->filterIndex;
            m_import.setLoadButtonCaption(QString::fromLatin1(c->rightCaption));
        }
        setDeleteEnabled(false);
        return Popup::EntryMenu;
    }
    const CategoryButton* c = categoryButton(key);
    // m_entries pairs with kCategories by position, so both must keep the menu order. Over a
    // category only its own entry stays enabled, over the root every entry is enabled, and null
    // actions are skipped.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i])
            m_entries[i]->setEnabled(!c || c == &kCategories[i]);
    }
    if (c) {
        m_import.dlgFileOpen.FilterIndex = c->filterIndex;
        m_import.setLoadButtonCaption(QString::fromLatin1(c->rightCaption));
    }
    setDeleteEnabled(false);
    return Popup::ImportMenu;
}

void ResourceTreeController::nodeCollapsed()
{
    setDeleteEnabled(false);
}

void ResourceTreeController::deleteNode(const QString& key)
{
    if (key.isEmpty())
        return;
    const EditStep step(m_project, QStringLiteral("Delete"));
    SlideSynCollection& items = m_project.colSlideSyn;
    // Keys without an item, such as categories and the root, only mark the project modified.
    if (clsSlideSyn* item = items.findByTKey(key)) {
        if (item->intListNum >= 0) {
            m_syncList.RemoveSlideListEntry(item->intListNum);
            items.Remove(items.positionOf(item));
        } else if (item->intPPTNum == KindMedia) {
            m_player.SetMPFile(m_programDir + QStringLiteral("/shares/bg.jpg"));
            m_project.strMediaFile.clear();
            items.Remove(items.positionOf(item));
        } else if (item->intPPTNum == KindDeck) {
            items.Remove(items.positionOf(item));
            m_syncList.RemoveAllSlides();
            m_project.strConvertStamp.clear();
            // Synchronization kept for slides of this deck that did not come back goes with it.
            m_project.keptSyncRecords.clear();
        } else {
            items.Remove(items.positionOf(item));
        }
        m_project.resourceTree.removeNode(key);
        setDeleteEnabled(false);
    }
    m_project.setModified(true);
}

void ResourceTreeController::ResetResourceTree()
{
    // Only the tree is reset; slide items and slide-list rows are not touched here.
    const EditStep step(m_project, QStringLiteral("Clear Media"));
    m_project.resourceTree.ResetResourceTree();
    m_project.setModified(true);
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_ResourceTreeController.cpp"
