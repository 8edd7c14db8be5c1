// cFTP against a real pyftpdlib server on the loopback.
#include "platform/CurlFtp.h"
#include "support/FtpServer.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::test;

namespace {

// Fills size bytes with letters cycling through the 23 from 'a' to 'w': byte 0 is 'a', byte 22 is
// 'w', byte 23 is 'a' again. The data is letters only, with no line breaks, so a text-mode
// transfer carries it unchanged, and the same size always gives the same bytes to compare against.
QByteArray bytes(qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = static_cast<char>('a' + i % 23);
    return data;
}

// Creates the parent folder first; returns false when the file cannot be opened or when fewer
// bytes were written than given.
bool writeFile(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A file that cannot be read gives "<missing>", which differs from every content used here, even
// from the empty file of the zero-size case.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

using Events = std::vector<std::pair<qint64, qint64>>;

// serverRoot is the folder the server serves and local is the client's side; remote() maps a name
// to the server's copy on disk, so tests check results without going through the client.
class FtpSessionTest : public ::testing::Test {
protected:
    QTemporaryDir serverRoot, local;
    std::unique_ptr<FtpServer> server;

    // User and anonymous logins both see serverRoot unless the options name another user root.
    void startServer(FtpServerOptions options = {})
    {
        if (options.userRoot.isEmpty())
            options.userRoot = serverRoot.path();
        options.anonymousRoot = serverRoot.path();
        server = std::make_unique<FtpServer>(options);
        QString why;
        ASSERT_TRUE(server->start(&why)) << why.toStdString();
    }
    // An empty user logs in with an empty password, which is the anonymous case; any other user
    // gets the server's password. Passive mode and binary type are set before connecting.
    bool login(cFTP& ftp, const QString& user = QStringLiteral("author"))
    {
        ftp.SetModePassive();
        ftp.SetTransferBinary();
        return ftp.OpenConnection(server->host(), user, user.isEmpty() ? QString() : server->options().password,
                                  server->portText());
    }
    QString remote(const QString& name) const { return serverRoot.filePath(name); }
};

// One row of the login table: who logs in, whether a server listens, and the expected result,
// error kind and leading error text.
struct LoginCase {
    const char* what;
    const char* user;
    const char* password; // nullptr: the right one
    bool serverUp;
    bool ok;
    FtpError::Kind kind;
    const char* errorText; // what GetLastErrorMessage starts with
};

TEST_F(FtpSessionTest, LogsInOrSaysWhyNot)
{
    startServer();
    const LoginCase cases[] = {
        {"user", "author", nullptr, true, true, FtpError::Kind::None, ""},
        {"anonymous", "", "", true, true, FtpError::Kind::None, ""},
        {"wrong password", "author", "Wrong-Horse", true, false, FtpError::Kind::ServerRefused,
         "530 Authentication failed."},
        {"no server", "author", nullptr, false, false, FtpError::Kind::Failed, "InternetConnect error code: 7 Message: "},
    };
    for (const LoginCase& c : cases) {
        SCOPED_TRACE(c.what);
        cFTP ftp;
        const QString password = c.password ? QString::fromUtf8(c.password) : server->options().password;
        int port = server->port();
        // The probe exists only inside this block, so its port has been released and nothing
        // listens there by the time OpenConnection runs.
        if (!c.serverUp) {
            QTcpServer probe; // a port nobody listens on any more
            ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
            port = probe.serverPort();
        }
        // Everything printed during the login is captured so that it can be searched for the
        // password.
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const bool ok = ftp.OpenConnection(server->host(), QString::fromUtf8(c.user), password, QString::number(port));
        const std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(ftp.isConnected(), c.ok);
        EXPECT_EQ(ftp.lastError().kind, c.kind);
        // A successful login leaves the error text empty. A failed one must start with the
        // expected text and contain the password neither in the message nor in anything printed.
        // These checks run only for failing cases, whose passwords are never empty, so contains
        // cannot match on an empty string.
        if (ok) {
            EXPECT_EQ(ftp.GetLastErrorMessage(), QString());
        } else {
            EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QString::fromUtf8(c.errorText)))
                << ftp.GetLastErrorMessage().toStdString();
            EXPECT_FALSE(ftp.GetLastErrorMessage().contains(password)) << "password in the error text";
            EXPECT_EQ(printed.find(password.toStdString()), std::string::npos) << "password printed";
        }
        if (ok) {
            // Right after login the current folder is the root.
            EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/"));
        }
    }
}

