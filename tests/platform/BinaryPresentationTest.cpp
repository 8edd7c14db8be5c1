/*
 * Tests the reader of binary presentations on files built byte by byte. Each file is a
 * compound-file container holding a current-user stream and a document stream of records, with a
 * slide list, a persist directory of record offsets and a chain of edits. presentation() lays out
 * the records, pptFile() wraps them via compoundFile(), and write() puts the bytes on disk for
 * ReadBinarySlides. The second test patches single fields of a good file to reach each error
 * message. It then cuts and randomly alters the file to check that the reader ends with either
 * slides or an error.
 */
#include "platform/BinaryPresentation.h"
#include "platform/CompoundFile.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

using namespace kalvio;

namespace {

// kEnd closes a sector chain in the tables below; kFree marks an unused entry or an absent link.
constexpr quint32 kEnd = 0xFFFFFFFE;
constexpr quint32 kFree = 0xFFFFFFFF;

// Writes little-endian at a byte offset; the caller must already have made b large enough.
void put16(QByteArray& b, int at, quint16 v)
{
    qToLittleEndian<quint16>(v, b.data() + at);
}

void put32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

// Packs the values as consecutive 32-bit little-endian words.
QByteArray u32s(std::initializer_list<quint32> values)
{
    QByteArray b(static_cast<qsizetype>(values.size() * 4), '\0');
    int at = 0;
    for (quint32 v : values) {
        put32(b, at, v);
        at += 4;
    }
    return b;
}

// A compound file (512-byte sectors) whose root storage holds the streams; streams under 4096
// bytes live in the mini stream, as the format wants.
struct Stream {
    QString name;
    QByteArray data;
};

// Builds the whole file in memory. Small streams are packed into 64-byte mini sectors with their
// own chain table. Larger ones get whole 512-byte sectors, whose absolute start is known only once
// the FAT, directory, mini FAT and mini stream have been sized.
QByteArray compoundFile(const std::vector<Stream>& streams)
{
    QByteArray mini;
    QByteArray big;
    std::vector<quint32> miniFat;
    std::vector<std::pair<quint32, quint32>> bigChains; // first sector (relative), count
    std::vector<quint32> starts;
    for (const Stream& s : streams) {
        if (s.data.size() < 4096) {
            const quint32 first = static_cast<quint32>(mini.size() / 64);
            // Rounds up to whole mini sectors: a 100-byte stream takes 2, linked first+1 then
            // kEnd. An empty stream takes none and starts at kEnd.
            const quint32 count = static_cast<quint32>((s.data.size() + 63) / 64);
            for (quint32 k = 0; k < count; ++k)
                miniFat.push_back(k + 1 < count ? first + k + 1 : kEnd);
            mini += s.data + QByteArray(static_cast<qsizetype>(count * 64 - s.data.size()), '\0');
            starts.push_back(count ? first : kEnd);
        } else {
            const quint32 first = static_cast<quint32>(big.size() / 512);
            const quint32 count = static_cast<quint32>((s.data.size() + 511) / 512);
            big += s.data + QByteArray(static_cast<qsizetype>(count * 512 - s.data.size()), '\0');
            bigChains.push_back({first, count});
            // The loop after the layout looks for this value to fill in the real start sector.
            starts.push_back(kFree); // set below, once the layout is known
        }
    }
    // Four 128-byte directory entries fit in a sector, and the root entry comes before the
    // streams, so two streams need (2+1+3)/4 = 1 sector.
    const quint32 dirSectors = static_cast<quint32>((streams.size() + 1 + 3) / 4);
    // A mini FAT sector holds 128 four-byte entries.
    const quint32 miniFatSectors = static_cast<quint32>((miniFat.size() + 127) / 128);
    const quint32 miniSectors = static_cast<quint32>((mini.size() + 511) / 512);
    const quint32 bigSectors = static_cast<quint32>(big.size() / 512);
    const quint32 others = dirSectors + miniFatSectors + miniSectors + bigSectors;
    // The FAT must also describe its own sectors, so it grows until its 128 entries per sector
    // cover all other sectors plus itself.
    quint32 fatSectors = 1;
    while (fatSectors * 128 < others + fatSectors)
        ++fatSectors;
    // Sector layout: FAT, directory, mini FAT, mini stream, big streams.
    const quint32 dirAt = fatSectors;
    const quint32 miniFatAt = dirAt + dirSectors;
    const quint32 miniAt = miniFatAt + miniFatSectors;
    const quint32 bigAt = miniAt + miniSectors;
    std::vector<quint32> fat(fatSectors * 128, kFree);
    // The FAT's own sectors get their own marker rather than a chain.
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[i] = 0xFFFFFFFD;
    // Links count consecutive sectors from first and ends them with kEnd; a count of zero writes
    // nothing.
    auto chain = [&fat](quint32 first, quint32 count) {
        for (quint32 k = 0; k < count; ++k)
            fat[first + k] = k + 1 < count ? first + k + 1 : kEnd;
    };
    chain(dirAt, dirSectors);
    chain(miniFatAt, miniFatSectors);
    chain(miniAt, miniSectors);
    size_t b = 0;
    for (size_t i = 0; i < streams.size(); ++i) {
        if (starts[i] != kFree)
            continue;
        // Big streams were numbered from the start of their own area; here they move to absolute
        // sectors after bigAt.
        chain(bigAt + bigChains[b].first, bigChains[b].second);
        starts[i] = bigAt + bigChains[b].first;
        ++b;
    }

    QByteArray file(512, '\0');
    file.replace(0, 8, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8));
    put16(file, 0x18, 0x3E);
    put16(file, 0x1A, 3);
    put16(file, 0x1C, 0xFFFE);
    put16(file, 0x1E, 9);
    put16(file, 0x20, 6);
    put32(file, 0x2C, fatSectors);
    put32(file, 0x30, dirAt);
    // The 4096 here matches the threshold used above to choose the mini stream.
    put32(file, 0x38, 4096);
    put32(file, 0x3C, miniFatSectors ? miniFatAt : kEnd);
    put32(file, 0x40, miniFatSectors);
    put32(file, 0x44, kEnd);
    // The header's 109 slots list FAT sectors 0 to fatSectors-1 and leave the rest kFree, so this
    // layout holds only up to 109 FAT sectors.
    for (int i = 0; i < 109; ++i)
        put32(file, 0x4C + 4 * i, i < static_cast<int>(fatSectors) ? static_cast<quint32>(i) : kFree);
    QByteArray fatBytes(static_cast<qsizetype>(fat.size() * 4), '\0');
    for (size_t i = 0; i < fat.size(); ++i)
        put32(fatBytes, static_cast<int>(i * 4), fat[i]);
    file += fatBytes;

