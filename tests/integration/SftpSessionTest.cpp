// cSFTP (and CurlSession choosing it) against Debian's OpenSSH server on the loopback.
#include "platform/CurlSession.h"
#include "platform/CurlSftp.h"
#include "support/SshServer.h"
#include "support/TempEnv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <thread>

using namespace kalvio;
using namespace kalvio::test;

namespace {

// Fills `size` bytes with the repeating 23-letter cycle 'a'..'w', so content is predictable and a
// dropped or shifted block shows up when compared; byte 23 is 'a' again and byte 25 is 'c'.
QByteArray bytes(qint64 size)
{
    QByteArray data(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        data[i] = static_cast<char>('a' + i % 23);
    return data;
}

// Answers host key questions as told and keeps what it was asked.
class ScriptedHostKeyTrust : public FtpCertificateTrust {
public:
    // The stored answer is returned for every host key question; certificate questions are always
    // refused, since only SSH logins are run here.
    explicit ScriptedHostKeyTrust(HostKeyDecision answer) : answer(answer) {}
    bool trustCertificate(const FtpCertificateProblem&) override { return false; }
    HostKeyDecision trustHostKey(const SshHostKeyProblem& problem) override
    {
        // Each problem is recorded before answering, so a test can count the questions (none when
        // known_hosts already matches) and check the fingerprint, key type, host entry and changed
        // flag.
        asked.append(problem);
        return answer;
    }
    HostKeyDecision answer;
    QList<SshHostKeyProblem> asked;
};

// Each test gets its own temporary local folder and its own SSH server; known_hosts lives inside
// that temporary folder, so trust decisions never touch the real user's files.
class SftpSessionTest : public ::testing::Test {
protected:
    QTemporaryDir local;
    SshServer server;
    QString userKey;
    QString knownHosts;

    void SetUp() override
    {
        // A non-empty reason means the server cannot run on this machine, and the test is skipped
        // rather than failed.
        const QString why = SshServer::unavailableReason();
        if (!why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // The key is added before the server starts; an empty path means it could not be made.
        userKey = server.addUserKey();
        ASSERT_FALSE(userKey.isEmpty());
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        // Only the path is set here; the file does not exist until trustServer writes it or a
        // login remembers a key, which the host key test relies on when checking QFile::exists.
        knownHosts = local.filePath(QStringLiteral("ssh/known_hosts"));
    }
    void trustServer()
    {
        // Writes the server's own known_hosts line with a trailing newline, so later logins find
        // the key already trusted.
        ASSERT_TRUE(writeTextFile(knownHosts, server.knownHostsLine().toUtf8() + '\n'));
    }
    // A session of the current user with the test key, known hosts in the test's folder.
    std::unique_ptr<cSFTP> session()
    {
        auto sftp = std::make_unique<cSFTP>(CurlFtpTimeouts{5000, 5000, 5000});
        sftp->setKnownHostsFile(knownHosts);
        // An empty passphrase goes with the fixture's unprotected key; tests that need another key
        // call setKeyLogin again on the returned session.
        sftp->setKeyLogin({userKey, QString()});
        return sftp;
    }
    // Logs in as the user running the test with an empty password, so authentication has to come
    // from the key file or the agent.
    bool login(cSFTP& sftp) { return sftp.OpenConnection(server.host(), SshServer::currentUser(), {}, server.portText()); }
    // The server runs on this machine, so a name relative to its login folder maps to a local path
    // and tests check remote files by reading them directly.
    QString remote(const QString& name) const { return server.loginFolder() + QLatin1Char('/') + name; }
};

TEST_F(SftpSessionTest, FolderAndFileOperationsFromTheLoginFolder)
{
    trustServer();
    ASSERT_TRUE(writeTextFile(local.filePath(QStringLiteral("page.htm")), "<html/>"));
    // The name holds spaces and double quotes, so quoting of paths is exercised by the listing and
    // size calls below.
    ASSERT_TRUE(writeTextFile(remote(QStringLiteral("docs/my \"odd\" file.txt")), bytes(1234)));
    ASSERT_TRUE(QDir(server.loginFolder()).mkpath(QStringLiteral("www")));
    auto sftp = session();
    ASSERT_TRUE(login(*sftp)) << sftp->GetLastErrorMessage().toStdString() << server.log().toStdString();
    EXPECT_TRUE(sftp->isEncrypted());
    EXPECT_EQ(sftp->loginFolder(), server.loginFolder());
    EXPECT_EQ(sftp->GetFTPDirectory(), server.loginFolder());

    // The listing has entry types; "." and ".." are left out.
    QList<FtpEntry> entries;
    // An empty folder name lists the current folder, which right after login is the login folder.
    ASSERT_TRUE(sftp->listFolder(QString(), entries)) << sftp->GetLastErrorMessage().toStdString();
    // Sorted by name because the order the server lists entries in is not fixed.
    std::sort(entries.begin(), entries.end(), [](const FtpEntry& a, const FtpEntry& b) { return a.name < b.name; });
    // Folders report size 0; "docs" exists only as the parent made by writeTextFile above.
    EXPECT_EQ(entries, (QList<FtpEntry>{{QStringLiteral("docs"), FtpEntry::Type::Folder, 0},
                                        {QStringLiteral("www"), FtpEntry::Type::Folder, 0}}));
    ASSERT_TRUE(sftp->listFolder(QStringLiteral("docs"), entries));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].name, QStringLiteral("my \"odd\" file.txt"));
    EXPECT_EQ(entries[0].size, 1234);
    EXPECT_EQ(sftp->GetFTPFileSize(QStringLiteral("docs/my \"odd\" file.txt")), 1234);
    // A missing file gives -1 rather than failing the session.
    EXPECT_EQ(sftp->GetFTPFileSize(QStringLiteral("docs/absent.txt")), -1);

    // Relative folders start at the current one; "" goes back to the login folder.
    EXPECT_TRUE(sftp->CreateFTPDirectory(QStringLiteral("web site")));
    // Creating an existing folder fails as an ordinary error: connectionLost stays false, so the
    // session stays usable.
    EXPECT_FALSE(sftp->CreateFTPDirectory(QStringLiteral("web site"))) << "exists already";
    EXPECT_FALSE(sftp->lastError().connectionLost);
    EXPECT_TRUE(sftp->SetFTPDirectory(QStringLiteral("web site")));
    EXPECT_EQ(sftp->GetFTPDirectory(), server.loginFolder() + QStringLiteral("/web site"));
    // A failed change leaves the current folder where it was, as the next check shows.
    EXPECT_FALSE(sftp->SetFTPDirectory(QStringLiteral("nowhere")));
    EXPECT_EQ(sftp->GetFTPDirectory(), server.loginFolder() + QStringLiteral("/web site"));
    EXPECT_TRUE(sftp->GetLastErrorMessage().startsWith(QStringLiteral("FtpSetCurrentDirectory error code: ")))
        << sftp->GetLastErrorMessage().toStdString();

    // The remote name has a leading and a trailing space, yet the file is read back as "web
    // site/page.htm": the relative name lands in the current folder with the spaces gone.
    QString sLocal = local.filePath(QStringLiteral("page.htm")), sRemote = QStringLiteral(" page.htm ");
    EXPECT_TRUE(sftp->FTPUploadFile(sLocal, sRemote)) << sftp->GetLastErrorMessage().toStdString();
    EXPECT_EQ(readFile(remote(QStringLiteral("web site/page.htm"))), QByteArray("<html/>"));
    EXPECT_TRUE(sftp->RenameFTPFile(QStringLiteral("page.htm"), QStringLiteral("start.htm")));
    // Fails because page.htm no longer exists after the rename just before.
    EXPECT_FALSE(sftp->RenameFTPFile(QStringLiteral("page.htm"), QStringLiteral("other.htm")));
    QString back = local.filePath(QStringLiteral("back.htm")), name = QStringLiteral("start.htm");
    EXPECT_TRUE(sftp->FTPDownloadFile(back, name));
    EXPECT_EQ(readFile(back), QByteArray("<html/>"));
    EXPECT_TRUE(sftp->DeleteFTPFile(QStringLiteral("start.htm")));
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("web site/start.htm"))));

    EXPECT_TRUE(sftp->SetFTPDirectory(QString()));
    EXPECT_EQ(sftp->GetFTPDirectory(), server.loginFolder());
    // Runs from the login folder again, after "" went back to it.
    EXPECT_TRUE(sftp->RemoveFTPDirectory(QStringLiteral("web site")));
    EXPECT_FALSE(QFileInfo::exists(remote(QStringLiteral("web site"))));
    // A name with a line break never reaches the server as two commands.
    EXPECT_FALSE(sftp->CreateFTPDirectory(QStringLiteral("a\nrm x")));
    // The refused name does not drop the connection.
    EXPECT_TRUE(sftp->isConnected());
}

