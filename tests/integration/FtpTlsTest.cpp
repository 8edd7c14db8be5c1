// cFTP with TLS against a real pyftpdlib server that offers it, the control connection recorded
// on its way to the server.
#include "platform/CurlFtp.h"
#include "publish/PrompterRelay.h"
#include "support/FtpServer.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::test;

namespace {

// Gives every certificate question one fixed answer and keeps each problem it was asked about, so
// tests can check how often the client asked and with which fingerprint, server, subject and
// reason.
class RecordingTrust : public FtpCertificateTrust {
public:
    explicit RecordingTrust(bool answer) : m_answer(answer) {}
    bool trustCertificate(const FtpCertificateProblem& problem) override
    {
        asked.append(problem);
        return m_answer;
    }
    QList<FtpCertificateProblem> asked;

private:
    bool m_answer;
};

// A certificate authority of the test's own, made with the openssl tool, and the server
// certificates it signs.
class TestAuthority {
public:
    // Makes a self-signed authority key and certificate, ca.key and ca.pem in the folder, valid
    // for two days and marked as able to sign certificates; ok() tells whether openssl succeeded.
    explicit TestAuthority(const QString& folder) : m_folder(folder)
    {
        m_ok = openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("ca.key"), "-out",
                        certificates(), "-days", "2", "-subj", "/CN=Kalvio Test Authority", "-addext",
                        "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    }
    bool ok() const { return m_ok; }
    // The file a client trusts the authority by.
    QString certificates() const { return path("ca.pem"); }

    // A key and a server certificate naming `altName` ("DNS:other.example", "IP:127.0.0.1"), signed
    // by the authority, in one PEM file for the server; "" when openssl failed.
    QString issue(const QString& name, const QString& commonName, const QString& altName)
    {
        // Writes the extensions file, makes a key and a signing request, then has the authority
        // sign it with the next serial. The first issued certificate gets 2 and the next gets 3,
        // because m_serial starts at 1 and is raised before use.
        const QString extensions = path(name + ".ext");
        QFile ext(extensions);
        if (!ext.open(QIODevice::WriteOnly))
            return {};
        ext.write("basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\n"
                  "extendedKeyUsage=serverAuth\nsubjectAltName=" + altName.toUtf8() + "\n");
        ext.close();
        if (!openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", path(name + ".key"), "-out",
                      path(name + ".csr"), "-subj", "/CN=" + commonName})
            || !openssl({"x509", "-req", "-in", path(name + ".csr"), "-CA", certificates(), "-CAkey", path("ca.key"),
                         "-set_serial", QString::number(++m_serial), "-days", "2", "-extfile", extensions, "-out",
                         path(name + ".crt")}))
            return {};
        // The key comes first and the certificate second, joined into the single PEM file the
        // server is given.
        const QString pem = path(name + ".pem");
        QFile out(pem), key(path(name + ".key")), crt(path(name + ".crt"));
        if (!out.open(QIODevice::WriteOnly) || !key.open(QIODevice::ReadOnly) || !crt.open(QIODevice::ReadOnly))
            return {};
        out.write(key.readAll() + crt.readAll());
        return pem;
    }

private:
    QString path(const QString& name) const { return m_folder + QLatin1Char('/') + name; }
    // Output and errors are merged so that a failure report shows openssl's own words. Success
    // needs a normal exit with code 0 within 60 seconds, and a failure is recorded without
    // stopping the test.
    static bool openssl(const QStringList& args)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            ADD_FAILURE() << "openssl " << args.join(' ').toStdString() << ": " << p.readAll().toStdString();
        return ok;
    }

    QString m_folder;
    bool m_ok = false;
    int m_serial = 1;
};

class FtpTlsTest : public ::testing::Test {
protected:
    QTemporaryDir root, local;

    // tap puts the recording forwarder in front of the server, so tapped() returns the bytes the
    // client sent on the control connection, and log lets tests find commands in order. The helper
    // uses EXPECT rather than ASSERT because it returns a value.
    std::unique_ptr<FtpServer> start(bool tls, const QString& certificate = QString())
    {
        FtpServerOptions options;
        options.userRoot = root.path();
        options.tls = tls;
        options.certificate = certificate;
        options.log = true;
        options.tap = true;
        auto server = std::make_unique<FtpServer>(options);
        QString why;
        EXPECT_TRUE(server->start(&why)) << why.toStdString();
        return server;
    }
    // Logs in through the recording forwarder.
    static bool open(cFTP& ftp, const FtpServer& server)
    {
        // Connecting to tapPort rather than the server's own port sends the whole control
        // conversation through the recording.
        ftp.SetModePassive();
        ftp.SetTransferBinary();
        return ftp.OpenConnection(server.host(), server.options().user, server.options().password,
                                  QString::number(server.tapPort()));
    }
    // Returns -1 when the command is absent, so a check for < 0 means the command was never sent.
    static qsizetype at(const QString& log, const char* command) { return log.indexOf(QString::fromUtf8(command)); }
};