    QByteArray dir(static_cast<qsizetype>(dirSectors * 512), '\0');
    for (quint32 e = 0; e < dirSectors * 4; ++e) {
        const int at = static_cast<int>(e * 128);
        // Each entry starts with no left, right or child link.
        put32(dir, at + 0x44, kFree);
        put32(dir, at + 0x48, kFree);
        put32(dir, at + 0x4C, kFree);
        // Entries past the root and the streams stay blank apart from those links.
        if (e > streams.size())
            continue;
        const QString name = e == 0 ? QStringLiteral("Root Entry") : streams[e - 1].name;
        for (int c = 0; c < name.size(); ++c)
            put16(dir, at + 2 * c, name.at(c).unicode());
        // The name length is in bytes of UTF-16, including the terminating zero.
        put16(dir, at + 0x40, static_cast<quint16>(2 * (name.size() + 1)));
        dir[at + 0x42] = char(e == 0 ? 5 : 2);
        dir[at + 0x43] = 1;
        if (e == 0) {
            // The root's child is entry 1, and each stream but the last links the next as its
            // right sibling, so the streams form one chain. The root also records where the mini
            // stream starts and its size.
            put32(dir, at + 0x4C, streams.empty() ? kFree : 1);
            put32(dir, at + 0x74, mini.isEmpty() ? kEnd : miniAt);
            put32(dir, at + 0x78, static_cast<quint32>(mini.size()));
        } else {
            if (e < streams.size())
                put32(dir, at + 0x48, e + 1);
            put32(dir, at + 0x74, starts[e - 1]);
            put32(dir, at + 0x78, static_cast<quint32>(streams[e - 1].data.size()));
        }
    }
    file += dir;
    // Filled with 0xFF bytes, so unused mini FAT slots read as kFree.
    QByteArray miniFatBytes(static_cast<qsizetype>(miniFatSectors * 512), '\xFF');
    for (size_t i = 0; i < miniFat.size(); ++i)
        put32(miniFatBytes, static_cast<int>(i * 4), miniFat[i]);
    file += miniFatBytes;
    // The mini stream is padded to whole sectors; the big streams already are.
    file += mini + QByteArray(static_cast<qsizetype>(miniSectors * 512 - mini.size()), '\0');
    file += big;
    return file;
}

