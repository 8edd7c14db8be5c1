#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

namespace kalvio {

// Reads the streams of an OLE compound file, the container of binary Office documents (a binary
// PowerPoint deck keeps its slides in the stream "PowerPoint Document"). The file may come from
// anyone: every read is bounded by the file, every sector chain is checked for loops and every
// size is capped, so a damaged or crafted file gives an error, never a crash or a runaway.
class CompoundFile {
public:
    explicit CompoundFile(const QString& path);

    // Whether the header, the allocation table and the directory could be read.
    bool isOpen() const { return m_error.isEmpty(); }
    // Why the file could not be opened or the last stream not read.
    QString error() const { return m_error.isEmpty() ? m_streamError : m_error; }

    // Reads the stream of that name in the root storage (names compare without regard to case).
    // False when it is missing, damaged or larger than `maxBytes`.
    bool readStream(const QString& name, QByteArray& out, qint64 maxBytes);

private:
    struct Entry {
        QString name;
        quint8 type = 0; // 1 storage, 2 stream, 5 root
        quint32 left = 0, right = 0, child = 0;
        quint32 start = 0;
        quint64 size = 0;
    };

    bool open();
    bool readSector(quint32 sector, char* into);
    // The sectors of a chain through `table`, at most `limit` of them; false on a loop, a sector
    // outside the file or a chain longer than `limit`.
    bool chainOf(const QVector<quint32>& table, quint32 start, qint64 limit, QVector<quint32>& chain) const;
    bool readChain(quint32 start, qint64 bytes, QByteArray& out);
    bool failed(const QString& why);

    QFile m_file;
    QString m_error;
    QString m_streamError;
    quint32 m_sectorSize = 512;
    quint32 m_sectors = 0;      // whole or partial sectors after the header
    quint32 m_miniCutoff = 4096;
    quint32 m_miniFatStart = 0;
    QVector<quint32> m_fat;
    QVector<Entry> m_entries;
};

} // namespace kalvio
