#include "resources/ImportController.h"

#include "model/FileTypes.h"
#include "model/Project.h"
#include "resources/DeckConverter.h"
#include "timeline/TimelineSession.h"
#include "undo/ProjectHistory.h"
#include "util/FileHelpers.h"
#include "util/FileSystemNames.h"
#include "util/Prompter.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <utility>

Q_LOGGING_CATEGORY(lcImport, "kalvio.import", QtInfoMsg)

namespace kalvio {

namespace {

// Content modes of the "Synchronize Content" dialog by the filter index of their entry.
qint16 contentModeOf(int filterIndex)
{
    return static_cast<qint16>(filterIndex - 1);
}

int contentIndexOf(FileKind kind)
{
    switch (kind) {
    case FileKind::Image: return ImportFilters::kImageIndex;
    case FileKind::Page: return ImportFilters::kHtmlIndex;
    case FileKind::Flash: return ImportFilters::kFlashIndex;
    case FileKind::Address: return ImportFilters::kUrlIndex;
    default: return 0;
    }
}

// The kind of file an entry of the all-types filter stands for; Unknown for the by-kind entries.
FileKind kindOfRoute(ImportRoute route)
{
    switch (route) {
    case ImportRoute::Media: return FileKind::Media;
    case ImportRoute::Deck: return FileKind::Deck;
    case ImportRoute::Image: return FileKind::Image;
    case ImportRoute::Page: return FileKind::Page;
    case ImportRoute::Flash: return FileKind::Flash;
    case ImportRoute::Url: return FileKind::Address;
    case ImportRoute::ByKind:
    case ImportRoute::None: return FileKind::Unknown;
    }
    return FileKind::Unknown;
}

// A chosen file goes by its own kind rather than the entry's when the entry takes files of any
// kind, or when the registry knows it as another kind than the entry imports (a deck typed in
// while the dialog shows the media entry must not reach the player). A name the registry does not
// know keeps the entry's kind.
bool goesByKind(FileKind entryKind, bool entryTakesAnyKind, const QString& path)
{
    const FileKind kind = KindByExtension(path);
    return kind != entryKind && (entryTakesAnyKind || kind != FileKind::Unknown);
}

bool isDeckIndex(int filterIndex)
{
    return filterIndex == ImportFilters::kPowerPointIndex || filterIndex == ImportFilters::kModernDeckIndex;
}

bool isContentIndex(int filterIndex)
{
    return filterIndex >= ImportFilters::kImageIndex && filterIndex <= ImportFilters::kUrlIndex;
}

} // namespace

QString ImportController::deckQuestion()
{
    return QStringLiteral("There is a Powerpoint file in your project already,if you import another,\r\n"
                          "the new file will substitute the old one! Do you want to continue?");
}

QString ImportController::mediaQuestion()
{
    return QStringLiteral("There is an audio/video file in your project already,if you import another,\r\n"
                          "the new file will substitute the old one! Do you want to continue?");
}

QString ImportController::unknownDropMessage()
{
    return QStringLiteral("%1 cannot be imported: Kalvio imports audio and video files, presentations, images, "
                          "HTML pages, Flash files and web addresses.");
}

ImportController::ImportController(Project& project, Prompter& prompter, TimelineSession& session,
                                   DeckConverter& deck, QString programDir, ImportHooks hooks, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_prompter(prompter)
    , m_session(session)
    , m_deck(deck)
    , m_programDir(std::move(programDir))
    , m_hooks(std::move(hooks))
{
}

void ImportController::setLoadButtonCaption(const QString& caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    emit loadButtonCaptionChanged(caption);
}

bool ImportController::showDialog(const QVector<FilterEntry>& filter)
{
    dlgFileOpen.Filter = filter;
    FileDialogRequest request;
    request.title = QStringLiteral("Open");
    request.filter = ImportFilters::dialogText(filter);
    // An index the filter does not have opens the dialog on its first entry.
    const int shown = dlgFileOpen.FilterIndex >= 1 && dlgFileOpen.FilterIndex <= filter.size() ? dlgFileOpen.FilterIndex : 1;
    request.filterIndex = shown - 1;
    request.initialName = dlgFileOpen.FileName;
    request.confirmOverwrite = false;
    const FileDialogResult result = m_prompter.openFile(request);
    if (result.cancelled())
        return false;
    dlgFileOpen.FileName = result.path;
    dlgFileOpen.FilterIndex = result.filterIndex >= 0 ? result.filterIndex + 1 : shown;
    return true;
}

bool ImportController::confirmReplace(const QString& question)
{
    return m_prompter.message(question, PromptButtons::YesNo, PromptIcon::Question, Project::applicationTitle())
        == PromptAnswer::Yes;
}

void ImportController::openContentDialog(int filterIndex, const QString& presetPath, bool browseEnabled)
{
    const EditStep step(m_project, ContentAddController::addContentStep());
    if (m_hooks.showContentDialog)
        m_hooks.showContentDialog(contentModeOf(filterIndex), presetPath, browseEnabled);
    else
        qCInfo(lcImport) << "no content dialog to add" << presetPath;
}

void ImportController::LoadFilesCommand()
{
    // However the command ends, the tool bar's request holds for this one run only.
    struct ClearToolbarFlag {
        bool& flag;
        ~ClearToolbarFlag() { flag = false; }
    } clear{m_fromToolbarMenu};

    const int asked = std::exchange(m_askedEntry, 0);
    const bool windowsMedia = m_project.blnWindowsMedia;
    dlgFileOpen.FileName.clear();
    dlgFileOpen.Filter = ImportFilters::allTypes(windowsMedia);
    if (m_caption == initialCaption() && !m_fromToolbarMenu)
        dlgFileOpen.FilterIndex = 0;

    const int preset = dlgFileOpen.FilterIndex;
    if (preset == 0) {
        // Without a preselection the entry the author leaves the dialog on decides; a File menu
        // entry still shows the dialog on its own entry, so the folder lists files of that kind.
        dlgFileOpen.FilterIndex = asked;
        if (!showDialog(ImportFilters::allTypes(windowsMedia))) {
            dlgFileOpen.FilterIndex = 0;
            return;
        }
        const int chosen = dlgFileOpen.FilterIndex;
        const QString path = dlgFileOpen.FileName;
        const ImportRoute route = ImportFilters::routeOfAllTypesIndex(chosen);
        if (route == ImportRoute::ByKind || (route != ImportRoute::None && goesByKind(kindOfRoute(route), false, path))) {
            importFile(path);
            return;
        }
        switch (route) {
        case ImportRoute::Deck: importDeckRoute(path); return;
        case ImportRoute::Media: importMediaRoute(path); return;
        case ImportRoute::None: return;
        default:
            openContentDialog(chosen, resolveFileName(path));
            m_project.setModified(true);
            return;
        }
    }
    if (isDeckIndex(preset)) {
        importOrReplace(Material::Deck, QString());
        return;
    }
    if (isContentIndex(preset)) {
        openContentDialog(preset, QString());
        m_project.setModified(true);
        return;
    }
    // Media, preselected.
    importOrReplace(Material::Media, QString());
}

void ImportController::importEntry(int filterIndex, bool fromToolbarMenu)
{
    m_fromToolbarMenu = fromToolbarMenu;
    m_askedEntry = filterIndex;
    dlgFileOpen.FilterIndex = filterIndex;
    LoadFilesCommand();
}

void ImportController::importUrl(bool fromToolbarMenu)
{
    Q_UNUSED(fromToolbarMenu);
    // The address is typed into the dialog: no file dialog, no Browse. The tool bar's request
    // ends here too, so the next import button press asks again.
    m_fromToolbarMenu = false;
    openContentDialog(ImportFilters::kUrlIndex, QString(), false);
    m_project.setModified(true);
}

bool ImportController::importMediaRoute(const QString& path)
{
    return importOrReplace(Material::Media, path);
}

bool ImportController::importDeckRoute(const QString& path)
{
    return importOrReplace(Material::Deck, path);
}

bool ImportController::importOrReplace(Material material, const QString& path)
{
    const bool deck = material == Material::Deck;
    const bool replace = deck ? HasPowerPointFile() : HasMediaFile();
    if (replace && !confirmReplace(deck ? deckQuestion() : mediaQuestion()))
        return false;
    QString file = path;
    if (file.isEmpty()) {
        const bool windowsMedia = m_project.blnWindowsMedia;
        bool anyKind = false;
        if (deck) {
            if (!showDialog(ImportFilters::powerPoint()))
                return false;
            anyKind = ImportFilters::importsByKind(dlgFileOpen.Filter.value(dlgFileOpen.FilterIndex - 1));
        } else {
            dlgFileOpen.FilterIndex = ImportFilters::mediaDialogEntryOfKeptIndex(dlgFileOpen.FilterIndex);
            const bool chosen = showDialog(replace ? ImportFilters::mediaReplacement(windowsMedia)
                                                   : ImportFilters::mediaFirstImport(windowsMedia));
            anyKind = ImportFilters::importsByKind(dlgFileOpen.Filter.value(dlgFileOpen.FilterIndex - 1));
            dlgFileOpen.FilterIndex = ImportFilters::keptIndexOfMediaDialogEntry(dlgFileOpen.FilterIndex);
            if (!chosen)
                return false;
        }
        file = dlgFileOpen.FileName;
        // A file of another kind is imported as what it is, with that kind's own question.
        if (goesByKind(deck ? FileKind::Deck : FileKind::Media, anyKind, file))
            return importFile(file);
    }
    // The dialog and the desktop hand names over as text; one that is not text is found by its bytes.
    file = resolveFileName(file);
    const EditStep step(m_project, deck ? (replace ? QStringLiteral("Replace Deck") : QStringLiteral("Import Deck"))
                                        : (replace ? QStringLiteral("Replace Media") : QStringLiteral("Import Media")));
    if (deck) {
        // A deck that gave no slides changed nothing: the project keeps what it had.
        if (!(replace ? ReplacePowerPointFile(file) : ImportPowerPointFile(file)))
            return false;
    } else {
        replace ? ReplaceMediaFile(file) : ImportMediaFile(file);
    }
    m_project.setModified(true);
    return true;
}

bool ImportController::HasPowerPointFile() const
{
    return m_project.colSlideSyn.findFirst([](const clsSlideSyn& s) { return s.intPPTNum == KindDeck; }) != nullptr;
}

bool ImportController::HasMediaFile() const
{
    return m_project.colSlideSyn.findFirst([](const clsSlideSyn& s) { return s.intPPTNum == KindMedia; }) != nullptr;
}

void ImportController::ImportMediaFile(const QString& path)
{
    m_session.timeline.fitWhenLengthKnown();
    m_session.bridge.SetMPFile(path);
    m_project.strMediaFile = path;
    clsSlideSyn item;
    item.strSynFile = path;
    item.intPPTNum = KindMedia;
    item.intListNum = -2;
    item.lngSynTime = -1;
    item.strTKey = m_project.nextNodeKey();
    m_project.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(KindMedia), item.strTKey, FileNameOf(path));
    m_project.colSlideSyn.Add(item);
    emit mediaImported(path);
}

namespace {

// Gives the first node showing the old file's name the new file's name.
void renameNode(Project& project, const QString& oldFile, const QString& newFile)
{
    const QString oldCaption = FileNameOf(oldFile);
    for (const TreeNodeInfo& node : project.resourceTree.nodesInOrder()) {
        if (node.caption != oldCaption)
            continue;
        if (ResourceTreeNode* item = project.resourceTree.node(node.key))
            item->setText(FileNameOf(newFile));
        return;
    }
}

} // namespace

void ImportController::ReplaceMediaFile(const QString& path)
{
    if (!FileExists(path))
        return;
    m_session.timeline.fitWhenLengthKnown();
    m_session.bridge.SetMPFile(path);
    m_project.strMediaFile = path;
    emit mediaImported(path);
    clsSlideSyn* item = m_project.colSlideSyn.findFirst([](const clsSlideSyn& s) { return s.intPPTNum == KindMedia; });
    if (!item)
        return;
    renameNode(m_project, item->strSynFile, path);
    item->strSynFile = path;
    item->intPPTNum = KindMedia;
    item->intListNum = -2;
}

void ImportController::playheadToStart()
{
    TimelineController& timeline = m_session.timeline;
    timeline.centrePlayheadAt(timeline.geometry().ImgLeft(0));
}

void ImportController::showAutoTiming()
{
    if (m_hooks.showAutoTiming)
        m_hooks.showAutoTiming();
}

bool ImportController::ImportPowerPointFile(const QString& path)
{
    m_project.udtProjectPaths_.strPptFile = path;
    m_deck.ConvertPowerPoint(m_project, path);
    playheadToStart();
    // Without a row to select the import ends here: a deck that gave no slides gets no entry.
    if (m_project.slideList.count() == 0)
        return false;
    m_project.slideList.setCurrentRow(0);
    if (m_session.commands.rehearseTiming())
        m_session.commands.ListImgSyn();
    m_session.cmdNext.setEnabled(true);

    clsSlideSyn item;
    item.strSynFile = path;
    item.intPPTNum = KindDeck;
    item.intListNum = -2;
    item.lngSynTime = -1;
    item.strTKey = m_project.nextNodeKey();
    m_project.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(KindDeck), item.strTKey, FileNameOf(path));
    m_project.colSlideSyn.Add(item);
    showAutoTiming();
    return true;
}

