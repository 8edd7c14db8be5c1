/*
 * Backs the content dialog that adds or edits slide-list items. open() records the mode and the
 * key of the edited item and fills the form. browse() and ok() work from that recorded state, so
 * open() must come first. ok() checks the form, reports the first refused field, and otherwise
 * edits or adds the item inside one undo step. addAt() does the same add without a dialog.
 */
#include "timeline/ContentAddController.h"

#include "model/Project.h"
#include "model/TimeValues.h"
#include "timeline/SyncCommands.h"
#include "timeline/SyncListController.h"
#include "undo/ProjectHistory.h"
#include "util/FileHelpers.h"
#include "util/Prompter.h"

#include <QFileInfo>
#include <cmath>

namespace kalvio {

namespace {

// "*.gif;*.jpg;*.png": the registry's original extensions of a kind, as a filter names them.
QString patternsOf(FileKind kind)
{
    QStringList patterns;
    for (const QString& ext : ExtensionsOf(kind, ForBoth, false))
        patterns << QStringLiteral("*.") + ext;
    return patterns.join(QLatin1Char(';'));
}

// Each filter is a description and its patterns joined by '|'. The description is fixed text; the
// patterns come from the registry.
QString imageFilter()
{
    return QStringLiteral("Image Files(*.jpg,*.gif,*.png)|") + patternsOf(FileKind::Image);
}

QString htmlFilter()
{
    return QStringLiteral("HTML Files(*.htm,*.html)|") + patternsOf(FileKind::Page);
}

QString flashFilter()
{
    return QStringLiteral("Flash Files(*.swf)|") + patternsOf(FileKind::Flash);
}

// The number in characters [from, from + 2) of the time box, read as leniently as the box holds
// it (an unfilled place counts for nothing).
double twoDigits(const QString& time, int from)
{
    return LenientNumber(time.mid(from, 2));
}

// What the tree shows for an item: the file name, or the whole address.
QString nodeCaptionOf(const QString& file)
{
    return IsWebAddress(file) ? file : FileNameOf(file);
}

} // namespace

// Any kind other than these four gives 0.
qint16 ContentModeForKind(FileKind kind)
{
    switch (kind) {
    case FileKind::Image: return ContentAddImage;
    case FileKind::Page: return ContentAddHtml;
    case FileKind::Flash: return ContentAddFlash;
    case FileKind::Address: return ContentAddUrl;
    default: return 0;
    }
}

ContentAddController::ContentAddController(Project& project, SyncListController& syncList, SyncCommands& commands,
                                           Prompter& prompter)
    : m_project(project)
    , m_syncList(syncList)
    , m_commands(commands)
    , m_prompter(prompter)
{
}

QString ContentAddController::refusedKeyText()
{
    return QStringLiteral("Only numbers can be inputed! or you should select the the number to edit first.");
}

// Each list is built from the registry's extensions at call time, for example ".gif, .jpg, .png".
QString ContentAddController::refusedTypeText()
{
    auto list = [](FileKind kind) {
        QStringList names;
        for (const QString& ext : ExtensionsOf(kind, ForBoth, false))
            names << QStringLiteral(".") + ext;
        return names.join(QStringLiteral(", "));
    };
    return QStringLiteral("This type of file cannot be synchronized as content. Please choose an image (%1), "
                          "an HTML page (%2), a Flash file (%3) or a web address beginning with http://.")
        .arg(list(FileKind::Image), list(FileKind::Page), list(FileKind::Flash));
}

QString ContentAddController::browseFilter(qint16 mode)
{
    switch (mode) {
    case ContentAddImage: return imageFilter();
    case ContentAddHtml: return htmlFilter();
    case ContentAddFlash: return flashFilter();
    // The remaining modes (URL, editing) get all three filters, still joined as
    // description|patterns pairs.
    default: return imageFilter() + QLatin1Char('|') + htmlFilter() + QLatin1Char('|') + flashFilter();
    }
}

// Turns "Image Files(...)|*.gif;*.jpg" into "Image Files(...) (*.gif *.jpg *.GIF *.JPG)". Entries
// are joined with ";;", and a last description without patterns is dropped.
QString ContentAddController::dialogFilter(const QString& storedFilter)
{
    const QStringList parts = storedFilter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The kinds ignore letter case, so the dialog lists PHOTO.JPG beside photo.jpg.
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // Walks a copy, so the upper-case patterns appended here are not visited again.
        for (const QString& pattern : QStringList(patterns)) {
            if (pattern.toUpper() != pattern)
                patterns << pattern.toUpper();
        }
        entries << parts.at(i) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

QString ContentAddController::defaultTopic(const QString& fileOrAddress)
{
    if (IsWebAddress(fileOrAddress))
        return fileOrAddress;
    const QString name = FileNameOf(fileOrAddress);
    // "photo.v2.jpg" gives "photo". ".hidden" has an empty stem and stays whole, as does "readme".
    const QString stem = name.left(name.indexOf(QLatin1Char('.')));
    return name.contains(QLatin1Char('.')) && !stem.isEmpty() ? stem : name;
}

bool ContentAddController::isAddMode() const
{
    // Any other mode counts as adding, including 0.
    return intContentMode != ContentEditSlide && intContentMode != ContentEditSync;
}

ContentForm ContentAddController::open(const ContentRequest& request)
{
    // The key is reset on each open, so a previous edit's item is never reused.
    intContentMode = request.mode;
    m_key = -1;
    m_keyValid = false;
    ContentForm form;
    if (request.mode == ContentEditSlide) {
        const SlideListModel& slides = m_project.slideList;
        // In slide mode the key is a slide-list row. With no row given and none current it is -1,
        // and no item is found.
        m_key = request.row >= 0 ? request.row : slides.currentRow();
        m_keyValid = m_key >= 0;
        form.topic = slides.rowText(m_key);
        if (const clsSlideSyn* item = editedItem()) {
            form.file = item->strSynFile;
            // Items not on the timeline (addItem gives -1) leave the time box empty.
            if (item->lngSynTime > 0)
                form.time = FormatMs(item->lngSynTime);
        }
    } else if (request.mode == ContentEditSync) {
        const SyncListModel& list = m_project.syncList;
        const int row = request.row >= 0 ? request.row : list.currentRow();
        if (row >= 0 && row < list.count()) {
            // In sync mode the key is the row's time in ms, and editedItem finds the item by that
            // time. An unparsable time leaves no item.
            const TimeParseResult parsed = ParseTime(list.row(row).time);
            m_keyValid = parsed.ok();
            m_key = parsed.ms;
        }
        if (const clsSlideSyn* item = editedItem()) {
            form.topic = item->strSynTopic;
            form.file = item->strSynFile;
            form.time = FormatMs(item->lngSynTime);
        }
    } else if (request.mode == ContentAddUrl) {
        form.browseEnabled = false;
        form.file = QStringLiteral("http://");
    }
    if (isAddMode() && !request.presetFile.isEmpty())
        form.file = request.presetFile;
    // Kept so ok() can tell whether the author changed the file.
    m_openedFile = form.file;
    return form;
}

// Looked up on each call from the key recorded by open().
clsSlideSyn* ContentAddController::editedItem() const
{
    if (!m_keyValid)
        return nullptr;
    if (intContentMode == ContentEditSlide)
        return m_project.colSlideSyn.findByListNum(static_cast<qint16>(m_key));
    if (intContentMode == ContentEditSync)
        return m_project.colSlideSyn.findBySynTime(m_key);
    return nullptr;
}

QString ContentAddController::browse(const QString& currentFile)
{
    FileDialogRequest request;
    request.filter = dialogFilter(browseFilter(intContentMode));
    request.filterIndex = 0;
    // The dialog's file name starts empty; it opens where the present file lies, when it does.
    const QString folder = QFileInfo(currentFile).absolutePath();
    if (!currentFile.isEmpty() && !IsWebAddress(currentFile) && FolderExists(folder))
        request.initialFolder = folder;
    const FileDialogResult chosen = m_prompter.openFile(request);
    // A cancelled dialog keeps the present file.
    return chosen.cancelled() ? currentFile : chosen.path;
}

void ContentAddController::refusedKey()
{
    m_prompter.message(refusedKeyText(), PromptButtons::Ok, PromptIcon::None, QString());
}

// Checks run in order and return the first failure: topic, empty file, existing file or web
// address, kind, then hours, minutes and seconds at characters 0, 3 and 6 of "hh:mm:ss".
// "48:00:00" is refused; "47:59:59" passes. Some refusals carry no icon.
ContentAddController::Refusal ContentAddController::check(const ContentForm& form, bool checkKind) const
{
    const PromptIcon exclamation = PromptIcon::Warning;
    if (form.topic.isEmpty())
        return {ContentField::Topic, QStringLiteral("Please Input File Topic."), exclamation};
    if (form.file.isEmpty())
        return {ContentField::File, QStringLiteral("Please Import a File."), exclamation};
    if (!FileExists(form.file) && !IsWebAddress(form.file))
        return {ContentField::File, QStringLiteral("File does not exist,Please import again.")};
    // A file outside the kind table would leave a slide-list row without an item behind it.
    if (checkKind && ContentKindByTail(form.file) == FileKind::Unknown)
        return {ContentField::File, refusedTypeText(), exclamation};
    if (twoDigits(form.time, 0) >= 48)
        return {ContentField::Time, QStringLiteral("Hours should less then 48,Please Input again.")};
    if (twoDigits(form.time, 3) >= 60)
        return {ContentField::Time, QStringLiteral("Minutes should less then 60,Please Input again.")};
    if (twoDigits(form.time, 6) >= 60)
        return {ContentField::Time, QStringLiteral("Seconds should less then 60,Please Input again.")};
    return {};
}

ContentField ContentAddController::ok(const ContentForm& form)
{
    // An edit that keeps its file keeps its kind; a new file must be of a kind the table knows.
    const Refusal refusal = check(form, isAddMode() || form.file != m_openedFile);
    if (refusal.field != ContentField::None) {
        m_prompter.message(refusal.text, PromptButtons::Ok, refusal.icon, QString());
        return refusal.field;
    }
    const EditStep step(m_project, isAddMode() ? addContentStep() : QStringLiteral("Edit Content"));
    const TimeParseResult parsed = ParseTime(form.time);
    const qint32 t = parsed.ok() ? parsed.ms : 0;
    if (intContentMode == ContentEditSlide) {
        // The row text is set even when no item stands behind the row; editItem then does nothing.
        m_project.slideList.setRowText(m_key, form.topic);
        editItem(editedItem(), form, t);
    } else if (intContentMode == ContentEditSync) {
        if (clsSlideSyn* item = editedItem()) {
            // The row is found through the item's list number, not the sync-list row.
            m_project.slideList.setRowText(item->intListNum, form.topic);
            editItem(item, form, t);
        }
    } else {
        addItem(form, t);
    }
    finish();
    return ContentField::None;
}

// The file is changed first so kind and tree node follow it. wasSynchronized is read before
// SyncAtTime, so only an item already on the timeline has its entry retitled.
void ContentAddController::editItem(clsSlideSyn* item, const ContentForm& form, qint32 t)
{
    if (!item)
        return;
    if (item->strSynFile != form.file)
        refile(*item, form.file);
    item->strSynTopic = form.topic;
    if (t >= 1) {
        const bool wasSynchronized = item->blnSyn;
        m_commands.SyncAtTime(*item, t);
        if (wasSynchronized)
            retitle(*item);
        m_syncList.SortSyncList();
    } else if (item->blnSyn) {
        // The time stays; the entry and marker still show the new topic.
        retitle(*item);
    }
}

void ContentAddController::retitle(clsSlideSyn& item)
{
    // -1 when the item has no sync-list row; then only the marker is updated, and only when it has
    // one (index > 0).
    const int row = m_syncList.rowOfItem(item);
    if (row >= 0) {
        SyncRow r = m_project.syncList.row(row);
        r.contents = SyncListController::captionFor(item.strSynTopic, item.nLevel);
        r.tooltip = item.strSynTopic;
        m_project.syncList.setRow(row, r);
    }
    if (item.intImageIndex > 0)
        m_project.markers.setToolTip(item.intImageIndex, item.strSynTopic);
}

void ContentAddController::refile(clsSlideSyn& item, const QString& file)
{
    item.strSynFile = file;
    // A content item's kind and resource node follow its file: an image that became a page is
    // shown, listed and published as a page.
    if (item.intPPTNum >= 0 || item.strTKey.isEmpty())
        return;
    const qint16 kind = KindCodeOf(ContentKindByTail(file));
    ResourceTreeModel& tree = m_project.resourceTree;
    if (kind != 0 && kind != item.intPPTNum) {
        item.intPPTNum = kind;
        tree.removeNode(item.strTKey);
        tree.addEntry(ResourceTreeModel::categoryKeyOf(kind), item.strTKey, nodeCaptionOf(file));
    } else if (ResourceTreeNode* node = tree.node(item.strTKey)) {
        node->setText(nodeCaptionOf(file));
        node->setToolTip(nodeCaptionOf(file));
    }
}

void ContentAddController::addItem(const ContentForm& form, qint32 t)
{
    clsSlideSyn item;
    item.intPPTNum = KindCodeOf(ContentKindByTail(form.file));
    item.strSynTopic = form.topic;
    item.strSynFile = form.file;
    item.nLevel = 1;
    // -1 marks the item as not yet on the timeline. Its list number is the new last row.
    item.lngSynTime = -1;
    SlideListModel& slides = m_project.slideList;
    slides.appendRow(form.topic);
    item.intListNum = static_cast<qint16>(slides.count() - 1);
    item.strTKey = m_project.nextNodeKey();
    ResourceTreeModel& tree = m_project.resourceTree;
    const QString category = ResourceTreeModel::categoryKeyOf(item.intPPTNum);
    tree.BuildResourceTree(); // the fixed nodes, when a caller without a window has none yet
    tree.addEntry(category, item.strTKey, nodeCaptionOf(form.file));
    // The sync works on the stored item returned by Add, not on the local copy.
    clsSlideSyn* stored = m_project.colSlideSyn.Add(item);
    if (t >= 1) {
        m_commands.SyncAtTime(*stored, t);
        m_syncList.SortSyncList();
    }
}

void ContentAddController::finish()
{
    // When nothing is on the timeline, the first slide-list row is selected. ListImgSyn runs only
    // if rehearseTiming() is true.
    if (m_project.syncList.count() == 0) {
        m_project.slideList.setCurrentRow(0);
        if (m_commands.rehearseTiming())
            m_commands.ListImgSyn();
    }
    m_project.setModified(true);
}

bool ContentAddController::addAt(double seconds, const QString& fileOrUrl, QString* error, const QString& topic)
{
    auto refuse = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Input is refused before the undo step opens. `error` may be null. The limit is 48 × 3600 =
    // 172800 s.
    if (!std::isfinite(seconds) || seconds < 0)
        return refuse(QStringLiteral("The time must be a number of seconds, 0 or more."));
    if (seconds >= 48.0 * 3600.0)
        return refuse(QStringLiteral("Hours should less then 48,Please Input again."));
    if (fileOrUrl.isEmpty()) // no file names no topic either; say what is missing
        return refuse(QStringLiteral("Please Import a File."));
    const EditStep step(m_project, addContentStep());
    ContentForm form;
    // A relative path is made absolute against the working folder.
    form.file = IsWebAddress(fileOrUrl) ? fileOrUrl : QFileInfo(fileOrUrl).absoluteFilePath();
    form.topic = topic.isEmpty() ? defaultTopic(form.file) : topic;
    // The time goes through the same text form the dialog uses, so check() reads it as it would
    // read the box. 90.5 s becomes 90500 ms.
    form.time = FormatMs(roundToInt32(seconds * 1000.0));
    const Refusal refusal = check(form, true);
    if (refusal.field != ContentField::None)
        return refuse(refusal.text);
    addItem(form, ParseTime(form.time).ms);
    finish();
    return true;
}

} // namespace kalvio