// An eight-byte header: a 16-bit version-and-instance word, a 16-bit type and the 32-bit body
// length.
QByteArray record(quint16 verInstance, quint16 type, const QByteArray& body)
{
    QByteArray r(8, '\0');
    put16(r, 0, verInstance);
    put16(r, 2, type);
    put32(r, 4, static_cast<quint32>(body.size()));
    return r + body;
}

QByteArray container(quint16 instance, quint16 type, const QByteArray& children)
{
    // Sets the low four bits of the first word and puts the instance above them.
    return record(static_cast<quint16>(0xF | (instance << 4)), type, children);
}

struct Slide {
    quint32 id;
    qint32 ms;
    quint16 flags; // 0x0400 advances by itself, 0x0004 hidden
};

// The time in milliseconds goes at offset 0 of the 16-byte info body, and the flags at offset 10.
QByteArray slideContainer(const Slide& s)
{
    QByteArray info(16, '\0');
    put32(info, 0, static_cast<quint32>(s.ms));
    put16(info, 10, s.flags);
    return container(0, 0x03EE, record(0x0002, 0x03EF, QByteArray(24, '\0')) + record(0, 0x03F9, info));
}

// The two streams of a binary presentation: the document (padded to `padding` bytes ahead of
// its records) and the current user. `edit` saves the last slide again in a second edit.
struct Presentation {
    QByteArray document;
    QByteArray user;
};

