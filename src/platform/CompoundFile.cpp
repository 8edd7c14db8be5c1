/*
 * Reads named streams out of a sector-based compound file. The constructor opens the file and runs
 * open, which checks the header and loads the whole allocation table and every directory entry
 * into memory. readStream then finds an entry by walking the directory tree and gathers its
 * sectors by following allocation chains: from the main table for large streams, or from the mini
 * table inside the root entry's data for small ones. Each chain walk is bounded and refuses a
 * sector met twice, so a damaged file fails instead of looping.
 */
#include "platform/CompoundFile.h"

#include <QtEndian>

#include <vector>

namespace kalvio {

namespace {

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kNoStream = 0xFFFFFFFF;
constexpr int kHeaderBytes = 512;
constexpr int kHeaderFatSectors = 109;
constexpr int kEntryBytes = 128;
constexpr int kMiniSectorBytes = 64;
// A directory of more entries than this is not a document anyone saved.
constexpr qint64 kMaxEntries = 1 << 16;

quint16 u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}

quint32 u32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

} // namespace

CompoundFile::CompoundFile(const QString& path)
    : m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly))
        m_error = QStringLiteral("The file cannot be read.");
    else
        open();
}

bool CompoundFile::failed(const QString& why)
{
    m_error = why;
    return false;
}

bool CompoundFile::readSector(quint32 sector, char* into)
{
    if (sector >= m_sectors)
        return false;
    // Sector 0 starts after the header, which takes one sector's room: with 512-byte sectors,
    // sector 3 starts at byte 2048.
    const qint64 at = (static_cast<qint64>(sector) + 1) * m_sectorSize;
    if (!m_file.seek(at))
        return false;
    // The last sector may be cut short by the end of the file; the rest reads as zeros.
    const qint64 n = m_file.read(into, m_sectorSize);
    if (n < 0)
        return false;
    std::fill(into + n, into + m_sectorSize, '\0');
    return true;
}

