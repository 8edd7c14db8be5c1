#include "projectfile/PasswordVault.h"
#include "platform/KeychainPasswordVault.h"
#include "support/TempEnv.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kalvio;

// Against the real QtKeychain. The test machines run no keyring service (no Secret Service, no
// KWallet on the session bus, or no session bus at all): the vault must say so quickly, and the
// project passwords then last the session only.
TEST(KeychainPasswordVault, WithoutAKeyringServiceTheSessionKeepsThePassword)
{
    QTemporaryDir dir;
    // A session bus that certainly holds no keyring, so the answer does not depend on the desktop.
    test::ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")));
    KeychainPasswordVault vault(QStringLiteral("KalvioTest"), 5000);
    QString error;
    QString password;
    const auto stored = vault.store(QStringLiteral("ann@ftp.example.org"), QStringLiteral("pw"), &error);
    EXPECT_NE(stored, PasswordVault::Status::Ok) << error.toStdString();
    EXPECT_NE(vault.lookup(QStringLiteral("ann@ftp.example.org"), password, &error), PasswordVault::Status::Ok);
    EXPECT_EQ(password, QString());

    ProjectPasswords passwords(&vault, nullptr);
    passwords.remember(QStringLiteral("ftp.example.org"), QStringLiteral("ann"), QStringLiteral("pw"));
    EXPECT_EQ(passwords.recall(QStringLiteral("ftp.example.org"), QStringLiteral("ann")), QStringLiteral("pw"));
    EXPECT_TRUE(passwords.toldNoService()) << "status " << static_cast<int>(stored) << ": " << error.toStdString();
}