TEST_F(SftpSessionTest, RaisesOneEventPer255BytesAndOneAtTheEnd)
{
    trustServer();
    auto sftp = session();
    ASSERT_TRUE(login(*sftp));
    std::vector<std::pair<qint64, qint64>> events;
    sftp->setProgressHandler([&](qint64 current, qint64 total) { events.emplace_back(current, total); });
    // 0 checks the single event of an empty file, 511 is two full blocks of 255 plus one byte, and
    // 3 MiB + 7 gives many events with a partial last block.
    const qint64 sizes[] = {0, 511, 3 * 1024 * 1024 + 7};
    for (const qint64 size : sizes) {
        SCOPED_TRACE(size);
        const QString file = QStringLiteral("f%1.bin").arg(size);
        ASSERT_TRUE(writeTextFile(local.filePath(file), bytes(size)));
        QString sLocal = local.filePath(file), sRemote = file;
        events.clear();
        ASSERT_TRUE(sftp->FTPUploadFile(sLocal, sRemote)) << sftp->GetLastErrorMessage().toStdString();
        EXPECT_EQ(readFile(remote(file)), bytes(size));
        // Expected count is size / 255 rounded up, with an empty file still giving one event; 511
        // gives 2 + 1 = 3 events: 255, 510, 511.
        ASSERT_EQ(events.size(), static_cast<size_t>(size == 0 ? 1 : size / 255 + (size % 255 ? 1 : 0)));
        // Every event but the last reports a multiple of 255 together with the full size as total.
        for (size_t i = 0; i + 1 < events.size(); ++i)
            ASSERT_EQ(events[i], std::make_pair(static_cast<qint64>(i + 1) * 255, size)) << i;
        // The last event reports the full size as both current and total, (0, 0) for the empty
        // file.
        EXPECT_EQ(events.back(), std::make_pair(size, size));
    }
}