Presentation presentation(const std::vector<Slide>& slides, int padding = 0, const Slide* edit = nullptr)
{
    QByteArray lists;
    QByteArray notes;
    for (size_t i = 0; i < slides.size(); ++i) {
        // Each slide list entry names persist id i+2: id 1 is the document container (offsets[0]),
        // and slide i is offsets[i+1].
        lists += record(0, 0x03F3, u32s({static_cast<quint32>(i + 2), 0, 0, slides[i].id, 0}));
        // Notes keep a list of their own, with other ids; it is not the slide list.
        notes += record(0, 0x03F3, u32s({0, 0, 0, 9000 + static_cast<quint32>(i), 0}));
    }
    // A filler record shifts everything after it. Padding 6000 pushes the document stream past
    // 4096 bytes, so it leaves the mini stream.
    QByteArray doc = record(0, 0x0FFF, QByteArray(padding, 'p'));
    std::vector<quint32> offsets;
    offsets.push_back(static_cast<quint32>(doc.size()));
    doc += container(0, 0x03E8, record(0, 0x03E9, QByteArray(40, '\0')) + container(2, 0x0FF0, notes) + container(0, 0x0FF0, lists));
    for (const Slide& s : slides) {
        offsets.push_back(static_cast<quint32>(doc.size()));
        doc += slideContainer(s);
    }
    // The directory header holds the starting id 1 in its low bits and the number of offsets
    // shifted left by 20, followed by one offset per id.
    QByteArray persist = u32s({1u | (static_cast<quint32>(offsets.size()) << 20)});
    for (quint32 o : offsets)
        persist += u32s({o});
    const quint32 dirAt = static_cast<quint32>(doc.size());
    doc += record(0, 0x1772, persist);
    quint32 editAt = static_cast<quint32>(doc.size());
    // In the edit record the third word is the previous edit's offset (0 here, for none) and the
    // fourth the directory's offset. The user stream points at the newest edit.
    doc += record(0, 0x0FF5, u32s({0, 0x03000000, 0, dirAt, 1, 0, 0}));
    if (edit) {
        // An incremental save: a new container for the last slide and a directory naming only it.
        const quint32 newSlide = static_cast<quint32>(doc.size());
        doc += slideContainer(*edit);
        const quint32 newDir = static_cast<quint32>(doc.size());
        // Names only id slides.size()+1, the last slide, and points it at the new container.
        doc += record(0, 0x1772, u32s({static_cast<quint32>(slides.size() + 1) | (1u << 20), newSlide}));
        const quint32 older = editAt;
        editAt = static_cast<quint32>(doc.size());
        doc += record(0, 0x0FF5, u32s({0, 0x03000000, older, newDir, 1, 0, 0}));
    }
    // Its third body word, at byte 16 of the record, is the offset of the newest edit.
    const QByteArray user = record(0, 0x0FF6, u32s({0x14, 0xE391C05F, editAt, 0, 0}));
    return {doc, user};
}

QByteArray pptFile(const Presentation& p)
{
    return compoundFile({{QStringLiteral("Current User"), p.user}, {QStringLiteral("PowerPoint Document"), p.document}});
}

QString write(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return QString();
    return path;
}

// Read through the flags in the Slide comment: 300 advances after 5 s and 257 after 12.5 s. 270
// has a time but no advance flag, so it reads 0, and 900 is hidden.
const std::vector<Slide> kSlides{{300, 5000, 0x0401}, {257, 12500, 0x0400}, {270, 7000, 0x0001}, {900, 0, 0x0404}};

} // namespace

TEST(BinaryPresentation, SlideIdsAndAdvanceTimesComeFromTheSlideList)
{
    QTemporaryDir dir;
    // The document in the mini stream and in sectors of its own.
    for (int padding : {0, 6000}) {
        const BinarySlides read = ReadBinarySlides(write(dir, QStringLiteral("deck.ppt"), pptFile(presentation(kSlides, padding))));
        ASSERT_EQ(read.error, QString()) << padding;
        ASSERT_EQ(read.slides.size(), 4);
        const struct {
            qint64 id;
            double seconds;
            bool hidden;
        } expected[] = {{300, 5, false}, {257, 12.5, false}, {270, 0, false}, {900, 0, true}};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(read.slides.at(i).SlideID, expected[i].id) << i;
            // A time counts only with the flag of automatic advance.
            EXPECT_EQ(read.slides.at(i).AdvanceTime, expected[i].seconds) << i;
            EXPECT_EQ(read.slides.at(i).hidden, expected[i].hidden) << i;
        }
    }

    // A later edit's directory replaces the slide it saved again.
    const Slide again{900, 3000, 0x0400};
    // The edit saves slide 900 again with 3000 ms and the advance flag. The newest edit's
    // directory decides that slide, while the others still come from the first directory.
    const BinarySlides edited = ReadBinarySlides(write(dir, QStringLiteral("edited.ppt"), pptFile(presentation(kSlides, 0, &again))));
    ASSERT_EQ(edited.error, QString());
    ASSERT_EQ(edited.slides.size(), 4);
    EXPECT_EQ(edited.slides.at(3).AdvanceTime, 3.0);
    EXPECT_EQ(edited.slides.at(0).AdvanceTime, 5.0);
}