bool CompoundFile::open()
{
    const QString damaged = QStringLiteral("The compound file is damaged.");
    QByteArray header(kHeaderBytes, '\0');
    if (m_file.read(header.data(), kHeaderBytes) != kHeaderBytes
        || !header.startsWith(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return failed(QStringLiteral("The file is not a compound file."));
    const char* h = header.constData();
    const quint16 major = u16(h + 0x1A);
    const quint16 shift = u16(h + 0x1E);
    // Only version 3 with 512-byte sectors (shift 9) and version 4 with 4096-byte sectors (shift
    // 12) pass; the value at 0x20 must be 6, as 2^6 is the 64-byte mini sector used below.
    if (u16(h + 0x1C) != 0xFFFE || !((major == 3 && shift == 9) || (major == 4 && shift == 12)) || u16(h + 0x20) != 6)
        return failed(damaged);
    m_sectorSize = 1u << shift;
    const qint64 size = m_file.size();
    if (size < m_sectorSize)
        return failed(damaged);
    // Counts sectors after the header sector, rounding a partial last one up: a 2600-byte file
    // with 512-byte sectors gives (2088 + 511) / 512 = 5.
    const qint64 sectors = (size - m_sectorSize + m_sectorSize - 1) / m_sectorSize;
    // Keeps every sector number below the reserved values at the top of the 32-bit range.
    if (sectors <= 0 || sectors >= kNoStream - 16)
        return failed(damaged);
    m_sectors = static_cast<quint32>(sectors);
    m_miniCutoff = u32(h + 0x38);
    m_miniFatStart = u32(h + 0x3C);
    if (m_miniCutoff != 4096)
        return failed(damaged);

    // Sectors of the allocation table: 109 listed in the header, the rest in a chain of sectors
    // whose last entry names the next one.
    const quint32 perSector = m_sectorSize / 4;
    const quint32 fatSectors = u32(h + 0x2C);
    // The table cannot need more sectors than it takes to map every sector in the file, plus one.
    if (fatSectors == 0 || fatSectors > m_sectors / perSector + 1)
        return failed(damaged);
    QVector<quint32> fatList;
    for (int i = 0; i < kHeaderFatSectors && fatList.size() < static_cast<qsizetype>(fatSectors); ++i)
        fatList.append(u32(h + 0x4C + 4 * i));
    // Marks chain sectors already read, so a chain that loops back fails.
    std::vector<bool> seen(m_sectors, false);
    QByteArray buffer(static_cast<qsizetype>(m_sectorSize), '\0');
    quint32 difat = u32(h + 0x44);
    while (fatList.size() < static_cast<qsizetype>(fatSectors)) {
        if (difat >= m_sectors || seen[difat] || !readSector(difat, buffer.data()))
            return failed(damaged);
        seen[difat] = true;
        // The last four bytes of each such sector name the next one, so it lists perSector - 1
        // table sectors: 127 with 512-byte sectors.
        for (quint32 i = 0; i + 1 < perSector && fatList.size() < static_cast<qsizetype>(fatSectors); ++i)
            fatList.append(u32(buffer.constData() + 4 * i));
        difat = u32(buffer.constData() + 4 * (perSector - 1));
    }
    m_fat.resize(static_cast<qsizetype>(fatSectors) * perSector);
    for (qsizetype i = 0; i < fatList.size(); ++i) {
        if (!readSector(fatList.at(i), buffer.data()))
            return failed(damaged);
        for (quint32 k = 0; k < perSector; ++k)
            m_fat[i * perSector + k] = u32(buffer.constData() + 4 * k);
    }

    QVector<quint32> dirChain;
    // Caps the directory at kMaxEntries entries, 65536 * 128 / 512 = 16384 sectors for version 3;
    // a chain that reaches the cap is refused.
    const qint64 maxDirSectors = kMaxEntries * kEntryBytes / m_sectorSize;
    if (!chainOf(m_fat, u32(h + 0x30), maxDirSectors, dirChain) || dirChain.isEmpty() || dirChain.size() >= maxDirSectors)
        return failed(damaged);
    for (quint32 sector : dirChain) {
        if (!readSector(sector, buffer.data()))
            return failed(damaged);
        for (quint32 at = 0; at + kEntryBytes <= m_sectorSize; at += kEntryBytes) {
            const char* e = buffer.constData() + at;
            Entry entry;
            entry.type = static_cast<quint8>(e[0x42]);
            // The length counts bytes including a two-byte terminator, capped at 64; the loop
            // stops before the terminator, so a length of 10 gives 4 characters.
            const quint16 nameBytes = std::min<quint16>(u16(e + 0x40), 64);
            for (int c = 0; c + 2 < nameBytes; c += 2)
                entry.name.append(QChar(u16(e + c)));
            entry.left = u32(e + 0x44);
            entry.right = u32(e + 0x48);
            entry.child = u32(e + 0x4C);
            entry.start = u32(e + 0x74);
            // Version 3 files may leave garbage in the high half of the size.
            entry.size = major == 3 ? u32(e + 0x78) : qFromLittleEndian<quint64>(e + 0x78);
            m_entries.append(entry);
        }
    }
    // readStream uses the first entry as the root, starting from its child link and taking small
    // streams out of its data.
    if (m_entries.first().type != 5)
        return failed(damaged);
    return true;
}

bool CompoundFile::chainOf(const QVector<quint32>& table, quint32 start, qint64 limit, QVector<quint32>& chain) const
{
    chain.clear();
    std::vector<bool> seen(static_cast<size_t>(table.size()), false);
    // Stops at the end marker or after limit sectors; callers decide whether a chain cut at the
    // limit is an error.
    for (quint32 s = start; s != kEndOfChain && chain.size() < limit; s = table.at(s)) {
        // A number outside the table, which includes the end marker's neighbours, or a sector met
        // twice fails the walk.
        if (s >= static_cast<quint32>(table.size()) || seen[s])
            return false;
        seen[s] = true;
        chain.append(s);
    }
    return true;
}

bool CompoundFile::readChain(quint32 start, qint64 bytes, QByteArray& out)
{
    // Example: 1000 bytes with 512-byte sectors reads 2 whole sectors, then truncates to 1000.
    const qint64 count = (bytes + m_sectorSize - 1) / m_sectorSize;
    QVector<quint32> chain;
    if (!chainOf(m_fat, start, count, chain) || chain.size() < count)
        return false;
    out.resize(static_cast<qsizetype>(count * m_sectorSize));
    for (qsizetype i = 0; i < chain.size(); ++i) {
        if (!readSector(chain.at(i), out.data() + i * m_sectorSize))
            return false;
    }
    out.truncate(static_cast<qsizetype>(bytes));
    return true;
}

bool CompoundFile::readStream(const QString& name, QByteArray& out, qint64 maxBytes)
{
    out.clear();
    m_streamError.clear();
    if (!isOpen())
        return false;
    auto missing = [this](const QString& why) {
        m_streamError = why;
        return false;
    };
    // The root storage's children form a tree through their left and right links.
    const Entry* found = nullptr;
    // seen stops a tree whose links point back to an entry already visited.
    std::vector<bool> seen(static_cast<size_t>(m_entries.size()), false);
    QVector<quint32> pending{m_entries.first().child};
    while (!pending.isEmpty() && !found) {
        const quint32 i = pending.takeLast();
        if (i >= static_cast<quint32>(m_entries.size()) || seen[i])
            continue;
        seen[i] = true;
        const Entry& e = m_entries.at(i);
        // Only entries of type 2 match, with names compared without case.
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
            found = &e;
        pending.append(e.left);
        pending.append(e.right);
    }
    if (!found)
        return missing(QStringLiteral("The compound file has no stream \"%1\".").arg(name));
    const QString damaged = QStringLiteral("The stream \"%1\" of the compound file is damaged.").arg(name);
    if (found->size > static_cast<quint64>(maxBytes))
        return missing(QStringLiteral("The stream \"%1\" is too large to read.").arg(name));
    const qint64 size = static_cast<qint64>(found->size);
    // Streams of at least the 4096-byte cutoff live in regular sectors.
    if (size >= m_miniCutoff) {
        // A stream cannot be larger than the file that holds it.
        if (size > static_cast<qint64>(m_sectors) * m_sectorSize || !readChain(found->start, size, out))
            return missing(damaged);
        return true;
    }
    if (size == 0)
        return true;

    // Small streams live in 64-byte sectors inside the root entry's stream.
    const Entry& root = m_entries.first();
    QVector<quint32> miniFatChain;
    QByteArray miniStream;
    // The mini table's chain is bounded by the file's sector count, and the root's data, which
    // holds the mini sectors, must fit in the file.
    if (root.size > static_cast<quint64>(m_sectors) * m_sectorSize || !chainOf(m_fat, m_miniFatStart, m_sectors, miniFatChain)
        || !readChain(root.start, static_cast<qint64>(root.size), miniStream))
        return missing(damaged);
    QVector<quint32> miniFat;
    QByteArray buffer(static_cast<qsizetype>(m_sectorSize), '\0');
    for (quint32 sector : miniFatChain) {
        if (!readSector(sector, buffer.data()))
            return missing(damaged);
        for (quint32 k = 0; k < m_sectorSize / 4; ++k)
            miniFat.append(u32(buffer.constData() + 4 * k));
    }
    // Example: a 200-byte stream needs 4 mini sectors, 256 bytes, cut back to 200 at the end.
    const qint64 count = (size + kMiniSectorBytes - 1) / kMiniSectorBytes;
    QVector<quint32> chain;
    if (!chainOf(miniFat, found->start, count, chain) || chain.size() < count)
        return missing(damaged);
    for (quint32 s : chain) {
        const qint64 at = static_cast<qint64>(s) * kMiniSectorBytes;
        // Each mini sector must lie wholly inside the root's data.
        if (at + kMiniSectorBytes > miniStream.size())
            return missing(damaged);
        out.append(miniStream.constData() + at, kMiniSectorBytes);
    }
    out.truncate(static_cast<qsizetype>(size));
    return true;
}

} // namespace kalvio
