#include "platform/BinaryPresentation.h"

#include "platform/CompoundFile.h"

#include <QHash>
#include <QSet>
#include <QtEndian>

#include <functional>

namespace kalvio {

namespace {

// The document stream holds the slides' text and drawings; pictures live in a stream of their own.
constexpr qint64 kMaxDocumentBytes = 256ll * 1024 * 1024;
constexpr qint64 kMaxUserBytes = 64 * 1024;
// Incremental saves chain their edits; more than this many is a loop or a crafted file.
constexpr int kMaxEdits = 4096;

// Record types of the binary presentation format.
constexpr quint16 kDocument = 0x03E8;
constexpr quint16 kSlide = 0x03EE;
constexpr quint16 kSlidePersist = 0x03F3;
constexpr quint16 kSlideShowSlideInfo = 0x03F9;
constexpr quint16 kSlideListWithText = 0x0FF0;
constexpr quint16 kUserEdit = 0x0FF5;
constexpr quint16 kCurrentUser = 0x0FF6;
constexpr quint16 kPersistDirectory = 0x1772;

constexpr quint32 kPlainToken = 0xE391C05F;
constexpr quint32 kEncryptedToken = 0xF3D1C4DF;

constexpr quint16 kHiddenFlag = 0x0004;
constexpr quint16 kAutoAdvanceFlag = 0x0400;

// A record header and where its body lies in the stream.
struct Record {
    quint16 instance = 0;
    quint16 type = 0;
    qint64 body = 0;
    qint64 length = 0;
    bool container = false;
};

class Stream {
public:
    explicit Stream(const QByteArray& data)
        : m_data(data)
    {
    }

    bool has(qint64 at, qint64 bytes) const { return at >= 0 && bytes >= 0 && at <= m_data.size() - bytes; }
    quint16 u16(qint64 at) const { return qFromLittleEndian<quint16>(m_data.constData() + at); }
    quint32 u32(qint64 at) const { return qFromLittleEndian<quint32>(m_data.constData() + at); }

    // The record at `at`, whose body must lie inside the stream and before `end`.
    bool record(qint64 at, qint64 end, Record& r) const
    {
        if (!has(at, 8))
            return false;
        const quint16 verInstance = u16(at);
        r.instance = verInstance >> 4;
        r.container = (verInstance & 0xF) == 0xF;
        r.type = u16(at + 2);
        r.length = u32(at + 4);
        r.body = at + 8;
        return r.body + r.length <= std::min<qint64>(end, m_data.size());
    }

    // Calls `visit` with each record directly inside the container `parent`.
    bool children(const Record& parent, const std::function<void(const Record&)>& visit) const
    {
        const qint64 end = parent.body + parent.length;
        for (qint64 at = parent.body; at < end;) {
            Record r;
            if (!record(at, end, r))
                return false;
            visit(r);
            at = r.body + r.length;
        }
        return true;
    }

private:
    const QByteArray& m_data;
};

BinarySlides failure(const QString& why)
{
    BinarySlides r;
    r.error = why;
    return r;
}

} // namespace

BinarySlides ReadBinarySlides(const QString& path)
{
    CompoundFile file(path);
    if (!file.isOpen())
        return failure(file.error());
    QByteArray userBytes;
    QByteArray documentBytes;
    if (!file.readStream(QStringLiteral("Current User"), userBytes, kMaxUserBytes)
        || !file.readStream(QStringLiteral("PowerPoint Document"), documentBytes, kMaxDocumentBytes))
        return failure(file.error());
    const QString damaged = QStringLiteral("The presentation's slide list is damaged.");

    const Stream user(userBytes);
    Record current;
    if (!user.record(0, userBytes.size(), current) || current.type != kCurrentUser || current.length < 12)
        return failure(damaged);
    const quint32 token = user.u32(current.body + 4);
    if (token == kEncryptedToken)
        return failure(QStringLiteral("The presentation is encrypted."));
    if (token != kPlainToken)
        return failure(damaged);

    // The newest edit first: its persist directory overrides those of the edits it was saved over.
    const Stream doc(documentBytes);
    const qint64 size = documentBytes.size();
    QHash<quint32, quint32> persist;
    quint32 documentRef = 0;
    QSet<quint32> edits;
    for (quint32 edit = user.u32(current.body + 8);; ) {
        Record r;
        if (edits.contains(edit) || edits.size() >= kMaxEdits || !doc.record(edit, size, r) || r.type != kUserEdit || r.length < 20)
            return failure(damaged);
        if (edits.isEmpty())
            documentRef = doc.u32(r.body + 16);
        edits.insert(edit);
        Record dir;
        if (!doc.record(doc.u32(r.body + 12), size, dir) || dir.type != kPersistDirectory)
            return failure(damaged);
        for (qint64 at = dir.body; at < dir.body + dir.length;) {
            if (!doc.has(at, 4))
                return failure(damaged);
            const quint32 head = doc.u32(at);
            const quint32 first = head & 0xFFFFF;
            const quint32 count = head >> 20;
            at += 4;
            if (!doc.has(at, 4ll * count) || at + 4ll * count > dir.body + dir.length)
                return failure(damaged);
            for (quint32 k = 0; k < count; ++k, at += 4) {
                if (!persist.contains(first + k))
                    persist.insert(first + k, doc.u32(at));
            }
        }
        const quint32 older = doc.u32(r.body + 8);
        if (older == 0)
            break;
        edit = older;
    }

    Record document;
    if (!persist.contains(documentRef) || !doc.record(persist.value(documentRef), size, document) || document.type != kDocument
        || !document.container)
        return failure(damaged);
    // The list of slides (instance 0; masters and notes have lists of their own).
    QVector<std::pair<quint32, quint32>> entries; // persist reference, slide id
    bool listed = false;
    const bool whole = doc.children(document, [&](const Record& list) {
        if (list.type != kSlideListWithText || list.instance != 0 || !list.container || listed)
            return;
        listed = true;
        doc.children(list, [&](const Record& r) {
            if (r.type == kSlidePersist && r.length >= 20)
                entries.append({doc.u32(r.body), doc.u32(r.body + 12)});
        });
    });
    if (!whole)
        return failure(damaged);

    BinarySlides result;
    for (const auto& [ref, id] : entries) {
        Record slide;
        if (!persist.contains(ref) || !doc.record(persist.value(ref), size, slide) || slide.type != kSlide || !slide.container)
            return failure(damaged);
        BinarySlide s;
        s.SlideID = id;
        doc.children(slide, [&](const Record& r) {
            if (r.type != kSlideShowSlideInfo || r.length < 12)
                return;
            // The time is in milliseconds and counts only when the slide advances by itself.
            const qint32 ms = static_cast<qint32>(doc.u32(r.body));
            const quint16 flags = doc.u16(r.body + 10);
            s.AdvanceTime = (flags & kAutoAdvanceFlag) && ms > 0 ? ms / 1000.0 : 0;
            s.hidden = flags & kHiddenFlag;
        });
        result.slides.append(s);
    }
    return result;
}

} // namespace kalvio
