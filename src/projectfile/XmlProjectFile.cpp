/*
 * Reads and writes the project as an XML document and words the messages for a file that cannot be
 * opened. ProjectXmlText first copies the panels' current values into the project, then builds the
 * document with AppendXmlElement and serialises it; SaveProjectXml writes those bytes and changes
 * the recent list, caption and file path only after the write succeeded. PrjOpenXML reads the
 * bytes, hands them to the binary reader when they do not parse as XML, and otherwise feeds the
 * sections to a ProjectLoader in a fixed order: template, material entries, media and deck,
 * synchronization records, presenter info, publish settings, then finish. The reading helpers keep
 * a field's old value when its text is missing or cannot be read.
 */
#include "projectfile/XmlProjectFile.h"

#include "model/Project.h"
#include "model/TimeValues.h"
#include "projectfile/BinaryProjectFile.h"
#include "projectfile/CodePage.h"
#include "util/FileSystemNames.h"
#include "projectfile/PasswordVault.h"
#include "projectfile/ProjectFileRead.h"
#include "projectfile/ProjectLoader.h"
#include "projectfile/RecentProjects.h"
#include "projectfile/SafeFileWrite.h"
#include "projectfile/XmlElements.h"
#include "util/FileHelpers.h"
#include "util/Prompter.h"

#include <cstring>
#include <limits>
#include <string>

