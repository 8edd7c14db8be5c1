// cSFTP's file transfers and listings.
#include "platform/CurlSftp.h"

#include "publish/FtpListing.h"
#include "publish/FtpProtocol.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace kalvio {

namespace {
// Spaces only, as the names typed into the publish boxes are trimmed.
QString trimSpaces(const QString& text)
{
    // Only ' ' is removed: "  a b\t " becomes "a b\t".
    qsizetype begin = 0, end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

bool cSFTP::listFolder(const QString& path, QList<FtpEntry>& entries)
{
    const QString label = QStringLiteral("FtpFindFirstFile");
    // Cleared first, so a failure leaves the list empty.
    entries.clear();
    if (!requireConnection(label) || !requireSafe(path, label))
        return false;
    // The server's long form of each entry, as "ls -l" writes it; links come with " -> target".
    QByteArray data;
    Transfer transfer;
    transfer.buffer = &data;
    m_transfer = &transfer;
    const int rc = perform(Mode::List, ftpResolvePath(m_current, path), true);
    m_transfer = nullptr;
    if (rc != CURLE_OK) {
        // "InternetFindNextFile" is used when listing data had begun to arrive before the failure,
        // and the open label otherwise.
        recordFailure(rc, transfer.started && !data.isEmpty() ? QStringLiteral("InternetFindNextFile") : label);
        return false;
    }
    entries = parseListListing(data);
    return true;
}

qint64 cSFTP::GetFTPFileSize(const QString& sRemote)
{
    const QString label = QStringLiteral("FtpFindFirstFile");
    const qsizetype slash = sRemote.lastIndexOf(QLatin1Char('/'));
    // Example: "/www/index.html" gives folder "/www" and name "index.html"; "a.txt" gives an empty
    // folder, which listFolder resolves to the current folder; "/a.txt" gives "/".
    const QString folder = slash < 0 ? QString() : (slash == 0 ? QStringLiteral("/") : sRemote.left(slash));
    QString pattern = sRemote.mid(slash + 1);
    pattern.replace(QLatin1Char(' '), QLatin1Char('?')); // a space of the name matches any one character
    QList<FtpEntry> entries;
    // Returns -2 when the listing fails, with the error recorded; -1 below means no entry matched
    // or the name part is empty, as in "dir/".
    if (!requireConnection(label) || !listFolder(folder, entries))
        return -2;
    if (pattern.isEmpty())
        return -1;
    for (const FtpEntry& entry : entries) {
        if (ftpNameMatches(entry.name, pattern))
            return entry.size;
    }
    return -1;
}

bool cSFTP::SimpleFTPPutFile(const QString& sLocal, const QString& sRemote)
{
    return upload(sLocal, sRemote, false, QStringLiteral("SimpleFtpPutFile"));
}

bool cSFTP::SimpleFTPGetFile(const QString& sLocal, const QString& sRemote)
{
    return download(sLocal, sRemote, -1, false, QStringLiteral("SimpleFtpGetFile"));
}

bool cSFTP::FTPUploadFile(QString& sLocal, QString& sRemote)
{
    // The trimmed names are written back to the caller; an empty one returns false without
    // touching m_error.
    sLocal = trimSpaces(sLocal);
    sRemote = trimSpaces(sRemote);
    if (sLocal.isEmpty() || sRemote.isEmpty())
        return false;
    return upload(sLocal, sRemote, true, QStringLiteral("FtpOpenFile:PutFile"));
}

bool cSFTP::FTPDownloadFile(QString& sLocal, QString& sRemote)
{
    sLocal = trimSpaces(sLocal);
    sRemote = trimSpaces(sRemote);
    if (sLocal.isEmpty() || sRemote.isEmpty())
        return false;
    // The size is needed for progress events, and -2 means listFolder has already recorded the
    // error.
    const qint64 size = GetFTPFileSize(sRemote);
    if (size == -2)
        return false;
    if (size == -1) {
        recordLocal(CURLE_REMOTE_FILE_NOT_FOUND, QStringLiteral("FtpOpenFile:GetFile"),
                    QString::fromUtf8(curl_easy_strerror(CURLE_REMOTE_FILE_NOT_FOUND)));
        return false;
    }
    return download(sLocal, sRemote, size, true, QStringLiteral("FtpOpenFile:GetFile"));
}

bool cSFTP::upload(const QString& sLocal, const QString& sRemote, bool withEvents, const QString& openLabel)
{
    if (!requireConnection(openLabel) || !requireSafe(sRemote, openLabel))
        return false;
    QFile source(sLocal);
    // Unbuffered because onRead passes libcurl's buffer straight to read.
    if (!source.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        recordLocal(CURLE_READ_ERROR, openLabel,
                    QStringLiteral("Could not read the file %1: %2").arg(sLocal, source.errorString()));
        return false;
    }
    Transfer transfer;
    transfer.source = &source;
    // The local size is given to libcurl as the upload size and caps the progress events.
    transfer.total = source.size();
    transfer.events = withEvents && m_progress;
    m_transfer = &transfer;
    const int rc = perform(Mode::Upload, ftpResolvePath(m_current, sRemote), false, {}, transfer.total);
    if (rc != CURLE_OK) {
        QString label = openLabel;
        if (withEvents && transfer.started) {
            // The label shows how far a failed transfer got. Example: total 1000 gives fullChunks
            // 765, so moved 500 yields "InternetWriteFile" and moved 900 yields
            // "InternetWriteFile2".
            const qint64 fullChunks = transfer.total / 255 * 255;
            label = transfer.moved < fullChunks ? QStringLiteral("InternetWriteFile") : QStringLiteral("InternetWriteFile2");
        }
        recordFailure(rc, label);
        // Cleared only after recordFailure, which reads localError through m_transfer.
        m_transfer = nullptr;
        return false;
    }
    if (transfer.events) {
        // emitProgressUpTo stops below the total, so the final (total, total) event is sent
        // exactly once, here.
        emitProgressUpTo(transfer.total);
        m_progress(transfer.total, transfer.total);
    }
    m_transfer = nullptr;
    return true;
}

bool cSFTP::download(const QString& sLocal, const QString& sRemote, qint64 expectedSize, bool withEvents,
                     const QString& openLabel)
{
    if (!requireConnection(openLabel) || !requireSafe(sRemote, openLabel))
        return false;
    // The local file is replaced only once the whole remote file has arrived.
    QSaveFile sink(sLocal);
    if (!sink.open(QIODevice::WriteOnly)) {
        recordLocal(CURLE_WRITE_ERROR, openLabel,
                    QStringLiteral("Could not write the file %1: %2").arg(sLocal, sink.errorString()));
        return false;
    }
    Transfer transfer;
    transfer.sink = &sink;
    // SimpleFTPGetFile passes -1; its events are off, so no events are sent.
    transfer.total = expectedSize;
    transfer.events = withEvents && m_progress;
    m_transfer = &transfer;
    const int rc = perform(Mode::Download, ftpResolvePath(m_current, sRemote), false);
    if (rc != CURLE_OK) {
        QString label = openLabel;
        if (withEvents && transfer.started) {
            const qint64 fullChunks = transfer.total / 255 * 255;
            label = transfer.moved < fullChunks ? QStringLiteral("InternetReadFile") : QStringLiteral("InternetReadFile2");
        }
        recordFailure(rc, label);
        m_transfer = nullptr;
        // Discards the partial temporary file and leaves any existing local file unchanged.
        sink.cancelWriting();
        return false;
    }
    if (!sink.commit()) {
        // Cleared before recordLocal, which does not read it.
        m_transfer = nullptr;
        recordLocal(CURLE_WRITE_ERROR, openLabel,
                    QStringLiteral("Could not write the file %1: %2").arg(sLocal, sink.errorString()));
        return false;
    }
    if (transfer.events) {
        emitProgressUpTo(transfer.total);
        m_progress(transfer.total, transfer.total);
    }
    m_transfer = nullptr;
    return true;
}

// Example: with total 600 and bytes 600, events go out at 255 and 510, then 765 is not below 600,
// so the loop stops; the caller adds (600, 600).
void cSFTP::emitProgressUpTo(qint64 bytes)
{
    Transfer* t = m_transfer;
    if (!t || !t->events)
        return;
    // One event per full 255 bytes passed, the last one, (total, total), once the file is complete.
    while (t->nextEvent < t->total && t->nextEvent <= bytes) {
        m_progress(t->nextEvent, t->total);
        t->nextEvent += 255;
    }
}

int cSFTP::onProgress(void* self, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow)
{
    auto* sftp = static_cast<cSFTP*>(self);
    // Checked on every callback, including during connecting and quote commands, so a cancel can
    // stop any request.
    if (sftp->m_cancelled && sftp->m_cancelled())
        return 1; // libcurl ends the call with "aborted by callback"
    if (Transfer* t = sftp->m_transfer) {
        // Uploads count sent bytes and downloads and listings count received ones; max keeps
        // `moved` from going backwards.
        const qint64 now = static_cast<qint64>(t->source ? ulnow : dlnow);
        if (now > 0) {
            t->started = true;
            t->moved = std::max(t->moved, now);
        }
        sftp->emitProgressUpTo(now);
    }
    return 0;
}

size_t cSFTP::onRead(char* buffer, size_t size, size_t count, void* self)
{
    Transfer* t = static_cast<cSFTP*>(self)->m_transfer;
    // A missing Transfer or source returns 0, which libcurl takes as end of input.
    if (!t || !t->source)
        return 0;
    t->started = true;
    // A return of 0 at end of file ends the upload; a negative one aborts it with the local error
    // saved for recordFailure.
    const qint64 n = t->source->read(buffer, static_cast<qint64>(size * count));
    if (n < 0) {
        t->localFailed = true;
        t->localError = QStringLiteral("Could not read the file: %1").arg(t->source->errorString());
        return CURL_READFUNC_ABORT;
    }
    return static_cast<size_t>(n);
}

size_t cSFTP::onWrite(char* data, size_t size, size_t count, void* self)
{
    Transfer* t = static_cast<cSFTP*>(self)->m_transfer;
    // No Transfer returns 0, which libcurl turns into a write error.
    const qint64 n = static_cast<qint64>(size * count);
    if (!t)
        return 0;
    t->started = true;
    // Listings collect everything in memory; downloads write to the sink.
    if (t->buffer) {
        t->buffer->append(data, n);
        return size * count;
    }
    // A short or failed write marks the failure as local, so recordFailure reports the file's own
    // error.
    if (!t->sink || t->sink->write(data, n) != n) {
        t->localFailed = true;
        if (t->sink)
            t->localError = QStringLiteral("Could not write the file: %1").arg(t->sink->errorString());
        return 0; // libcurl ends the call with a write error
    }
    return size * count;
}

} // namespace kalvio
