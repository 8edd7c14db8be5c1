// Upload throughput of a publication to a local pyftpdlib server: 200 files in a web tree and a
// 500 MB media file, sent by the program's upload (cFTP with the folder walk and its progress
// events) and by `curl -T` to the same server, side by side in one run. Target: the program
// reaches at least 0.8 of curl's throughput. Each side runs ROUNDS times in turn; the best run
// of each counts.
// Usage: ftp_bench [ROUNDS] [MEDIA_MB]
#include "platform/CurlFtp.h"
#include "publish/FtpUploader.h"
#include "support/FtpServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

using namespace kalvio;

namespace {

QTextStream out(stdout);

// Creates the parent folder, then writes size bytes; returns false when the file cannot be opened
// or a write fails, and a size of zero leaves an empty file.
bool writeSized(const QString& path, qint64 size, char fill)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, fill);
    for (int i = 0; i < block.size(); i += 97)
        block[i] = static_cast<char>(i); // not one repeated byte
    // Whole blocks, then the rest, e.g. 2.5 MiB is written as 1 MiB, 1 MiB and 0.5 MiB.
    for (qint64 left = size; left > 0; left -= block.size()) {
        if (f.write(block.constData(), std::min<qint64>(left, block.size())) < 0)
            return false;
    }
    return true;
}

// The publish tab's bar: a percentage per file from the session's 255-byte events.
class BarDisplay : public UploadDisplay {
public:
    // events counts progress calls over all files of one upload, while percent restarts at 0 with
    // each file.
    qint64 events = 0;
    int percent = 0;
    void fileStarted(const QString&) override { percent = 0; }
    void fileProgress(qint64 current, qint64 total) override
    {
        ++events;
        // A total of 0 counts as finished instead of dividing by zero; e.g. 51 of 255 bytes gives
        // 20.
        percent = total > 0 ? static_cast<int>(current * 100 / total) : 100;
    }
    void fileEnded() override {}
    void showError(const QString& text) override { out << "  error: " << text << Qt::endl; }
};

// Keeps the fastest time of all rounds; bestMs stays -1 until the first add.
struct Side {
    qint64 bestMs = -1;
    void add(qint64 ms) { bestMs = bestMs < 0 ? ms : std::min(bestMs, ms); }
};