TEST_F(SftpSessionTest, UnknownHostIsAskedAndRememberedChangedKeyIsRefused)
{
    // Refused: nothing is written, the reason names the fingerprint as ssh shows it.
    {
        // No known_hosts file exists yet, so the server's key is unknown and the trust object is
        // asked exactly once.
        ScriptedHostKeyTrust refuse(HostKeyDecision::Refuse);
        auto sftp = session();
        sftp->setCertificateTrust(&refuse);
        EXPECT_FALSE(login(*sftp));
        ASSERT_EQ(refuse.asked.size(), 1);
        EXPECT_EQ(refuse.asked[0].fingerprint, server.fingerprint());
        EXPECT_EQ(refuse.asked[0].keyType, QStringLiteral("ssh-ed25519"));
        // The host entry has the bracketed "[address]:port" form, as for a server on a port other
        // than the default.
        EXPECT_EQ(refuse.asked[0].hostEntry, QStringLiteral("[127.0.0.1]:") + server.portText());
        EXPECT_FALSE(refuse.asked[0].changed);
        EXPECT_TRUE(sftp->GetLastErrorMessage().contains(server.fingerprint())) << sftp->GetLastErrorMessage().toStdString();
        // A refusal writes nothing, so known_hosts still does not exist.
        EXPECT_FALSE(QFile::exists(knownHosts));
    }
    // No one to ask refuses as well.
    {
        // No trust object is set, and the login fails as with a refusal.
        auto sftp = session();
        EXPECT_FALSE(login(*sftp));
        EXPECT_FALSE(QFile::exists(knownHosts));
    }
    // Yes: the key goes into known_hosts (beside what it held), and the next login asks nothing.
    const QByteArray other = readFile(userKey + QStringLiteral(".pub")).split(' ').mid(0, 2).join(' ');
    ASSERT_TRUE(writeTextFile(knownHosts, "otherhost " + other)); // no line end: the addition starts its own
    {
        ScriptedHostKeyTrust yes(HostKeyDecision::Remember);
        auto sftp = session();
        sftp->setCertificateTrust(&yes);
        ASSERT_TRUE(login(*sftp)) << sftp->GetLastErrorMessage().toStdString();
        EXPECT_EQ(yes.asked.size(), 1);
        // Trimmed before splitting so the trailing newline does not add an empty third line.
        const QList<QByteArray> lines = readFile(knownHosts).trimmed().split('\n');
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith("otherhost "));
        EXPECT_EQ(QString::fromUtf8(lines[1]), server.knownHostsLine());
    }
    {
        // A Refuse answer would fail the login if asked, so success with no questions shows the
        // remembered key was used.
        ScriptedHostKeyTrust never(HostKeyDecision::Refuse);
        auto sftp = session();
        sftp->setCertificateTrust(&never);
        EXPECT_TRUE(login(*sftp)) << sftp->GetLastErrorMessage().toStdString();
        EXPECT_TRUE(never.asked.isEmpty());
    }
    // A new key for the same server: refused with a warning, nothing uploaded, the file unchanged.
    const QByteArray before = readFile(knownHosts);
    QString error;
    // The server now presents a different key at the same address and port.
    ASSERT_TRUE(server.replaceHostKey(&error)) << error.toStdString();
    ASSERT_TRUE(writeTextFile(local.filePath(QStringLiteral("a.txt")), "a"));
    ScriptedHostKeyTrust remember(HostKeyDecision::Remember);
    auto sftp = session();
    sftp->setCertificateTrust(&remember);
    // Even a Remember answer does not let a changed key in.
    EXPECT_FALSE(login(*sftp));
    EXPECT_FALSE(sftp->isConnected());
    const QString message = sftp->GetLastErrorMessage();
    EXPECT_TRUE(message.contains(QStringLiteral("WARNING: the host key of 127.0.0.1 has changed!"))) << message.toStdString();
    EXPECT_TRUE(message.contains(server.fingerprint())) << message.toStdString();
    QString sLocal = local.filePath(QStringLiteral("a.txt")), sRemote = QStringLiteral("a.txt");
    // With the login refused, the upload fails and no remote file appears.
    EXPECT_FALSE(sftp->FTPUploadFile(sLocal, sRemote));
    EXPECT_FALSE(QFile::exists(remote(QStringLiteral("a.txt"))));
    EXPECT_EQ(readFile(knownHosts), before);
}

