/*
 * Puts a read project file into the open Project and the services around it. addMaterial turns
 * each stored file into an item, a slide list row and a resource tree entry, remembering the media
 * and deck files, which loadMediaAndDeck then hands to the player and deck converter. Records are
 * matched to items through an index built on the first lookup, get timeline markers and queue sync
 * rows; the publish records fill the publish panel. finish adds the queued rows, names the project
 * after its path and starts its history.
 */
#include "projectfile/ProjectLoader.h"

#include "model/FileTypes.h"
#include "model/Project.h"
#include "util/FileSystemNames.h"
#include "projectfile/PasswordVault.h"
#include "projectfile/ProjectFileRead.h"
#include "projectfile/XmlProjectFile.h"
#include "projectfile/TemplateSelection.h"
#include "resources/DeckConverter.h"
#include "timeline/MediaPlayer.h"
#include "util/FileHelpers.h"
#include "util/Prompter.h"

#include <cmath>

namespace kalvio {

// Example: 12345 ms is 246.9 units and gives 247; in the default rounding mode a tie such as 25 ms
// (0.5) goes to the even neighbour, 0.
qint32 startupMarkerLeft(qint32 ms)
{
    // 6000 units show 300 s at start-up: 20 units per second.
    return static_cast<qint32>(std::nearbyint(static_cast<double>(ms) / 1000.0 * 20.0));
}

ProjectLoader::ProjectLoader(Project& project, ProjectFileServices& services)
    : m_project(project)
    , m_services(services)
{
}

void ProjectLoader::selectTemplate(const QString& templateDir, bool fromBinary)
{
    if (!m_services.templates)
        return;
    const QStringList dirs = m_services.templates->astrTemplateDirs();
    int found = -1;
    // A binary template path matches the first non-empty template folder name found in it from
    // position 9 on; otherwise its last folder name must equal a template name exactly.
    if (fromBinary) {
        for (int i = 0; i < dirs.size() && found < 0; ++i) {
            if (!dirs[i].isEmpty() && templateDir.indexOf(dirs[i], 9) >= 0)
                found = i;
        }
    } else {
        // Files written on Windows separate folders with a backslash.
        const int cut = std::max(templateDir.lastIndexOf(QLatin1Char('/')), templateDir.lastIndexOf(QLatin1Char('\\')));
        // With no separator cut is -1 and the whole text is the name: "C:\tpl\Blue" and "Blue"
        // both give "Blue". When nothing matches, -1 is passed on.
        const QString name = templateDir.mid(cut + 1);
        found = static_cast<int>(dirs.indexOf(name));
    }
    m_services.templates->selectProjectTemplate(found);
}

bool ProjectLoader::addMaterial(const QString& topic, const QString& storedFile)
{
    const FileKind kind = MaterialKindOf(storedFile);
    // The file holds text: a name that is no text was stored with replacement characters and is
    // found again by its bytes, so that the deck, the media and the items open.
    const QString file = kind == FileKind::Address ? storedFile : resolveFileName(storedFile);
    const qint16 code = KindCodeOf(kind);
    if (code == 0)
        return false;
    const bool listed = kind != FileKind::Media && kind != FileKind::Deck;
    // Media and deck files take no slide list row, so only the other kinds are refused once the
    // list holds kMaxRows rows; a file kind without a code is refused before this.
    if (listed && m_project.slideList.count() >= kMaxRows)
        return false;

    clsSlideSyn item;
    item.strSynFile = file;
    item.lngSynTime = -1;
    item.intPPTNum = code;
    item.strTKey = m_project.nextNodeKey();
    if (listed) {
        item.strSynTopic = topic;
        // The row number is the count before appending: the first listed item gets 0.
        item.intListNum = static_cast<qint16>(m_project.slideList.count());
        item.nLevel = 1;
        m_project.slideList.appendRow(topic);
    } else {
        item.intListNum = -1;
        if (kind == FileKind::Media) {
            // When more than one media or deck file is added, the last one is the one loaded.
            m_media = file;
            m_project.strMediaFile = file;
        } else {
            m_deck = file;
        }
    }
    m_project.colSlideSyn.Add(item);
    // A web address is never split at its slashes.
    const QString caption = kind == FileKind::Address ? file : FileNameOf(file);
    m_project.resourceTree.addEntry(ResourceTreeModel::categoryKeyOf(code), item.strTKey, caption);
    return true;
}

void ProjectLoader::loadMediaAndDeck()
{
    // Must follow every addMaterial, since it uses the media and deck files remembered there.
    if (!m_media.isEmpty() && m_services.player)
        m_services.player->SetMPFile(m_media);
    if (!m_media.isEmpty() && m_services.mediaOpened)
        m_services.mediaOpened(m_media);
    if (!m_deck.isEmpty()) {
        m_project.udtProjectPaths_.strPptFile = m_deck;
        if (!isReadableFile(m_deck)) {
            // Its slides cannot come back; their records are kept (keepUnmatched) and saved again.
            // The converter is not asked: the author hears about the missing deck once, here.
            if (m_services.prompter)
                m_services.prompter->message(deckMissingMessage().arg(displayFileName(m_deck)), PromptButtons::Ok,
                                             PromptIcon::Warning, Project::applicationTitle());
        } else if (m_services.deckConverter) {
            m_services.deckConverter->ConvertPowerPoint(m_project, m_deck);
        }
    }
}

void ProjectLoader::keepUnmatched(const clsSlideSyn& record)
{
    if (record.intPPTNum < 1)
        return;
    // Only records with a kind of 1 or more are kept; the ordinal counts kept records only, so
    // they keep their order among themselves.
    m_project.keptSyncRecords.append({record, m_recordOrdinal++});
}

void ProjectLoader::buildIndex()
{
    // Records are matched by a linear scan where the first item wins; the index gives the same
    // answer without scanning the whole collection for every record.
    int position = 0;
    for (const auto& item : m_project.colSlideSyn) {
        // Positions count from 1 and go to Item() as they are; every position is kept per topic,
        // but only the first per kind.
        ++position;
        m_byTopic[item->strSynTopic].insert(position);
        if (!m_byId.contains(item->intPPTNum))
            m_byId.insert(item->intPPTNum, position);
    }
    // Built once, from the items present at the first lookup; renameItem keeps the topic part in
    // step.
    m_indexed = true;
}

clsSlideSyn* ProjectLoader::findRecordItem(qint16 kind, const QString& topic)
{
    if (!m_indexed)
        buildIndex();
    // A kind below 1 is matched by topic, any other by kind alone, whatever the topic.
    if (kind < 1) {
        const auto it = m_byTopic.constFind(topic);
        if (it == m_byTopic.constEnd() || it->empty())
            return nullptr;
        return m_project.colSlideSyn.Item(*it->begin());
    }
    const auto it = m_byId.constFind(kind);
    return it == m_byId.constEnd() ? nullptr : m_project.colSlideSyn.Item(*it);
}

void ProjectLoader::renameItem(clsSlideSyn* item, const QString& topic)
{
    if (item->strSynTopic == topic)
        return;
    if (m_indexed) {
        // Only the topic index changes: the kind index does not depend on the topic.
        const int position = m_project.colSlideSyn.positionOf(item);
        auto old = m_byTopic.find(item->strSynTopic);
        if (old != m_byTopic.end())
            old->erase(position);
        m_byTopic[topic].insert(position);
    }
    item->strSynTopic = topic;
}

bool ProjectLoader::attachMarker(clsSlideSyn* item, const QString& toolTip)
{
    // Markers are numbered in the order they are attached, and the number goes into intImageIndex;
    // past kMaxRows nothing is attached and false is returned.
    if (m_nextMarker > kMaxRows)
        return false;
    const int index = m_nextMarker++;
    item->intImageIndex = static_cast<qint16>(index);
    TimelineMarkers& markers = m_project.markers;
    markers.load(index);
    // Uses the item's lngSynTime, so the time must be set before the marker is attached.
    const qint32 left = m_services.markerLeft ? m_services.markerLeft(item->lngSynTime) : startupMarkerLeft(item->lngSynTime);
    markers.setLeft(index, left);
    markers.setVisible(index, true);
    markers.setToolTip(index, toolTip);
    return true;
}

void ProjectLoader::addSyncRow(const SyncRow& row)
{
    m_rows.append(row);
}

void ProjectLoader::applyPresenterInfo(const udtPresenterInfo& info)
{
    m_project.udtPresenterInfo_ = info;
    m_project.infoBoxes.setValues(info);
}

void ProjectLoader::applyWebPublish()
{
    udtWebPublish& web = m_project.udtWebPublish_;
    // A password from the file wins; only an empty one is recalled by server and user.
    if (web.strPassword.isEmpty() && m_services.passwords)
        web.strPassword = m_services.passwords->recall(web.strServer, web.strUser);
    PublishPanelState& panel = m_project.publishPanel;
    // The mode handler runs before the values are read, so the fields below are applied on top of
    // the state it leaves.
    if (web.blnFTP)
        panel.optWebFTP_Click();
    else
        panel.OptWebNative_Click();
    auto v = panel.values();
    v.strWebUrl = web.strUrl;
    v.strWebSavePath = web.strSavePath;
    v.strWebSite = web.strServer;
    v.strWebUserName = web.strUser;
    v.strWebPwd = web.strPassword;
    v.strWebPort = web.strPort;
    v.strWebFTPDir = web.strDir;
    v.chkWebRequireTls = web.blnRequireTls;
    v.strWebProtocol = publishProtocolText(web.strProtocol);
    v.strWebKeyFile = web.strKeyFile;
    // Unticking "Anonymous" only enables the login boxes again.
    if (v.optWebFTP && !v.strWebUserName.isEmpty())
        v.chkWebAnonymous = false;
    panel.setValues(v);
}

void ProjectLoader::applyMediaPublish()
{
    udtMediaPublish& media = m_project.udtMediaPublish_;
    if (media.strPassword.isEmpty() && m_services.passwords)
        media.strPassword = m_services.passwords->recall(media.strServer, media.strUser);
    PublishPanelState& panel = m_project.publishPanel;
    // An FTP media record ticks the separate-server box; a ticked box, from the file or from
    // before, runs its handler before the fields are filled.
    if (media.blnFTP) {
        auto v = panel.values();
        v.chkVideoToAnothor = true;
        panel.setValues(v);
    }
    if (panel.values().chkVideoToAnothor)
        panel.chkVideoToAnothor_Click(true);
    auto v = panel.values();
    v.strMediaUrl = media.strUrl;
    v.strMediaSite = media.strServer;
    v.strMediaUserName = media.strUser;
    v.strMediaPwd = media.strPassword;
    v.strMediaPort = media.strPort;
    v.strMediaFTPDir = media.strDir;
    v.chkMediaRequireTls = media.blnRequireTls;
    v.strMediaProtocol = publishProtocolText(media.strProtocol);
    v.strMediaKeyFile = media.strKeyFile;
    v.strMediaSavePath = media.strSavePath;
    if (v.chkVideoToAnothor && !v.strMediaUserName.isEmpty())
        v.chkVideoAnonymous = false;
    panel.setValues(v);
}

void ProjectLoader::finish(const QString& path)
{
    // The rows were collected in record order; one stable sort by the time text gives the order
    // that adding each row and sorting afterwards gives.
    if (!m_rows.isEmpty()) {
        // Queued rows go after any rows already there, in one setRows call.
        QVector<SyncRow> rows = m_project.syncList.rows();
        rows += m_rows;
        m_project.syncList.setRows(std::move(rows));
        m_rows.clear();
    }
    auto panel = m_project.publishPanel.values();
    panel.strWebUrl = QStringLiteral("index.htm");
    // Both publish records share writePublish, whose keys are already sorted and whose password is
    // masked as in the JSON-object route.
    m_project.publishPanel.setValues(panel);
    if (m_project.slideList.count() > 0)
        m_project.slideList.setCurrentRow(0);
    // Caption and path are set after all content is in place, and the history then starts from
    // this state.
    m_project.setCaption(Project::captionFor(path));
    m_project.strProjectFile = path;
    // The opened project is where its history starts: the reading is no step to undo.
    m_project.startAfresh();
}

} // namespace kalvio
