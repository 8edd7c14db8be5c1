// How a site's boxes reach the session: protocol, port and which secret goes where.
#include "FakeFtpSession.h"
#include "model/PublishPanelState.h"
#include "publish/RemoteLogin.h"

#include <gtest/gtest.h>

using namespace kalvio;
using namespace kalvio::test;

namespace {

// Keeps what the session was told before and at the login.
class RecordingSession : public FakeFtpSession {
public:
    using FakeFtpSession::FakeFtpSession;
    // Stores the four arguments in the order server, user, password, port, so each case's `opened`
    // list compares them in one go; it returns true as if the connection worked, so every case
    // expects openRemoteSession to report success.
    bool OpenConnection(const QString& server, const QString& user, const QString& password, const QString& port) override
    {
        opened = {server, user, password, port};
        return true;
    }
    // When openRemoteSession never calls these two, the defaults below stay (Ftp and an empty
    // key), which is what the plain FTP cases expect.
    void setProtocol(RemoteProtocol p) override { protocol = p; }
    void setKeyLogin(const SshKeyLogin& k) override { key = k; }

    QStringList opened;
    RemoteProtocol protocol = RemoteProtocol::Ftp;
    SshKeyLogin key;
};

TEST(RemoteLogin, ProtocolPortAndSecretsReachTheSession)
{
    const struct {
        const char* what;
        RemoteLogin login;
        RemoteProtocol protocol;
        QStringList opened; // server, user, password, port
        QString keyFile, passphrase;
    } cases[] = {
        {"FTP as before", {QStringLiteral("FTP"), QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("21"), QString(), true},
         RemoteProtocol::Ftp, {QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("21")}, {}, {}},
        {"FTP ignores a key file", {QStringLiteral("FTP"), QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("21"), QStringLiteral("/k"), true},
         RemoteProtocol::Ftp, {QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("21")}, {}, {}},
        {"SFTP by password", {QStringLiteral("SFTP"), QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("pw"), QString(), QString(), true},
         RemoteProtocol::Sftp, {QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("pw"), QString()}, {}, {}},
        // The password box holds the key's passphrase, which the server never sees as a password.
        {"SFTP by key", {QStringLiteral("sftp"), QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("phrase"), QStringLiteral("2222"), QStringLiteral(" /k "), true},
         RemoteProtocol::Sftp, {QStringLiteral("h"), QStringLiteral("u"), QString(), QStringLiteral("2222")}, QStringLiteral("/k"), QStringLiteral("phrase")},
        {"sftp:// with FTP's port left in the box", {QStringLiteral("FTP"), QStringLiteral("sftp://h"), QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("21"), QString(), true},
         RemoteProtocol::Sftp, {QStringLiteral("sftp://h"), QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("22")}, {}, {}},
        {"sftp:// with a port of its own", {QStringLiteral("FTP"), QStringLiteral("SFTP://h"), QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("2200"), QString(), true},
         RemoteProtocol::Sftp, {QStringLiteral("SFTP://h"), QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("2200")}, {}, {}},
        {"SFTP chosen on port 21", {QStringLiteral("SFTP"), QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("21"), QString(), true},
         RemoteProtocol::Sftp, {QStringLiteral("h"), QStringLiteral("u"), QStringLiteral("pw"), QStringLiteral("21")}, {}, {}},
        {"ftp:// beats SFTP", {QStringLiteral("SFTP"), QStringLiteral("ftp://h"), QStringLiteral("u"), QStringLiteral("pw"), QString(), QStringLiteral("/k"), true},
         RemoteProtocol::Ftp, {QStringLiteral("ftp://h"), QStringLiteral("u"), QStringLiteral("pw"), QString()}, {}, {}},
    };
    // A new network and session for each case, so nothing recorded by one case can satisfy the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFtpNetwork network;
        RecordingSession session(network);
        EXPECT_TRUE(openRemoteSession(session, c.login));
        EXPECT_EQ(session.protocol, c.protocol);
        EXPECT_EQ(session.opened, c.opened);
        EXPECT_EQ(session.key.keyFile, c.keyFile);
        EXPECT_EQ(session.key.passphrase, c.passphrase);
    }
}

// Changing the web protocol changes the port only when it is the usual port of the old protocol
// (21 for FTP, 22 for SFTP) or empty: "FTP 21 -> SFTP" gives 22, but 2121 stays. Keeping the same
// protocol leaves even a usual port alone, "sftp" counts as SFTP, and an unknown target such as
// "something" leaves 2222.
TEST(RemoteLogin, ChoosingTheProtocolSwapsOnlyTheUsualPorts)
{
    const struct {
        const char* from;
        const char* port;
        const char* to;
        const char* portAfter;
    } cases[] = {
        {"FTP", "21", "SFTP", "22"}, {"SFTP", "22", "FTP", "21"}, {"FTP", "", "SFTP", "22"},
        {"FTP", "2121", "SFTP", "2121"}, {"SFTP", "22", "SFTP", "22"}, {"FTP", "22", "FTP", "22"},
        {"FTP", "21", "sftp", "22"}, {"SFTP", "2222", "something", "2222"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.port + " -> " + c.to);
        PublishPanelState panel;
        PublishPanelValues v;
        v.strWebProtocol = QString::fromUtf8(c.from);
        v.strWebPort = QString::fromUtf8(c.port);
        // The media site holds FTP's usual port, so a swap applied to the wrong site would show up
        // as 22 here.
        v.strMediaPort = QStringLiteral("21");
        panel.setValues(v);
        panel.setWebProtocol(QString::fromUtf8(c.to));
        // The stored protocol is the form publishProtocolText gives for the typed text, not the
        // text as typed.
        EXPECT_EQ(panel.values().strWebProtocol, publishProtocolText(QString::fromUtf8(c.to)));
        EXPECT_EQ(panel.values().strWebPort, QString::fromUtf8(c.portAfter));
        EXPECT_EQ(panel.values().strMediaPort, QStringLiteral("21")) << "the other site stays";
        // The web site's record must carry the same protocol text as the panel values.
        EXPECT_EQ(panel.webRecord().strProtocol, panel.values().strWebProtocol);
    }
}

} // namespace