TEST_F(SftpSessionTest, KeyFileWithPassphraseAndWrongPassphrase)
{
    trustServer();
    const QString passphrase = QStringLiteral("Key-Phrase-71");
    // A second key protected by a passphrase; setKeyLogin below puts it in place of the fixture's
    // key.
    const QString keyFile = server.addUserKey(passphrase);
    ASSERT_FALSE(keyFile.isEmpty());
    const struct {
        const char* what;
        QString passphrase;
        bool ok;
    } cases[] = {
        {"right passphrase", passphrase, true},
        {"wrong passphrase", QStringLiteral("Not-It"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto sftp = session();
        sftp->setKeyLogin({keyFile, c.passphrase});
        // stderr is captured during login so the test can check that the passphrase is never
        // printed.
        testing::internal::CaptureStderr();
        const bool ok = login(*sftp);
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.ok) << sftp->GetLastErrorMessage().toStdString();
        // Both cases look for the right passphrase, so even a failed attempt with another
        // passphrase must not show it in the message or on stderr.
        EXPECT_FALSE(sftp->GetLastErrorMessage().contains(passphrase));
        EXPECT_EQ(printed.find(passphrase.toStdString()), std::string::npos);
        if (!c.ok) {
            // A wrong passphrase is reported as a connection failure with this prefix.
            EXPECT_TRUE(sftp->GetLastErrorMessage().startsWith(QStringLiteral("InternetConnect error code: ")))
                << sftp->GetLastErrorMessage().toStdString();
        }
    }
}

TEST_F(SftpSessionTest, TheUsersAgentLogsInWithoutPasswordOrKeyFile)
{
    trustServer();
    // A third key, used only through the agent: the sessions below set no key file, so the agent
    // is their only way in.
    const QString agentKey = server.addUserKey();
    const QString socket = local.filePath(QStringLiteral("agent.sock"));
    QProcess agent;
    // -D keeps the agent in the foreground, so this QProcess owns it and kill ends it; -a puts its
    // socket in the test folder.
    agent.start(QStringLiteral("/usr/bin/ssh-agent"), {QStringLiteral("-D"), QStringLiteral("-a"), socket});
    ASSERT_TRUE(agent.waitForStarted(10000));
    // Polls up to 100 × 50 ms = 5 s for the socket to appear, since the process can start before
    // the agent listens.
    for (int i = 0; i < 100 && !QFile::exists(socket); ++i)
        QThread::msleep(50);
    QProcess add;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SSH_AUTH_SOCK"), socket);
    add.setProcessEnvironment(env);
    // ssh-add finds the agent only through SSH_AUTH_SOCK in its own environment.
    add.start(QStringLiteral("/usr/bin/ssh-add"), {agentKey});
    ASSERT_TRUE(add.waitForFinished(10000));
    ASSERT_EQ(add.exitCode(), 0) << add.readAllStandardError().toStdString();

    {
        // The agent's socket is in SSH_AUTH_SOCK for this block and no key login is set, so the
        // login succeeds through the agent.
        ScopedEnv withAgent("SSH_AUTH_SOCK", socket);
        cSFTP sftp(CurlFtpTimeouts{5000, 5000, 5000});
        sftp.setKnownHostsFile(knownHosts);
        EXPECT_TRUE(login(sftp)) << sftp.GetLastErrorMessage().toStdString();
    }
    {
        // No agent, no key, no password: said before anything is sent.
        ScopedEnv withoutAgent("SSH_AUTH_SOCK", QString());
        // qunsetenv removes the variable outright instead of leaving it set to an empty value.
        qunsetenv("SSH_AUTH_SOCK");
        cSFTP sftp(CurlFtpTimeouts{5000, 5000, 5000});
        sftp.setKnownHostsFile(knownHosts);
        EXPECT_FALSE(login(sftp));
        EXPECT_TRUE(sftp.GetLastErrorMessage().contains(QStringLiteral("There is no way to log in")))
            << sftp.GetLastErrorMessage().toStdString();
    }
    // The agent was started with -D, so it keeps running until killed here.
    agent.kill();
    agent.waitForFinished(5000);
}

TEST_F(SftpSessionTest, PasswordLoginAndWrongPassword)
{
    QString why;
    // Skipped where the user for password logins cannot be set up.
    if (!SshServer::ensurePasswordUser(&why))
        GTEST_SKIP() << why.toStdString();
    trustServer();
    const struct {
        const char* what;
        QString password;
        bool ok;
    } cases[] = {
        {"right password", SshServer::password(), true},
        {"wrong password", QStringLiteral("Wrong-Pass-9"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        cSFTP sftp(CurlFtpTimeouts{5000, 5000, 5000});
        sftp.setKnownHostsFile(knownHosts);
        // The login is timed so that a wrong password has to fail within 15 s.
        QElapsedTimer clock;
        clock.start();
        testing::internal::CaptureStderr();
        // Logs in as the password user with no key set, so only the password can authenticate.
        const bool ok = sftp.OpenConnection(server.host(), SshServer::passwordUser(), c.password, server.portText());
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(ok, c.ok) << sftp.GetLastErrorMessage().toStdString() << server.log().toStdString();
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_EQ(printed.find(c.password.toStdString()), std::string::npos) << "password printed";
        EXPECT_FALSE(sftp.GetLastErrorMessage().contains(c.password));
        if (ok) {
            ASSERT_TRUE(writeTextFile(local.filePath(QStringLiteral("p.txt")), "by password"));
            QString sLocal = local.filePath(QStringLiteral("p.txt")), sRemote = QStringLiteral("p.txt");
            EXPECT_TRUE(sftp.FTPUploadFile(sLocal, sRemote)) << sftp.GetLastErrorMessage().toStdString();
            EXPECT_EQ(readFile(remote(QStringLiteral("p.txt"))), QByteArray("by password"));
        } else {
            // A wrong password is reported as CURLE_LOGIN_DENIED.
            EXPECT_EQ(sftp.lastError().code, CURLE_LOGIN_DENIED) << sftp.GetLastErrorMessage().toStdString();
        }
    }
}

TEST_F(SftpSessionTest, ServerStoppedMidUploadIsToldWithoutHanging)
{
    trustServer();
    auto sftp = session();
    ASSERT_TRUE(login(*sftp));
    // 64 MiB, so the upload is still running when the server is killed after the first MiB.
    const qint64 size = 64 * 1024 * 1024;
    ASSERT_TRUE(writeTextFile(local.filePath(QStringLiteral("big.bin")), bytes(size)));
    bool killed = false;
    // Kills the server once, on the first progress event past 1 MiB; `killed` keeps later events
    // from calling kill again.
    sftp->setProgressHandler([&](qint64 current, qint64) {
        if (!killed && current > 1024 * 1024) {
            killed = true;
            server.kill();
        }
    });
    QElapsedTimer clock;
    clock.start();
    QString sLocal = local.filePath(QStringLiteral("big.bin")), sRemote = QStringLiteral("big.bin");
    EXPECT_FALSE(sftp->FTPUploadFile(sLocal, sRemote));
    EXPECT_TRUE(killed);
    // The failure must come within 10 s of starting the upload.
    EXPECT_LT(clock.elapsed(), 10000);
    // connectionLost tells a dropped server apart from an error on a single file.
    EXPECT_TRUE(sftp->lastError().connectionLost) << sftp->GetLastErrorMessage().toStdString();
    EXPECT_TRUE(sftp->GetLastErrorMessage().startsWith(QStringLiteral("InternetWriteFile error code: ")))
        << sftp->GetLastErrorMessage().toStdString();
}

TEST_F(SftpSessionTest, CurlSessionChoosesByProtocolOrAddress)
{
    trustServer();
    const struct {
        const char* what;
        RemoteProtocol protocol;
        QString server;
        bool ok;
    } cases[] = {
        {"protocol SFTP", RemoteProtocol::Sftp, QStringLiteral("127.0.0.1"), true},
        {"sftp:// address", RemoteProtocol::Ftp, QStringLiteral("sftp://127.0.0.1/"), true},
        {"FTP to an SSH server", RemoteProtocol::Ftp, QStringLiteral("127.0.0.1"), false},
        {"ftp:// address", RemoteProtocol::Sftp, QStringLiteral("ftp://127.0.0.1"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new session per case, so nothing from one case's connection carries into the next.
        CurlSession session(CurlFtpTimeouts{3000, 3000, 3000});
        session.setKnownHostsFile(knownHosts);
        session.setKeyLogin({userKey, QString()});
        session.setProtocol(c.protocol);
        EXPECT_EQ(session.OpenConnection(c.server, SshServer::currentUser(), QString(), server.portText()), c.ok)
            << session.GetLastErrorMessage().toStdString();
        if (c.ok) {
            EXPECT_EQ(session.loginFolder(), server.loginFolder());
        }
    }
}

} // namespace
