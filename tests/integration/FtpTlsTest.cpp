// cFTP with TLS against a real pyftpdlib server that offers it, the control connection recorded
// on its way to the server.
#include "platform/CurlFtp.h"
#include "publish/PrompterRelay.h"
#include "support/FtpServer.h"
#include "support/ScriptedPrompter.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::test;

namespace {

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

class FtpTlsTest : public ::testing::Test {
protected:
    QTemporaryDir root, local;

    std::unique_ptr<FtpServer> start(bool tls)
    {
        FtpServerOptions options;
        options.userRoot = root.path();
        options.tls = tls;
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
        ftp.SetModePassive();
        ftp.SetTransferBinary();
        return ftp.OpenConnection(server.host(), server.options().user, server.options().password,
                                  QString::number(server.tapPort()));
    }
    static qsizetype at(const QString& log, const char* command) { return log.indexOf(QString::fromUtf8(command)); }
};

TEST_F(FtpTlsTest, WithoutTlsThePasswordWouldTravelInClear)
{
    // Shows that the recording sees what the client sends: a plain server gets the password as is.
    auto server = start(false);
    cFTP ftp;
    ASSERT_TRUE(open(ftp, *server)) << ftp.GetLastErrorMessage().toStdString();
    ftp.CloseConnection();
    EXPECT_TRUE(server->tapped().contains("PASS " + server->options().password.toUtf8()));
}

TEST_F(FtpTlsTest, TrustedCertificateCarriesLoginAndFilesUnderTls)
{
    auto server = start(true);
    ScriptedPrompter prompter;
    prompter.answers = {PromptAnswer::Yes};
    PrompterCertificateTrust trust(prompter);
    cFTP ftp;
    ftp.setCertificateTrust(&trust);
    ASSERT_TRUE(open(ftp, *server)) << ftp.GetLastErrorMessage().toStdString();

    // The author saw the self-made certificate's fingerprint before trusting it.
    ASSERT_EQ(prompter.messages.size(), 1);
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
    ASSERT_TRUE(open(ftp, *server)) << ftp.GetLastErrorMessage().toStdString();
    ftp.CloseConnection();
    EXPECT_EQ(prompter.messages.size(), 1);

    const QByteArray wire = server->tapped();
    EXPECT_TRUE(wire.startsWith("AUTH TLS\r\n")) << wire.left(40).toStdString();
    EXPECT_FALSE(wire.contains(server->options().password.toUtf8())) << "password in clear on the wire";
    EXPECT_FALSE(wire.contains("PASS")) << "login in clear on the wire";
    const QString log = server->logText();
    EXPECT_LT(at(log, "<- AUTH TLS"), at(log, "<- USER"));
    EXPECT_GE(at(log, "<- PROT P"), 0) << "data connections protected too";
    EXPECT_GE(at(log, "<- STOR"), 0);
}

TEST_F(FtpTlsTest, RefusedCertificateEndsBeforeTheLogin)
{
    auto server = start(true);
    RecordingTrust trust(false);
    cFTP ftp;
    ftp.setCertificateTrust(&trust);
    EXPECT_FALSE(open(ftp, *server));
    ASSERT_EQ(trust.asked.size(), 1);
    EXPECT_EQ(trust.asked.first().fingerprint, server->fingerprint());
    EXPECT_EQ(trust.asked.first().server, server->host());
    EXPECT_FALSE(trust.asked.first().reason.isEmpty());
    EXPECT_TRUE(ftp.GetLastErrorMessage().startsWith(QStringLiteral("InternetConnect error code: 60 Message: ")))
        << ftp.GetLastErrorMessage().toStdString();

    // Without anyone to ask, the certificate is refused the same way.
    cFTP unattended;
    EXPECT_FALSE(open(unattended, *server));
    EXPECT_EQ(unattended.lastError().code, 60);

    EXPECT_FALSE(server->tapped().contains(server->options().password.toUtf8()));
    EXPECT_LT(at(server->logText(), "<- USER"), 0) << "no login attempt without trust";
}

} // namespace