TEST(BinaryPresentation, DamagedAndCraftedFilesGiveAnError)
{
    QTemporaryDir dir;
    const Presentation good = presentation(kSlides, 6000);

    // An edit that names itself as the edit before it.
    Presentation looping = good;
    // The newest edit's offset, read from byte 16 of the current-user record.
    const int editAt = static_cast<int>(qFromLittleEndian<quint32>(good.user.constData() + 16));
    // Byte 16 of the edit record is its previous-edit word; pointing it at its own offset makes a
    // loop.
    put32(looping.document, editAt + 16, static_cast<quint32>(editAt));
    // A sector chain that comes back to itself.
    QByteArray loopingChain = pptFile(good);
    // Start sector of the document stream: the header sector, one FAT sector, then directory entry
    // 2 at 128 bytes per entry, field 0x74.
    const quint32 documentStart = qFromLittleEndian<quint32>(loopingChain.constData() + 512 * 2 + 128 * 2 + 0x74);
    // The FAT starts at byte 512. This makes the document's second sector link back to its first.
    put32(loopingChain, 512 + 4 * static_cast<int>(documentStart + 1), documentStart);
    // A directory entry claiming a stream far larger than the file.
    QByteArray huge = pptFile(good);
    // The size field of the same directory entry.
    put32(huge, 512 * 2 + 128 * 2 + 0x78, 0x7FFFFFFF);
    // An encrypted presentation.
    Presentation encrypted = good;
    // Replaces the second word of the current-user body, which the reader then reports as
    // encryption.
    put32(encrypted.user, 12, 0xF3D1C4DF);

    const struct {
        const char* what;
        QByteArray bytes;
        const char* error;
    } cases[] = {
        {"a looping edit chain", pptFile(looping), "The presentation's slide list is damaged."},
        {"a looping sector chain", loopingChain, "The stream \"PowerPoint Document\" of the compound file is damaged."},
        {"a stream larger than the file", huge, "The stream \"PowerPoint Document\" is too large to read."},
        {"an encrypted presentation", pptFile(encrypted), "The presentation is encrypted."},
        {"no presentation streams", compoundFile({{QStringLiteral("Other"), QByteArray(10, 'x')}}),
         "The compound file has no stream \"Current User\"."},
        {"not a compound file", QByteArray("PK\x03\x04 not this"), "The file is not a compound file."},
    };
    for (const auto& c : cases) {
        const BinarySlides read = ReadBinarySlides(write(dir, QStringLiteral("bad.ppt"), c.bytes));
        EXPECT_EQ(read.error, QString::fromUtf8(c.error)) << c.what;
        EXPECT_TRUE(read.slides.isEmpty()) << c.what;
    }

    // Cut short anywhere, or with bytes changed anywhere: an error or slides, never a crash or a hang.
    const QByteArray whole = pptFile(good);
    // Steps of 97 bytes put the cuts at many different offsets within sectors and records.
    for (qsizetype size = 0; size < whole.size(); size += 97) {
        const BinarySlides read = ReadBinarySlides(write(dir, QStringLiteral("cut.ppt"), whole.left(size)));
        // Only the zeros that fill the last sector may go unnoticed.
        if (size <= whole.size() - 512) {
            EXPECT_FALSE(read.error.isEmpty()) << size;
        } else if (read.error.isEmpty()) {
            EXPECT_EQ(read.slides.size(), 4) << size;
        }
    }
    // A fixed seed keeps the 300 rounds the same on every run.
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        QByteArray changed = whole;
        for (int k = 0; k < 8; ++k)
            changed[random.bounded(static_cast<int>(changed.size()))] = static_cast<char>(random.bounded(256));
        const BinarySlides read = ReadBinarySlides(write(dir, QStringLiteral("changed.ppt"), changed));
        // Either the read succeeds or it returns no slides; an error may never come with slides.
        EXPECT_TRUE(read.error.isEmpty() || read.slides.isEmpty()) << round;
    }
}