TEST_F(FtpSessionTest, RaisesOneEventPer255BytesAndOneAtTheEnd)
{
    startServer();
    cFTP ftp;
    ASSERT_TRUE(login(ftp));
    Events events;
    // Each event records (bytes so far, total).
    ftp.setProgressHandler([&](qint64 current, qint64 total) { events.emplace_back(current, total); });
    // One event per full 255 bytes, plus one at the end, and a step that lands exactly on the end
    // counts as that last event: 510 gives 255 and 510; 511 gives 255, 510 and 511; 254 and 0 give
    // only the end event.
    const struct {
        qint64 size;
        Events expected;
    } cases[] = {
        {510, {{255, 510}, {510, 510}}},
        {511, {{255, 511}, {510, 511}, {511, 511}}},
        {0, {{0, 0}}},
        {254, {{254, 254}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        const QString name = QStringLiteral("f%1.bin").arg(c.size);
        ASSERT_TRUE(writeFile(local.filePath(name), bytes(c.size)));
        QString sLocal = local.filePath(name), sRemote = name;
        events.clear();
        ASSERT_TRUE(ftp.FTPUploadFile(sLocal, sRemote)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(events, c.expected);
        // The server's copy on disk matches the uploaded content byte for byte.
        EXPECT_EQ(readFile(remote(name)), bytes(c.size));

        // The same events on the way back; the downloaded copy is the file.
        QString back = local.filePath(name + QStringLiteral(".back")), again = name;
        // The download goes to a separate .back file, so the comparison below reads what actually
        // came back.
        events.clear();
        ASSERT_TRUE(ftp.FTPDownloadFile(back, again)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(events, c.expected);
        EXPECT_EQ(readFile(back), bytes(c.size));
    }

    // A big file: every step once, in order, and the last one at the end.
    const qint64 big = 3 * 1024 * 1024 + 7;
    // The file is 3145735 bytes. That is 3145735 / 255 = 12336 full steps, the last at 3145680,
    // plus the end event for the remaining 55 bytes: 12337 events in all. The count formula holds
    // because big is not a multiple of 255; for 510 it would count one too many.
    ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("big.bin")), bytes(big)));
    QString sLocal = local.filePath(QStringLiteral("big.bin")), sRemote = QStringLiteral("big.bin");
    events.clear();
    ASSERT_TRUE(ftp.FTPUploadFile(sLocal, sRemote));
    ASSERT_EQ(events.size(), static_cast<size_t>(big / 255 + 1));
    // Every event but the last is step i+1 of 255 bytes, and the total is always the full size.
    for (size_t i = 0; i + 1 < events.size(); ++i)
        ASSERT_EQ(events[i], std::make_pair(static_cast<qint64>(i + 1) * 255, big)) << i;
    EXPECT_EQ(events.back(), std::make_pair(big, big));
    EXPECT_EQ(QFileInfo(remote(QStringLiteral("big.bin"))).size(), big);
}

TEST_F(FtpSessionTest, FolderAndFileOperationsKeepTheCurrentFolder)
{
    FtpServerOptions options;
    // The server log is needed to count sessions at the end.
    options.log = true;
    startServer(options);
    ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("page.htm")), "<html/>"));
    ASSERT_TRUE(writeFile(remote(QStringLiteral("docs/my file.txt")), bytes(1234)));
    cFTP ftp;
    ASSERT_TRUE(login(ftp));

    EXPECT_TRUE(ftp.CreateFTPDirectory(QStringLiteral("web")));
    // A second create of the same folder fails, and the error text is the server's 550 reply.
    EXPECT_FALSE(ftp.CreateFTPDirectory(QStringLiteral("web"))) << "exists already";
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("550 "))) << ftp.GetLastErrorMessage().toStdString();
    // Relative names are entered from the current folder, giving /web and then /web/images.
    EXPECT_TRUE(ftp.SetFTPDirectory(QStringLiteral("web")));
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/web"));
    EXPECT_TRUE(ftp.CreateFTPDirectory(QStringLiteral("images")));
    EXPECT_TRUE(ftp.SetFTPDirectory(QStringLiteral("images")));
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/web/images"));

    // A folder that cannot be entered leaves the current one as it was, with the server's words.
    EXPECT_FALSE(ftp.SetFTPDirectory(QStringLiteral("/nowhere")));
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/web/images"));
    EXPECT_EQ(ftp.GetLastErrorMessage(), QStringLiteral("550 No such file or directory."));
    // internetErrorText puts the given operation name and "Extd Err: " in front of the server's
    // reply.
    EXPECT_EQ(internetErrorText(ftp.lastError(), QStringLiteral("rcd")),
              QStringLiteral("rcd Extd Err: 550 No such file or directory."));

    // Names are trimmed of spaces and land in the current folder.
    QString sLocal = QStringLiteral("  ") + local.filePath(QStringLiteral("page.htm")) + QStringLiteral(" ");
    QString sRemote = QStringLiteral(" page.htm  ");
    // FTPUploadFile takes both names by reference and writes the trimmed names back into them.
    EXPECT_TRUE(ftp.FTPUploadFile(sLocal, sRemote));
    EXPECT_EQ(sRemote, QStringLiteral("page.htm"));
    EXPECT_EQ(sLocal, local.filePath(QStringLiteral("page.htm")));
    EXPECT_EQ(readFile(remote(QStringLiteral("web/images/page.htm"))), QByteArray("<html/>"));

    // The rename moves page.htm away, so a second rename from that name fails.
    EXPECT_TRUE(ftp.RenameFTPFile(QStringLiteral("page.htm"), QStringLiteral("start.htm")));
    EXPECT_FALSE(ftp.RenameFTPFile(QStringLiteral("page.htm"), QStringLiteral("other.htm")));
    // Seven bytes, the length of "<html/>".
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("start.htm")), 7);
    EXPECT_TRUE(ftp.DeleteFTPFile(QStringLiteral("start.htm")));
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("web/images/start.htm"))));
    // ".." goes back up to /web, where the images folder, now emptied, is removed.
    EXPECT_TRUE(ftp.SetFTPDirectory(QStringLiteral("..")));
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/web"));
    EXPECT_TRUE(ftp.RemoveFTPDirectory(QStringLiteral("images")));
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("web/images"))));

    // Sizes: spaces match any one character; -1 when nothing matches, -2 when the folder cannot
    // be listed.
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("/docs/my file.txt")), 1234);
    // A ? in place of the space still finds the file.
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("/docs/my?file.txt")), 1234);
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("/docs/other.txt")), -1);
    EXPECT_EQ(ftp.GetFTPFileSize(QStringLiteral("/nowhere/other.txt")), -2);
    // An empty folder name goes back to the root.
    EXPECT_TRUE(ftp.SetFTPDirectory(QString()));
    EXPECT_EQ(ftp.GetFTPDirectory(), QStringLiteral("/"));

    // A name with a line break would smuggle a second command to the server.
    EXPECT_FALSE(ftp.CreateFTPDirectory(QStringLiteral("x\r\nDELE docs/my file.txt")));
    // The request is refused, and the file it names is still on the server.
    EXPECT_TRUE(QFile::exists(remote(QStringLiteral("docs/my file.txt"))));

    // All of it, refusals included, over the one login.
    ftp.CloseConnection();
    // The server log records a single session opened, so no call reconnected.
    EXPECT_EQ(server->logText().count(QStringLiteral("FTP session opened")), 1) << server->logText().toStdString();
}