namespace kalvio {

namespace {

QString boolText(bool value)
{
    // These are the words readBoolean accepts back, in any case.
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString advTimeText(float seconds)
{
    // Up to seven significant digits, as a single-precision value prints: 2.5, 0, 0.1.
    return QString::number(static_cast<double>(seconds), 'g', 7);
}

// Collects pugixml's output in memory, so building the text and writing the file stay separate
// steps.
class StringWriter : public pugi::xml_writer {
public:
    // pugixml may call write several times; each chunk is appended in the order it comes.
    void write(const void* data, size_t size) override { bytes.append(static_cast<const char*>(data), static_cast<qsizetype>(size)); }
    QByteArray bytes;
};

// Elements named `name` below `node`, in document order.
std::vector<pugi::xml_node> descendants(pugi::xml_node node, const char* name)
{
    std::vector<pugi::xml_node> found;
    if (!node)
        return found;
    // Depth-first walk without recursion, starting below `node`, so `node` itself is never among
    // the results: go down to the first child when there is one, otherwise climb until an ancestor
    // has a next sibling.
    for (pugi::xml_node n = node.first_child(); n;) {
        if (n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0)
            found.push_back(n);
        if (n.first_child()) {
            n = n.first_child();
            continue;
        }
        // Climbing stops at `node`, so the walk never leaves its subtree; arriving back at `node`
        // means every descendant has been visited.
        while (n && n != node && !n.next_sibling())
            n = n.parent();
        if (!n || n == node)
            break;
        n = n.next_sibling();
    }
    return found;
}

pugi::xml_node firstDescendant(pugi::xml_node node, const char* name)
{
    if (!node)
        return {};
    // find_node searches the whole subtree depth first and returns the first match, so an element
    // nested at any depth counts.
    return node.find_node([name](pugi::xml_node n) {
        return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
    });
}

// A numeric child that is missing or not a number leaves `value` as it was.
template <typename T>
void readNumber(pugi::xml_node parent, const char* name, T& value)
{
    // The text is parsed as a 64-bit integer and stored only when it fits T: "70000" into a qint16
    // fails the range check, and "2.5" or an empty text fails the parse, leaving `value` as it
    // was.
    const QString text = ReadChildText(parent, name, QString()).trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (ok && n >= std::numeric_limits<T>::min() && n <= std::numeric_limits<T>::max())
        value = static_cast<T>(n);
}

void readFloat(pugi::xml_node parent, const char* name, float& value)
{
    bool ok = false;
    // A missing element gives an empty text, which fails toFloat and keeps the old value.
    const float f = ReadChildText(parent, name, QString()).trimmed().toFloat(&ok);
    if (ok)
        value = f;
}

// "True"/"False" in any case, or a number (non-zero is True); anything else leaves `value`.
void readBoolean(pugi::xml_node parent, const char* name, bool& value)
{
    // "TRUE" gives true; "0.0" parses as a number and gives false; "yes" or an empty text changes
    // nothing.
    const QString text = ReadChildText(parent, name, QString()).trimmed();
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        value = true;
        return;
    }
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        value = false;
        return;
    }
    bool ok = false;
    const double n = text.toDouble(&ok);
    if (ok)
        value = n != 0.0;
}

// Level 2 gets four spaces and level 3 eight; every other level, 0 and 1 included, leaves the
// topic unindented.
QString indented(const QString& topic, qint16 level)
{
    if (level == 3)
        return QStringLiteral("        ") + topic;
    if (level == 2)
        return QStringLiteral("    ") + topic;
    return topic;
}

void readSyncRecords(pugi::xml_node root, Project& project, ProjectLoader& loader)
{
    // One scratch record serves every "SynInfo": a number missing from a record keeps the value
    // the record before it left.
    clsSlideSyn scratch;
    // Only time and level are set before the loop; the other numbers start as the record type's
    // construction leaves them and then carry over from record to record.
    scratch.lngSynTime = 0;
    scratch.nLevel = 0;
    for (pugi::xml_node info : descendants(root, "SynInfo")) {
        scratch.strSynTopic = ReadChildText(info, "SynTopic", QStringLiteral("???"));
        scratch.strSynFile = ReadChildText(info, "SynFile", QStringLiteral("???"));
        readNumber(info, "SynPPTNum", scratch.intPPTNum);
        readNumber(info, "SynTime", scratch.lngSynTime);
        readNumber(info, "SynLevel", scratch.nLevel);
        readNumber(info, "SynChild", scratch.nChild);
        readFloat(info, "SynAdvTime", scratch.sngAdvTime);

        // A negative time is no place on the timeline: such a record is not a synchronization.
        if (scratch.lngSynTime < 0 || !loader.markerAvailable())
            continue;
        // A record is matched by slide number and topic. One without an item goes to
        // keepUnmatched, which is how it can be written back later through keptSyncRecords.
        clsSlideSyn* item = loader.findRecordItem(scratch.intPPTNum, scratch.strSynTopic);
        if (!item) {
            loader.keepUnmatched(scratch);
            continue;
        }
        loader.countMatched();
        item->lngSynTime = scratch.lngSynTime;
        item->blnSyn = true;
        loader.renameItem(item, scratch.strSynTopic);
        // The slide list row is renamed only when the item's index lies inside the list; a
        // negative or out-of-range index is skipped.
        if (item->intListNum >= 0 && item->intListNum < project.slideList.count())
            project.slideList.setRowText(item->intListNum, scratch.strSynTopic);
        item->nLevel = scratch.nLevel;
        item->nChild = scratch.nChild;
        // The same indented text fills the row's first and third columns and labels the marker;
        // the middle column is the time formatted by FormatMs.
        const QString text = indented(scratch.strSynTopic, scratch.nLevel);
        loader.addSyncRow({text, FormatMs(scratch.lngSynTime), text});
        loader.attachMarker(item, text);
    }
}

void readPublish(pugi::xml_node root, Project& project, ProjectLoader& loader)
{
    // Only the first PublishInfo found anywhere below the root is read.
    const pugi::xml_node publish = firstDescendant(root, "PublishInfo");
    udtWebPublish& web = project.udtWebPublish_;
    udtMediaPublish& media = project.udtMediaPublish_;
    // A file written before encryption could be required keeps what it was written for: TLS
    // when the server offers it, plain FTP otherwise.
    web.blnRequireTls = media.blnRequireTls = false;
    // Without the section the model's publish records keep their other values; only the TLS flags
    // and the panel's two checkboxes are cleared.
    if (!publish) {
        PublishPanelValues v = project.publishPanel.values();
        v.chkWebRequireTls = v.chkMediaRequireTls = false;
        project.publishPanel.setValues(v);
        return;
    }
    const QString unknown = QStringLiteral("???");
    readBoolean(publish, "WebLocal", web.blnFTP);
    web.strUrl = ReadChildText(publish, "WebUrl", unknown);
    web.strSavePath = ReadChildText(publish, "WebSavePath", unknown);
    web.strServer = ReadChildText(publish, "WebServer", unknown);
    web.strUser = ReadChildText(publish, "WebUserName", unknown);
    web.strPassword = ReadChildText(publish, "WebPwd", unknown);
    web.strPort = ReadChildText(publish, "WebPort", unknown);
    web.strDir = ReadChildText(publish, "WebUpDir", unknown);
    readBoolean(publish, "WebRequireTls", web.blnRequireTls);
    web.strProtocol = publishProtocolText(ReadChildText(publish, "WebProtocol", QString()));
    web.strKeyFile = ReadChildText(publish, "WebKeyFile", QString());
    // The web settings are applied before the media section is read. Elements are found by name,
    // so their order in the file does not matter.
    loader.applyWebPublish();

    readBoolean(publish, "MediaLocal", media.blnFTP);
    media.strUrl = ReadChildText(publish, "MediaUrl", unknown);
    media.strServer = ReadChildText(publish, "MediaServer", unknown);
    media.strUser = ReadChildText(publish, "MediaUserName", unknown);
    media.strPassword = ReadChildText(publish, "MediaPwd", unknown);
    media.strPort = ReadChildText(publish, "MediaPort", unknown);
    media.strDir = ReadChildText(publish, "MediaUpDir", unknown);
    readBoolean(publish, "MediaRequireTls", media.blnRequireTls);
    media.strProtocol = publishProtocolText(ReadChildText(publish, "MediaProtocol", QString()));
    media.strKeyFile = ReadChildText(publish, "MediaKeyFile", QString());
    loader.applyMediaPublish();
}

// The synchronized items in collection order, with the kept records of slides that found no item
// put back where they stood among the records of the file. A kept record whose slide is in the
// project again and synchronized there gives way to it; one whose slide is back but not
// synchronized is written, so that the next open attaches it again.
std::vector<const clsSlideSyn*> syncRecordsToWrite(const Project& project)
{
    std::vector<const clsSlideSyn*> items;
    // Only items with a time of zero or more count as synchronized and are written.
    for (const auto& item : project.colSlideSyn) {
        if (item->lngSynTime >= 0)
            items.push_back(item.get());
    }
    std::vector<const KeptSyncRecord*> kept;
    for (const KeptSyncRecord& k : project.keptSyncRecords) {
        // A kept record is dropped only when its slide is back and synchronized; when the slide is
        // absent or back unsynchronized, the record is written.
        const clsSlideSyn* back = project.colSlideSyn.findSlideById(k.record.intPPTNum);
        if (!back || back->lngSynTime < 0)
            kept.push_back(&k);
    }
    std::vector<const clsSlideSyn*> out;
    out.reserve(items.size() + kept.size());
    size_t i = 0;
    size_t k = 0;
    // Merge by position: a kept record is emitted once the output has as many entries as its
    // ordinal. With items A, B and a kept record of ordinal 1: the output is empty, 1 <= 0 fails,
    // so A; the size is now 1, 1 <= 1 holds, so the kept record; then B. Kept records left over
    // when the items run out follow at the end.
    while (i < items.size() || k < kept.size()) {
        const bool keptNext = k < kept.size()
            && (i == items.size() || kept[k]->ordinal <= static_cast<qint64>(out.size()));
        out.push_back(keptNext ? &kept[k++]->record : items[i++]);
    }
    return out;
}

void tell(ProjectFileServices& services, const QString& text, PromptIcon icon)
{
    // Without a prompter the message is dropped; the caller still gets the result code.
    if (services.prompter)
        services.prompter->message(text, PromptButtons::Ok, icon, Project::applicationTitle());
}

} // namespace