TEST_F(FtpTlsTest, WithoutTlsThePasswordWouldTravelInClear)
{
    // Shows that the recording sees what the client sends: a plain server gets the password as is.
    auto server = start(false);
    cFTP ftp;
    ASSERT_TRUE(open(ftp, *server)) << ftp.GetLastErrorMessage().toStdString();
    ftp.CloseConnection();
    // The baseline for the other tests: without TLS, the tap holds PASS followed by the password.
    EXPECT_TRUE(server->tapped().contains("PASS " + server->options().password.toUtf8()));
}

TEST_F(FtpTlsTest, TrustedCertificateCarriesLoginAndFilesUnderTls)
{
    auto server = start(true);
    ScriptedPrompter prompter;
    prompter.answers = {PromptAnswer::Yes};
    // The scripted prompter's single Yes is passed on as the answer to the certificate question.
    PrompterCertificateTrust trust(prompter);
    cFTP ftp;
    ftp.setCertificateTrust(&trust);
    ASSERT_TRUE(open(ftp, *server)) << ftp.GetLastErrorMessage().toStdString();

    // The author saw the self-made certificate's fingerprint before trusting it.
    ASSERT_EQ(prompter.messages.size(), 1);
    // The message shows the server's fingerprint and CN=localhost, the subject of the certificate
    // the server uses when none is given.
    EXPECT_TRUE(prompter.messages.first().contains(server->fingerprint())) << prompter.messages.first().toStdString();
    EXPECT_TRUE(prompter.messages.first().contains(QStringLiteral("CN=localhost")));

    ASSERT_TRUE(QFile(local.filePath(QStringLiteral("a.txt"))).open(QIODevice::WriteOnly));
    QString sLocal = local.filePath(QStringLiteral("a.txt")), sRemote = QStringLiteral("a.txt");
    EXPECT_TRUE(ftp.FTPUploadFile(sLocal, sRemote)) << ftp.GetLastErrorMessage().toStdString();
    QList<FtpEntry> entries;
    EXPECT_TRUE(ftp.listFolder(QString(), entries)) << ftp.GetLastErrorMessage().toStdString();
    EXPECT_EQ(entries.size(), 1);

    // Trusted for this session: a new login to the same server does not ask again.
    ftp.CloseConnection();
    // The same cFTP logs in again, and the prompt count stays at one.
    ASSERT_TRUE(open(ftp, *server)) << ftp.GetLastErrorMessage().toStdString();
    ftp.CloseConnection();
    EXPECT_EQ(prompter.messages.size(), 1);

    const QByteArray wire = server->tapped();
    // The tap begins with AUTH TLS and everything after it is encrypted, so neither PASS nor the
    // password can be found in it.
    EXPECT_TRUE(wire.startsWith("AUTH TLS\r\n")) << wire.left(40).toStdString();
    EXPECT_FALSE(wire.contains(server->options().password.toUtf8())) << "password in clear on the wire";
    EXPECT_FALSE(wire.contains("PASS")) << "login in clear on the wire";
    const QString log = server->logText();
    // In the server's own log, which holds the commands as received, AUTH TLS comes before USER,
    // and PROT P shows the data connections are protected.
    EXPECT_LT(at(log, "<- AUTH TLS"), at(log, "<- USER"));
    EXPECT_GE(at(log, "<- PROT P"), 0) << "data connections protected too";
    EXPECT_GE(at(log, "<- STOR"), 0);
}

TEST_F(FtpTlsTest, RefusedCertificateEndsBeforeTheLogin)
{
    auto server = start(true);
    // The recording trust refuses, so the login has to stop once the certificate is questioned.
    RecordingTrust trust(false);
    cFTP ftp;
    ftp.setCertificateTrust(&trust);
    EXPECT_FALSE(open(ftp, *server));
    ASSERT_EQ(trust.asked.size(), 1);
    EXPECT_EQ(trust.asked.first().fingerprint, server->fingerprint());
    EXPECT_EQ(trust.asked.first().server, server->host());
    EXPECT_FALSE(trust.asked.first().reason.isEmpty());
    // The refusal is reported with code 60 in the connect error text.
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("InternetConnect error code: 60 Message: ")))
        << ftp.GetLastErrorMessage().toStdString();

    // Without anyone to ask, the certificate is refused the same way.
    cFTP unattended;
    EXPECT_FALSE(open(unattended, *server));
    EXPECT_EQ(unattended.lastError().code, 60);

    // Neither attempt sent the password or a USER command.
    EXPECT_FALSE(server->tapped().contains(server->options().password.toUtf8()));
    EXPECT_LT(at(server->logText(), "<- USER"), 0) << "no login attempt without trust";
}