double mbPerSecond(qint64 bytes, qint64 ms)
{
    // Mebibytes per second, e.g. 524288000 bytes in 2000 ms gives 250; a time of 0 or -1 gives 0.
    return ms > 0 ? bytes / 1048576.0 / (ms / 1000.0) : 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 2;
    // The 64-bit factor keeps large MEDIA_MB values from overflowing int.
    const qint64 mediaBytes = (argc > 2 ? std::max(1, atoi(argv[2])) : 500) * 1048576ll;

    QTemporaryDir local, remote;
    const QString web = local.filePath(QStringLiteral("web"));
    qint64 webBytes = 0;
    QStringList webFiles; // relative to web/
    for (int i = 0; i < 200; ++i) {
        // A template's mix: pages and scripts of a few kB, pictures up to 120 kB, in sub-folders.
        const QString folder = i < 80 ? QString() : QStringLiteral("images%1/").arg(i % 4);
        const QString name = folder + QStringLiteral("file%1.%2").arg(i).arg(i % 3 ? QStringLiteral("gif") : QStringLiteral("htm"));
        // Sizes run from 2000 to 121999 bytes, e.g. i = 20 gives 2000 + 158380 % 120000 = 40380.
        const qint64 size = 2000 + (i * 7919) % 120000;
        if (!writeSized(web + QLatin1Char('/') + name, size, static_cast<char>('a' + i % 26)))
            return 1;
        webFiles.append(name);
        webBytes += size;
    }
    const QString media = local.filePath(QStringLiteral("video/talk.mp4"));
    if (!writeSized(media, mediaBytes, 'm'))
        return 1;

    kalvio::test::FtpServerOptions options;
    options.userRoot = remote.path();
    // Both sides upload into the same remote temporary folder.
    kalvio::test::FtpServer server(options);
    QString why;
    if (!server.start(&why)) {
        out << "FTP server did not start: " << why << Qt::endl;
        return 1;
    }
    // curl reads the login from a file rather than its command line.
    const QString netrc = local.filePath(QStringLiteral("netrc"));
    {
        QFile f(netrc);
        f.open(QIODevice::WriteOnly);
        f.write(QStringLiteral("machine 127.0.0.1 login %1 password %2\n")
                    .arg(server.options().user, server.options().password)
                    .toUtf8());
    }
    const QString base = QStringLiteral("ftp://127.0.0.1:%1/").arg(server.port());

    auto runCurl = [&](const QStringList& uploads) -> qint64 {
        // --ftp-create-dirs lets curl make the image sub-folders on the server.
        QStringList args{QStringLiteral("-sS"), QStringLiteral("--netrc-file"), netrc, QStringLiteral("--ftp-create-dirs")};
        args += uploads;
        QProcess curl;
        QElapsedTimer clock;
        clock.start();
        curl.start(QStringLiteral("curl"), args);
        if (!curl.waitForFinished(-1) || curl.exitCode() != 0) {
            out << "curl failed: " << curl.readAllStandardError() << Qt::endl;
            return -1;
        }
        return clock.elapsed();
    };
    // Times everything from login to CloseConnection; returns -1 when login fails or any file
    // fails, and writes events only on success.
    auto runOurs = [&](const std::function<void(cFTP&, FtpUploader&)>& body, qint64* events) -> qint64 {
        QElapsedTimer clock;
        clock.start();
        cFTP ftp;
        ftp.SetModePassive();
        ftp.SetTransferBinary();
        if (!ftp.OpenConnection(server.host(), server.options().user, server.options().password, server.portText())) {
            out << "login failed: " << ftp.GetLastErrorMessage() << Qt::endl;
            return -1;
        }
        BarDisplay display;
        {
            FtpUploader uploader(ftp, display);
            body(ftp, uploader);
            if (!uploader.failedFiles().isEmpty())
                return -1;
        }
        ftp.CloseConnection();
        *events = display.events;
        return clock.elapsed();
    };

    Side oursFiles, curlFiles, oursMedia, curlMedia;
    qint64 events = 0;
    for (int round = 0; round < rounds; ++round) {
        // Each round and side get their own remote names (r0o, r0c, r1o, ...), so no upload lands
        // on another's files.
        const QString dir = QStringLiteral("r%1").arg(round);
        // 200 files
        const qint64 ours = runOurs(
            [&](cFTP& ftp, FtpUploader& uploader) {
                // The remote folder is made first; the folder walk then uploads into it.
                ftp.CreateFTPDirectory(dir + QStringLiteral("o"));
                uploader.UploadFolder(web, QLatin1Char('/') + dir + QStringLiteral("o"));
            },
            &events);
        QStringList uploads;
        for (const QString& name : webFiles)
            uploads << QStringLiteral("-T") << web + QLatin1Char('/') + name << base + dir + QStringLiteral("c/") + name;
        const qint64 theirs = runCurl(uploads);
        if (ours < 0 || theirs < 0)
            return 1;
        oursFiles.add(ours);
        curlFiles.add(theirs);
        // the media file
        const qint64 oursBig = runOurs(
            [&](cFTP&, FtpUploader& uploader) { uploader.uploadFile(media, dir + QStringLiteral("o.mp4")); }, &events);
        const qint64 theirsBig = runCurl({QStringLiteral("-T"), media, base + dir + QStringLiteral("c.mp4")});
        if (oursBig < 0 || theirsBig < 0)
            return 1;
        oursMedia.add(oursBig);
        curlMedia.add(theirsBig);
        // Only the media files are removed after each round; the web trees stay.
        QFile::remove(remote.filePath(dir + QStringLiteral("o.mp4")));
        QFile::remove(remote.filePath(dir + QStringLiteral("c.mp4")));
        out << "round " << round + 1 << ": files " << ours << " ms (curl " << theirs << " ms), media " << oursBig
            << " ms (curl " << theirsBig << " ms)" << Qt::endl;
    }

    const qint64 total = webBytes + mediaBytes;
    const double files = mbPerSecond(webBytes, oursFiles.bestMs), filesCurl = mbPerSecond(webBytes, curlFiles.bestMs);
    const double big = mbPerSecond(mediaBytes, oursMedia.bestMs), bigCurl = mbPerSecond(mediaBytes, curlMedia.bestMs);
    // The overall figure divides all bytes by the sum of the best files time and the best media
    // time of each side.
    const double all = mbPerSecond(total, oursFiles.bestMs + oursMedia.bestMs);
    const double allCurl = mbPerSecond(total, curlFiles.bestMs + curlMedia.bestMs);
    out.setRealNumberNotation(QTextStream::FixedNotation);
    out.setRealNumberPrecision(2);
    out << "200 files, " << webBytes / 1024 << " kB: " << files << " MB/s, curl " << filesCurl << " MB/s, ratio "
        << files / filesCurl << Qt::endl;
    out << "media, " << mediaBytes / 1048576 << " MB: " << big << " MB/s, curl " << bigCurl << " MB/s, ratio "
        << big / bigCurl << " (" << events << " progress events)" << Qt::endl;
    out << "publication: " << all << " MB/s, curl " << allCurl << " MB/s, ratio " << all / allCurl
        << (all >= 0.8 * allCurl ? "  (target 0.8: met)" : "  (target 0.8: MISSED)") << Qt::endl;
    // A missed target exits with 2, a failed setup or upload with 1.
    return all >= 0.8 * allCurl ? 0 : 2;
}