QString projectMissingMessage()
{
    return QStringLiteral("The Project file you open cann't be finded,please check again!");
}

QString projectUnreadableMessage()
{
    // %1 and %2 are filled in by the caller with arg().
    return QStringLiteral("The project file %1 cannot be opened: %2.");
}

QString projectUnrecognisedMessage()
{
    return QStringLiteral("Nothing in %1 was recognised as a Kalvio project. It opens as an empty project; "
                          "saving will ask before the file is replaced.");
}

QString deckMissingMessage()
{
    return QStringLiteral("The PowerPoint file %1 could not be found. Its slides are not shown; the "
                          "synchronization of its slides is kept and saved with the project.");
}

QByteArray ProjectXmlText(Project& project, ProjectPasswords* passwords)
{
    // Building the text also changes the project: its presenter and publish records are
    // overwritten with what the boxes and panel currently hold.
    project.udtPresenterInfo_ = project.infoBoxes.values();
    project.udtWebPublish_ = project.publishPanel.webRecord();
    project.udtMediaPublish_ = project.publishPanel.mediaRecord();
    const udtPresenterInfo& info = project.udtPresenterInfo_;
    const udtWebPublish& web = project.udtWebPublish_;
    const udtMediaPublish& media = project.udtMediaPublish_;

    // Passwords go to the keyring; the file keeps its elements, empty.
    if (passwords) {
        // The passwords are handed to the store keyed by server and user; the Pwd elements below
        // are always written empty.
        passwords->remember(web.strServer, web.strUser, web.strPassword);
        passwords->remember(media.strServer, media.strUser, media.strPassword);
    }

    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("KalvioPrj");
    // A line break after the root's opening tag; AppendXmlElement adds the two-space indent and
    // the CR LF around each element, and format_raw stops pugixml from adding layout of its own.
    root.append_child(pugi::node_pcdata).set_value("\r\n");
    AppendXmlElement(root, "PrjVersion", QStringLiteral("2"));
    AppendXmlElement(root, "TemplateFilePath", project.udtProjectPaths_.strTemplateDir);
    // An element created with empty text has no text child, so the entries appended to it become
    // its only content. Nested elements are indented by the same two spaces at every depth.
    pugi::xml_node materials = AppendXmlElement(root, "MaterialFilePath", QString());
    // Only items with a negative slide number are written as material entries; the others appear
    // only among the synchronization records.
    for (const auto& item : project.colSlideSyn) {
        if (item->intPPTNum >= 0)
            continue;
        pugi::xml_node entry = AppendXmlElement(materials, "MFPath", QString());
        AppendXmlElement(entry, "SynTopic", item->strSynTopic);
        AppendXmlElement(entry, "SynFile", item->strSynFile);
    }
    pugi::xml_node sync = AppendXmlElement(root, "SynchronizeInfo", QString());
    for (const clsSlideSyn* item : syncRecordsToWrite(project)) {
        pugi::xml_node record = AppendXmlElement(sync, "SynInfo", QString());
        AppendXmlElement(record, "SynTopic", item->strSynTopic);
        AppendXmlElement(record, "SynFile", item->strSynFile);
        AppendXmlElement(record, "SynPPTNum", QString::number(item->intPPTNum));
        AppendXmlElement(record, "SynTime", QString::number(item->lngSynTime));
        AppendXmlElement(record, "SynLevel", QString::number(item->nLevel));
        AppendXmlElement(record, "SynChild", QString::number(item->nChild));
        AppendXmlElement(record, "SynAdvTime", advTimeText(item->sngAdvTime));
    }
    pugi::xml_node presenter = AppendXmlElement(root, "PresenterInfo", QString());
    AppendXmlElement(presenter, "Title", info.strTitle);
    AppendXmlElement(presenter, "Presenter", info.strPresenter);
    AppendXmlElement(presenter, "LogoPath", info.strLogoPath);
    AppendXmlElement(presenter, "Intro", info.strIntro);
    // Written only when there are captions: a project without them stays as older versions wrote it.
    if (!info.strCaptionsPath.isEmpty())
        AppendXmlElement(presenter, "Captions", info.strCaptionsPath);
    pugi::xml_node publish = AppendXmlElement(root, "PublishInfo", QString());
    // Media is written before web here, while reading takes web first; reading looks elements up
    // by name, so the order is free.
    AppendXmlElement(publish, "MediaLocal", boolText(media.blnFTP));
    AppendXmlElement(publish, "MediaUrl", media.strUrl);
    AppendXmlElement(publish, "MediaServer", media.strServer);
    AppendXmlElement(publish, "MediaUserName", media.strUser);
    AppendXmlElement(publish, "MediaPwd", QString());
    AppendXmlElement(publish, "MediaPort", media.strPort);
    AppendXmlElement(publish, "MediaUpDir", media.strDir);
    AppendXmlElement(publish, "MediaRequireTls", boolText(media.blnRequireTls));
    AppendXmlElement(publish, "MediaProtocol", publishProtocolText(media.strProtocol));
    AppendXmlElement(publish, "MediaKeyFile", media.strKeyFile);
    AppendXmlElement(publish, "WebLocal", boolText(web.blnFTP));
    AppendXmlElement(publish, "WebUrl", web.strUrl);
    AppendXmlElement(publish, "WebSavePath", web.strSavePath);
    AppendXmlElement(publish, "WebServer", web.strServer);
    AppendXmlElement(publish, "WebUserName", web.strUser);
    AppendXmlElement(publish, "WebPwd", QString());
    AppendXmlElement(publish, "WebPort", web.strPort);
    AppendXmlElement(publish, "WebUpDir", web.strDir);
    AppendXmlElement(publish, "WebRequireTls", boolText(web.blnRequireTls));
    AppendXmlElement(publish, "WebProtocol", publishProtocolText(web.strProtocol));
    AppendXmlElement(publish, "WebKeyFile", web.strKeyFile);

    StringWriter writer;
    // No indent string, no declaration, UTF-8: the bytes start directly with the root's opening
    // tag.
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return writer.bytes;
}

