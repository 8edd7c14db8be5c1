/*
 * Reads the older binary project layout. That layout has five sections, each found by searching
 * for a four-byte marker, and they are read in a fixed order: template, material, synchronization,
 * presenter, publish. Values go to a ProjectLoader, which applies them to the project; finish is
 * called last. The small readers are little-endian and never read past the end. A short read moves
 * the position to the end and yields 0, so every section loop stops. The path-taking PrjOpen reads
 * the file and reports failures, and the byte-taking overload does the parsing.
 */
#include "projectfile/BinaryProjectFile.h"

#include "model/Project.h"
#include "model/TimeValues.h"
#include "projectfile/CodePage.h"
#include "util/FileSystemNames.h"
#include "projectfile/ProjectFileRead.h"
#include "projectfile/ProjectLoader.h"
#include "projectfile/XmlProjectFile.h"
#include "util/Prompter.h"

#include <QtEndian>
#include <limits>

namespace kalvio {

namespace {

qint32 readInt32(const QByteArray& bytes, qint64& position)
{
    // Pinning the position to the end makes a later `position < end` test false, so a truncated
    // section ends its loop instead of spinning.
    if (position < 0 || position + 4 > bytes.size()) {
        position = bytes.size();
        return 0;
    }
    const qint32 value = qFromLittleEndian<qint32>(bytes.constData() + position);
    position += 4;
    return value;
}

qint16 readInt16(const QByteArray& bytes, qint64& position)
{
    if (position < 0 || position + 2 > bytes.size()) {
        position = bytes.size();
        return 0;
    }
    const qint16 value = qFromLittleEndian<qint16>(bytes.constData() + position);
    position += 2;
    return value;
}

// Text that is not a whole number, or lies outside -32768..32767, gives 0; " 3 " gives 3.
qint16 kindFromText(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        return 0;
    return static_cast<qint16>(n);
}

// The end of a section of `length` bytes starting at `position`, never past the bytes.
qint64 sectionEnd(const QByteArray& bytes, qint64 position, qint32 length)
{
    // A negative length puts the end before the position; for example position 10 and length -5
    // give 5, and the section loop never runs.
    return std::min<qint64>(position + length, bytes.size());
}

} // namespace

qint64 FindMarker(const QByteArray& bytes, quint32 marker, qint64 start)
{
    char pattern[4];
    // The marker is laid out little-endian, as it is stored in the file. A match at offset 100
    // returns 104, the first byte of the section.
    qToLittleEndian(marker, pattern);
    const qsizetype found = bytes.indexOf(QByteArrayView(pattern, 4), std::max<qint64>(start, 0));
    return found < 0 ? -1 : found + 4;
}

QString ReadBinString(const QByteArray& bytes, qint64& position, const QString& codePage)
{
    const qint32 count = readInt32(bytes, position);
    if (count <= 0)
        return {};
    // A count larger than what is left takes only the rest; for example a count of 20 with 8 bytes
    // left reads 8 bytes and leaves the position at the end.
    const qint64 available = std::min<qint64>(count, bytes.size() - position);
    QByteArray text = bytes.mid(position, available);
    position += available;
    // The NUL cut happens after the position has moved, so the position still passes the whole
    // counted field.
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text.truncate(nul);
    return decodeCodePage(text, codePage);
}

QString ReadBinStringAt(const QByteArray& bytes, qint64& position, const QString& codePage)
{
    if (position < 0)
        return {};
    return ReadBinString(bytes, position, codePage);
}

std::unique_ptr<clsSlideSyn> ReadSyncRecord(const QByteArray& bytes, qint64& position, const QString& codePage)
{
    auto item = std::make_unique<clsSlideSyn>();
    readInt32(bytes, position); // the record size is not needed
    item->strSynTopic = ReadBinString(bytes, position, codePage);
    item->strSynFile = ReadBinString(bytes, position, codePage);
    item->lngSynTime = readInt32(bytes, position);
    item->intPPTNum = kindFromText(ReadBinString(bytes, position, codePage));
    return item;
}

// False means only that the file could not be read. An unrecognised file still returns true, after
// the project is flagged and the author warned.
bool PrjOpen(Project& project, const QString& path, ProjectFileServices& services)
{
    const ProjectFileBytes file = readProjectFileBytes(path);
    if (file.status != ProjectFileBytes::Status::Read) {
        const QString text = file.status == ProjectFileBytes::Status::Missing
            ? projectMissingMessage()
            : projectUnreadableMessage().arg(displayFileName(file.path), file.reason);
        if (services.prompter)
            services.prompter->message(text, PromptButtons::Ok, PromptIcon::Critical, Project::applicationTitle());
        return false;
    }
    if (!PrjOpen(project, file.path, file.bytes, services)) {
        project.projectFileUnrecognised = true;
        if (services.prompter)
            services.prompter->message(projectUnrecognisedMessage().arg(displayFileName(file.path)), PromptButtons::Ok,
                                       PromptIcon::Warning, Project::applicationTitle());
    }
    return true;
}

bool PrjOpen(Project& project, const QString& path, const QByteArray& bytes, ProjectFileServices& services)
{
    bool recognised = false;
    const QString& codePage = services.codePage;
    ProjectLoader loader(project, services);
    // Each search starts where the previous marker was found; a missing marker starts the next
    // search at the beginning again.
    qint64 intSectionPos = 0;

    // The template section has no guard. When its marker is missing the position is -1,
    // ReadBinStringAt yields "", and "" is stored and selected.
    intSectionPos = FindMarker(bytes, kTemplateMarker, intSectionPos);
    recognised |= intSectionPos >= 0;
    qint64 position = intSectionPos;
    const QString templateDir = ReadBinStringAt(bytes, position, codePage);
    project.udtProjectPaths_.strTemplateDir = templateDir;
    project.strCurTemplate = templateDir;
    loader.selectTemplate(templateDir, true);

    intSectionPos = FindMarker(bytes, kMaterialMarker, intSectionPos);
    recognised |= intSectionPos >= 0;
    if (intSectionPos >= 0) {
        position = intSectionPos;
        const qint32 length = readInt32(bytes, position);
        const qint64 end = sectionEnd(bytes, position, length);
        while (position < end) {
            const QString topic = ReadBinString(bytes, position, codePage);
            const QString file = ReadBinString(bytes, position, codePage);
            loader.addMaterial(topic, file);
        }
    }
    // Runs between the material and synchronization sections whether or not any material marker
    // was found.
    loader.loadMediaAndDeck();

    intSectionPos = FindMarker(bytes, kSyncMarker, intSectionPos);
    recognised |= intSectionPos >= 0;
    if (intSectionPos >= 0) {
        position = intSectionPos;
        const qint32 length = readInt32(bytes, position);
        const qint64 end = sectionEnd(bytes, position, length);
        while (position < end) {
            const std::unique_ptr<clsSlideSyn> record = ReadSyncRecord(bytes, position, codePage);
            // A skipped record has already been read in full, so the position still moves on to
            // the next record.
            if (record->lngSynTime < 0 || !loader.markerAvailable())
                continue;
            clsSlideSyn* item = loader.findRecordItem(record->intPPTNum, record->strSynTopic);
            // A record that matches no item is handed to the loader rather than dropped.
            if (!item) {
                loader.keepUnmatched(*record);
                continue;
            }
            loader.countMatched();
            item->lngSynTime = record->lngSynTime;
            item->blnSyn = true;
            // This layout keeps the item's own topic and shows the record's in the slide list.
            if (item->intListNum >= 0 && item->intListNum < project.slideList.count())
                project.slideList.setRowText(item->intListNum, record->strSynTopic);
            loader.addSyncRow({record->strSynTopic, FormatMs(record->lngSynTime), record->strSynTopic});
            loader.attachMarker(item, record->strSynTopic);
        }
    }

    intSectionPos = FindMarker(bytes, kPresenterMarker, intSectionPos);
    recognised |= intSectionPos >= 0;
    if (intSectionPos >= 0) {
        position = intSectionPos;
        udtPresenterInfo info;
        info.strTitle = ReadBinString(bytes, position, codePage);
        info.strPresenter = ReadBinString(bytes, position, codePage);
        info.strLogoPath = ReadBinString(bytes, position, codePage);
        info.strIntro = ReadBinString(bytes, position, codePage);
        loader.applyPresenterInfo(info);
    }

    intSectionPos = FindMarker(bytes, kPublishMarker, intSectionPos);
    recognised |= intSectionPos >= 0;
    if (intSectionPos >= 0) {
        position = intSectionPos;
        // The same nine-field block is read twice, web settings first and then media settings, so
        // this order must match the file.
        for (udtPublish* record : {&project.udtWebPublish_, &project.udtMediaPublish_}) {
            // Any non-zero 16-bit value turns FTP on.
            record->blnFTP = readInt16(bytes, position) != 0;
            record->blnRequireTls = false; // the older layout knows no such setting: TLS when offered
            record->strUrl = ReadBinString(bytes, position, codePage);
            record->strSavePath = ReadBinString(bytes, position, codePage);
            record->strServer = ReadBinString(bytes, position, codePage);
            record->strUser = ReadBinString(bytes, position, codePage);
            record->strPassword = ReadBinString(bytes, position, codePage);
            record->strPort = ReadBinString(bytes, position, codePage);
            record->strDir = ReadBinString(bytes, position, codePage);
        }
        loader.applyWebPublish();
        loader.applyMediaPublish();
    }
    // finish runs even when no marker was found, so the project is completed in either case.
    loader.finish(path);
    return recognised;
}

} // namespace kalvio
