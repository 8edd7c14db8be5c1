/*
 * Adds content entries to a project. AppendContentEntry appends a row to the slide list, a
 * clsSlideSyn item to colSlideSyn and a node to the resource tree, and gives the item the index of
 * its new row. BatchImportForm::cmdOK_Click walks one folder, without sub-folders, and passes each
 * file through ImportBatchFile to AppendContentEntry while one EditStep named "Batch Import" is
 * alive.
 */
#include "resources/BatchImport.h"

#include "model/FileTypes.h"
#include "model/Project.h"
#include "undo/ProjectHistory.h"
#include "util/FileHelpers.h"
#include "util/Prompter.h"

#include <QDirIterator>
#include <QFileInfo>

namespace kalvio {

qint16 AppendContentEntry(Project& project, const QString& topic, const QString& fileOrAddress)
{
    const FileKind kind = ContentKindByTail(fileOrAddress);
    const qint16 code = KindCodeOf(kind);
    // A code of 0 means an unknown ending; media and deck files have codes but are never added as
    // content entries.
    if (code == 0 || kind == FileKind::Media || kind == FileKind::Deck)
        return 0;
    clsSlideSyn item;
    item.strSynTopic = topic;
    item.strSynFile = fileOrAddress;
    // -1 means the entry has no time.
    item.lngSynTime = -1;
    item.intPPTNum = code;
    item.nLevel = 0;
    project.slideList.appendRow(topic);
    // The row is appended first, so the new item gets the index of the new last row: with 3 rows
    // it becomes 4 and the index is 3.
    item.intListNum = static_cast<qint16>(project.slideList.count() - 1);
    item.strTKey = project.nextNodeKey();
    // A web address is never split at its slashes.
    const QString caption = kind == FileKind::Address ? fileOrAddress : FileNameOf(fileOrAddress);
    project.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(code), item.strTKey, caption);
    project.colSlideSyn.Add(item);
    return code;
}

QString BatchTopicOf(const QString& fileName)
{
    // The first dot counts: "intro.v2.jpg" gives "intro", and ".logo.gif" gives an empty topic.
    const qsizetype dot = fileName.indexOf(QLatin1Char('.'));
    return dot < 0 ? fileName : fileName.left(dot);
}

bool ImportBatchFile(Project& project, const QString& folder, const QString& fileName)
{
    // Only the last three characters count: ".html" is a page, ".jpeg" is skipped. Addresses are
    // not files of a folder.
    const FileKind kind = ContentKindByTail(fileName);
    if (kind != FileKind::Image && kind != FileKind::Page && kind != FileKind::Flash)
        return false;
    return AppendContentEntry(project, BatchTopicOf(fileName), folder + QLatin1Char('/') + fileName) != 0;
}

BatchImportForm::BatchImportForm(Project& project, Prompter& prompter)
    : m_project(project)
    , m_prompter(prompter)
{
}

void BatchImportForm::cmdBrowse_Click()
{
    txtFilePath = m_prompter.BrowseForFolder(browsePrompt());
}

bool BatchImportForm::cmdOK_Click()
{
    m_added = 0;
    QString folder = txtFilePath;
    // Trailing slashes are dropped, but a lone "/" is kept: "/data/pics//" becomes "/data/pics".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    // An empty box would name the root of the file system: it is refused like a missing folder.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        m_prompter.message(missingFolderMessage(), PromptButtons::Ok, PromptIcon::Critical, Project::applicationTitle());
        return false;
    }
    // With the root cleared, the path built from folder, "/" and the name is "/name" and not
    // "//name".
    if (folder == QLatin1String("/"))
        folder.clear();
    const EditStep step(m_project, QStringLiteral("Batch Import"));
    QDirIterator it(folder.isEmpty() ? QStringLiteral("/") : folder,
                    QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        if (it.fileInfo().isDir())
            continue;
        if (ImportBatchFile(m_project, folder, it.fileName()))
            ++m_added;
    }
    // The project is marked modified only when something was added; an import that adds nothing
    // leaves the flag as it was.
    if (m_added > 0)
        m_project.setModified(true);
    return true;
}

} // namespace kalvio