SaveResult SaveProjectXml(Project& project, const QString& path, ProjectFileServices& services)
{
    // The document is built, and the passwords handed over, before the write, so the store and the
    // project's records are updated even when the write fails.
    const QByteArray text = ProjectXmlText(project, services.passwords);
    SaveResult result;
    result.error = writeFileReplacing(path, text);
    // An empty error means success; on failure nothing after this runs, so recent list, caption
    // and file path stay as they were.
    if (!result.error.isEmpty())
        return result;
    result.ok = true;
    // The flag is cleared because the file now holds a project written by this code.
    project.projectFileUnrecognised = false;
    if (services.recent)
        services.recent->AddRecentProject(path);
    project.setCaption(Project::captionFor(path));
    project.strProjectFile = path;
    return result;
}

OpenResult PrjOpenXML(Project& project, const QString& requestedPath, ProjectFileServices& services)
{
    ProjectFileBytes file = readProjectFileBytes(requestedPath);
    if (file.status == ProjectFileBytes::Status::Missing) {
        tell(services, projectMissingMessage(), PromptIcon::Critical);
        return OpenResult::Missing;
    }
    if (file.status == ProjectFileBytes::Status::Refused) {
        // The path shown is the one readProjectFileBytes reports, not necessarily the one
        // requested.
        tell(services, projectUnreadableMessage().arg(displayFileName(file.path), file.reason), PromptIcon::Critical);
        return OpenResult::Unreadable;
    }
    const QString path = file.path;

    // Text is kept as written: CR LF and a lone CR inside multi-line boxes survive, and a box
    // holding only blanks keeps them.
    pugi::xml_document doc;
    const unsigned flags = pugi::parse_cdata | pugi::parse_escapes | pugi::parse_ws_pcdata_single;
    {
        // The bytes are passed through projectDocumentBytes with the code page before parsing, and
        // pugixml detects the encoding of the result.
        const QByteArray text = projectDocumentBytes(file.bytes, services.codePage);
        const pugi::xml_parse_result parsed = doc.load_buffer(text.constData(), static_cast<size_t>(text.size()), flags, pugi::encoding_auto);
        // A parse error or a document without any element counts as not XML. The original bytes
        // then go to the binary reader, and OpenedBinary is returned even when that reader
        // recognised nothing; only the flag and the warning record that.
        if (!parsed || !doc.document_element()) {
            // The partial tree is freed before the binary reader runs.
            doc.reset();
            if (!PrjOpen(project, path, file.bytes, services)) {
                project.projectFileUnrecognised = true;
                tell(services, projectUnrecognisedMessage().arg(displayFileName(path)), PromptIcon::Warning);
            }
            return OpenResult::OpenedBinary;
        }
    }
    file.bytes.clear();

    ProjectLoader loader(project, services);
    // Only a root named KalvioPrj is read. Any other root still goes through loader.finish and
    // returns Opened, but is flagged and warned about as unrecognised.
    const pugi::xml_node root = doc.child("KalvioPrj");
    if (root) {
        const QString templateDir = ReadChildText(root, "TemplateFilePath", QStringLiteral("???"));
        project.udtProjectPaths_.strTemplateDir = templateDir;
        project.strCurTemplate = templateDir;
        // The template path is stored both as the project's template folder and as the current
        // template before the loader selects it.
        loader.selectTemplate(templateDir, false);

        for (pugi::xml_node entry : descendants(root, "MFPath"))
            loader.addMaterial(ReadChildText(entry, "SynTopic", QStringLiteral("???")),
                               ReadChildText(entry, "SynFile", QStringLiteral("???")));
        // The loader is fed in this order: materials, then media and deck, then synchronization
        // records, whose items are looked up through the loader.
        loader.loadMediaAndDeck();
        readSyncRecords(root, project, loader);

        if (const pugi::xml_node presenter = firstDescendant(root, "PresenterInfo")) {
            const QString unknown = QStringLiteral("???");
            loader.applyPresenterInfo({ReadChildText(presenter, "Title", unknown),
                                       ReadChildText(presenter, "Presenter", unknown),
                                       ReadChildText(presenter, "LogoPath", unknown),
                                       ReadChildText(presenter, "Intro", unknown),
                                       ReadChildText(presenter, "Captions", QString())});
        }
        readPublish(root, project, loader);
    }
    // finish runs whether or not a KalvioPrj root was found.
    loader.finish(path);
    if (!root) {
        project.projectFileUnrecognised = true;
        tell(services, projectUnrecognisedMessage().arg(displayFileName(path)), PromptIcon::Warning);
    }
    return OpenResult::Opened;
}

} // namespace kalvio