namespace {

// Takes the items from `position` on (1-based) out of the collection, with their slide-list rows:
// the slides a conversion has just appended.
QVector<clsSlideSyn> takeItemsFrom(Project& project, int position)
{
    SlideSynCollection& items = project.colSlideSyn;
    QVector<clsSlideSyn> taken;
    while (items.Count() >= position) {
        const clsSlideSyn item = *items.Item(items.Count());
        if (item.intListNum >= 0 && item.intListNum == project.slideList.count() - 1)
            project.slideList.removeRowAt(item.intListNum);
        taken.prepend(item);
        items.Remove(items.Count());
    }
    return taken;
}

} // namespace

bool ImportController::ReplacePowerPointFile(const QString& path)
{
    // The new deck is converted first, beside the old one: a conversion that fails or is cancelled
    // leaves the old deck with its slides, their times and the export folder they are read from.
    const QString oldStamp = m_project.strConvertStamp;
    const int firstNew = m_project.colSlideSyn.Count() + 1;
    const int row = m_project.slideList.currentRow();
    const bool converted = m_deck.ConvertPowerPoint(m_project, path);
    QVector<clsSlideSyn> slides = takeItemsFrom(m_project, firstNew);
    if (!converted || slides.isEmpty()) {
        m_project.strConvertStamp = oldStamp;
        m_project.slideList.setCurrentRow(row);
        return false;
    }

    if (clsSlideSyn* item = m_project.colSlideSyn.findFirst([](const clsSlideSyn& s) { return s.intPPTNum == KindDeck; })) {
        renameNode(m_project, item->strSynFile, path);
        item->strSynFile = path;
        item->intPPTNum = KindDeck;
        item->intListNum = -2;
        item->lngSynTime = -1;
    }
    m_session.syncList.RemoveAllSlides();
    // The synchronization kept for slides of the old deck that never came back belongs to that
    // deck: the new deck's slides must not take it up (they may well carry the same identifiers).
    m_project.keptSyncRecords.clear();
    for (clsSlideSyn& slide : slides) {
        m_project.slideList.appendRow(slide.strSynTopic);
        slide.intListNum = static_cast<qint16>(m_project.slideList.count() - 1);
        m_project.colSlideSyn.Add(slide);
    }

    m_project.udtProjectPaths_.strPptFile = path;
    playheadToStart();
    m_project.slideList.setCurrentRow(0);
    if (m_session.commands.rehearseTiming())
        m_session.commands.ListImgSyn();
    m_session.cmdNext.setEnabled(true);
    playheadToStart();
    showAutoTiming();
    return true;
}

bool ImportController::importFile(const QString& given)
{
    const FileKind kind = KindByExtension(given);
    const QString path = kind == FileKind::Address ? given : resolveFileName(given);
    const bool known = kind == FileKind::Address || (isPlainFile(path) && kind != FileKind::Unknown
                                                     && kind != FileKind::Project);
    if (!known) {
        m_prompter.message(unknownDropMessage().arg(FileNameOf(path)), PromptButtons::Ok, PromptIcon::Warning,
                           Project::applicationTitle());
        return false;
    }
    switch (kind) {
    case FileKind::Media: return importMediaRoute(path);
    case FileKind::Deck: return importDeckRoute(path);
    default:
        openContentDialog(contentIndexOf(kind), path);
        m_project.setModified(true);
        return true;
    }
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_ImportController.cpp"