TEST_F(FtpSessionTest, TransfersInEitherModeAndType)
{
    FtpServerOptions options;
    options.log = true;
    startServer(options);
    // 100000 bytes of letters only, so the text-mode case also compares equal.
    const QByteArray content = bytes(100000);
    ASSERT_TRUE(writeFile(local.filePath(QStringLiteral("in.bin")), content));
    const struct {
        const char* what;
        bool passive, binary;
        const char* dataCommand; // how the data connection was made
        const char* type;
    } cases[] = {
        {"passive binary", true, true, "<- EPSV", "<- TYPE I"},
        {"active binary", false, true, "<- EPRT", "<- TYPE I"},
        {"a new session: active, text", false, false, "<- EPRT", "<- TYPE A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh cFTP for each case. The third sets neither option, so active mode and TYPE A are
        // what a new session uses.
        cFTP ftp;
        if (c.passive)
            ftp.SetModePassive();
        if (c.binary)
            ftp.SetTransferBinary();
        // Only the part of the log written from this session on is searched.
        const qsizetype logStart = server->logText().size();
        ASSERT_TRUE(ftp.OpenConnection(server->host(), QStringLiteral("author"), server->options().password,
                                       server->portText()));
        EXPECT_TRUE(ftp.SimpleFTPPutFile(local.filePath(QStringLiteral("in.bin")), QStringLiteral("out.bin")))
            << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(readFile(remote(QStringLiteral("out.bin"))), content);
        EXPECT_TRUE(ftp.SimpleFTPGetFile(local.filePath(QStringLiteral("back.bin")), QStringLiteral("out.bin")));
        EXPECT_EQ(readFile(local.filePath(QStringLiteral("back.bin"))), content);
        const QString log = server->logText().mid(logStart);
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.dataCommand))) << log.toStdString();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.type))) << log.toStdString();
    }
}