TEST_F(FtpTlsTest, RequiredEncryptionRefusesAPlainServerBeforeTheLogin)
{
    auto server = start(false);
    cFTP ftp;
    // With encryption required, a server that refuses AUTH TLS ends the connection with code 64.
    ftp.setRequireEncryption(true);
    EXPECT_FALSE(open(ftp, *server));
    EXPECT_FALSE(ftp.isConnected());
    EXPECT_EQ(ftp.lastError().code, 64);
    EXPECT_TRUE(ftp.GetLastErrorMessage().contains(QStringLiteral("does not offer encryption")))
        << ftp.GetLastErrorMessage().toStdString();
    // The client asked for TLS, was refused and said nothing more: no user name, no password.
    const QByteArray wire = server->tapped();
    EXPECT_TRUE(wire.startsWith("AUTH TLS\r\n")) << wire.toStdString();
    EXPECT_FALSE(wire.contains("USER")) << wire.toStdString();
    EXPECT_FALSE(wire.contains("PASS")) << wire.toStdString();
    EXPECT_FALSE(wire.contains(server->options().password.toUtf8()));
    EXPECT_LT(at(server->logText(), "<- USER"), 0);
    EXPECT_LT(at(server->logText(), "<- PASS"), 0);
}

TEST_F(FtpTlsTest, EachConnectionSaysWhetherItIsEncrypted)
{
    const struct {
        const char* what;
        bool tls;
        bool required;
    } cases[] = {
        {"plain server, encryption when offered", false, false},
        {"TLS server, encryption when offered", true, false},
        {"TLS server, encryption required", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto server = start(c.tls);
        RecordingTrust trust(true);
        cFTP ftp;
        ftp.setCertificateTrust(&trust);
        ftp.setRequireEncryption(c.required);
        ASSERT_TRUE(open(ftp, *server)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_EQ(ftp.isEncrypted(), c.tls);
        // The password shows up in the tap exactly when the server is plain, and closing the
        // connection resets isEncrypted.
        EXPECT_EQ(server->tapped().contains("PASS " + server->options().password.toUtf8()), !c.tls);
        ftp.CloseConnection();
        EXPECT_FALSE(ftp.isEncrypted());
    }
}

TEST_F(FtpTlsTest, ACertificateOfATrustedAuthorityForAnotherHostIsNotTakenSilently)
{
    QTemporaryDir pki;
    TestAuthority authority(pki.path());
    ASSERT_TRUE(authority.ok());
    const QString right = authority.issue(QStringLiteral("right"), QStringLiteral("127.0.0.1"), QStringLiteral("IP:127.0.0.1"));
    const QString other = authority.issue(QStringLiteral("other"), QStringLiteral("other.example"),
                                          QStringLiteral("DNS:other.example"));
    ASSERT_FALSE(right.isEmpty());
    ASSERT_FALSE(other.isEmpty());

    {
        SCOPED_TRACE("the authority's certificate for this host: trusted without a question");
        // This server lives only inside the block, and the trust would refuse if asked, so a
        // successful login shows the certificate was accepted through the authority file without
        // any question.
        auto server = start(true, right);
        RecordingTrust trust(false);
        cFTP ftp;
        ftp.setCertificateAuthorities(authority.certificates());
        ftp.setCertificateTrust(&trust);
        ftp.setRequireEncryption(true);
        EXPECT_TRUE(open(ftp, *server)) << ftp.GetLastErrorMessage().toStdString();
        EXPECT_TRUE(trust.asked.isEmpty());
        EXPECT_TRUE(ftp.isEncrypted());
    }

    // One server with the other certificate is shared by the remaining cases, so its fingerprint
    // and log cover all of them.
    auto server = start(true, other);
    {
        SCOPED_TRACE("the authority's certificate for another host, refused when asked");
        RecordingTrust trust(false);
        cFTP ftp;
        ftp.setCertificateAuthorities(authority.certificates());
        ftp.setCertificateTrust(&trust);
        EXPECT_FALSE(open(ftp, *server));
        ASSERT_EQ(trust.asked.size(), 1);
        EXPECT_EQ(trust.asked.first().fingerprint, server->fingerprint());
        EXPECT_TRUE(trust.asked.first().subject.contains(QStringLiteral("CN=other.example")));
        EXPECT_TRUE(trust.asked.first().reason.contains(QStringLiteral("127.0.0.1")))
            << trust.asked.first().reason.toStdString();
        EXPECT_EQ(ftp.lastError().code, 60);
    }
    {
        SCOPED_TRACE("nobody to ask");
        cFTP ftp;
        ftp.setCertificateAuthorities(authority.certificates());
        EXPECT_FALSE(open(ftp, *server));
        EXPECT_EQ(ftp.lastError().code, 60);
    }
    // Across both refusals, this server never received a USER command.
    EXPECT_LT(at(server->logText(), "<- USER"), 0) << "no login to a server of another name";
    {
        SCOPED_TRACE("trusted by the author: that certificate alone, for the session");
        RecordingTrust trust(true);
        cFTP ftp;
        ftp.setCertificateAuthorities(authority.certificates());
        ftp.setCertificateTrust(&trust);
        EXPECT_TRUE(open(ftp, *server)) << ftp.GetLastErrorMessage().toStdString();
        // Accepted only after a yes, with the question asked once.
        EXPECT_EQ(trust.asked.size(), 1);
    }
}

} // namespace