TEST_F(FtpSessionTest, FailedDownloadLeavesTheLocalFileAlone)
{
    startServer();
    cFTP ftp;
    ASSERT_TRUE(login(ftp));
    const QString target = local.filePath(QStringLiteral("keep.txt"));
    // The local file already holds content before the download is tried.
    ASSERT_TRUE(writeFile(target, "mine"));
    QString sLocal = target, sRemote = QStringLiteral("missing.txt");
    // Both download calls fail on the missing remote file, and neither one touches the existing
    // local file.
    EXPECT_FALSE(ftp.FTPDownloadFile(sLocal, sRemote));
    EXPECT_FALSE(ftp.SimpleFTPGetFile(target, QStringLiteral("missing.txt")));
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("550 "))) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(readFile(target), QByteArray("mine"));
}

TEST_F(FtpSessionTest, ListsFoldersWithTypesByMlsdOrList)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("docs/2004")));
    ASSERT_TRUE(QDir(root.path()).mkpath(QStringLiteral("www")));
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("readme.txt")), bytes(42)));
    // Spaces and a semicolon in a name; MLSD separates its facts with semicolons, so the name has
    // to come back whole.
    ASSERT_TRUE(writeFile(root.filePath(QStringLiteral("a file; with spaces.txt")), bytes(7)));
    for (bool mlsd : {true, false}) {
        SCOPED_TRACE(mlsd ? "MLSD" : "LIST");
        FtpServerOptions options;
        options.userRoot = root.path();
        options.mlsd = mlsd;
        options.log = true;
        // Each listing style gets its own server, serving root instead of serverRoot.
        FtpServer s(options);
        ASSERT_TRUE(s.start());
        cFTP ftp;
        ftp.SetModePassive();
        ASSERT_TRUE(ftp.OpenConnection(s.host(), QStringLiteral("author"), s.options().password, s.portText()));
        QList<FtpEntry> entries;
        ASSERT_TRUE(ftp.listFolder(QString(), entries)) << ftp.GetLastErrorMessage().toStdString();
        // Sorted by name so the result does not depend on the order the server sends.
        std::sort(entries.begin(), entries.end(), [](const FtpEntry& a, const FtpEntry& b) { return a.name < b.name; });
        // Folders are listed with size 0, and docs/2004 appears only as docs at the top level.
        const QList<FtpEntry> expected{{QStringLiteral("a file; with spaces.txt"), FtpEntry::Type::File, 7},
                                       {QStringLiteral("docs"), FtpEntry::Type::Folder, 0},
                                       {QStringLiteral("readme.txt"), FtpEntry::Type::File, 42},
                                       {QStringLiteral("www"), FtpEntry::Type::Folder, 0}};
        EXPECT_EQ(entries, expected);
        ASSERT_TRUE(ftp.listFolder(QStringLiteral("docs"), entries));
        EXPECT_EQ(entries, (QList<FtpEntry>{{QStringLiteral("2004"), FtpEntry::Type::Folder, 0}}));
        // A folder that does not exist makes listFolder return false.
        EXPECT_FALSE(ftp.listFolder(QStringLiteral("nowhere"), entries));
        // The client used MLSD exactly when the server offered it, and LIST otherwise.
        EXPECT_EQ(s.logText().contains(QStringLiteral("<- MLSD")), mlsd);
    }
}

TEST_F(FtpSessionTest, ASilentServerTimesOut)
{
    QTcpServer silent; // accepts connections (in the kernel) and never greets
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Connect, response and stall limits of one second each, so the silent server fails quickly.
    cFTP ftp({.connectMs = 1000, .responseMs = 1000, .stallMs = 1000});
    EXPECT_FALSE(ftp.OpenConnection(QStringLiteral("127.0.0.1"), QStringLiteral("author"), QStringLiteral("pw"),
                                    QString::number(silent.serverPort())));
    // The failure is reported as a timeout, and the message is the timed-out text whatever
    // operation name is passed in.
    EXPECT_EQ(ftp.lastError().kind, FtpError::Kind::TimedOut) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(internetErrorText(ftp.lastError(), QStringLiteral("InternetConnect")),
              QStringLiteral("The request has timed out."));
}

TEST_F(FtpSessionTest, RefusesSitesAndPortsThatAreNoHostOrPort)
{
    // An empty host, a host with a path, a host with a user and password, a port that is not a
    // number, and a port above 65535.
    const struct {
        const char* server;
        const char* port;
    } cases[] = {{"", "21"}, {"evil.example/x", "21"}, {"user:pw@host", "21"}, {"127.0.0.1", "abc"}, {"127.0.0.1", "70000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.server) + " / " + c.port);
        cFTP ftp;
        // Each one fails with the same code-3 text; no server listens in any of these cases.
        EXPECT_FALSE(ftp.OpenConnection(QString::fromUtf8(c.server), QString(), QString(), QString::fromUtf8(c.port)));
        EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("InternetConnect error code: 3 Message: ")))
            << ftp.GetLastErrorMessage().toStdString();
    }
}

} // namespace
