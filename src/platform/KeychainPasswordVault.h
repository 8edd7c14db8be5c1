#pragma once

#include "projectfile/PasswordVault.h"

namespace kalvio {

// The desktop keyring (Secret Service or KWallet) through QtKeychain. Each call waits for the
// keyring's answer while events keep running, at most `timeoutMs`.
class KeychainPasswordVault : public PasswordVault {
public:
    explicit KeychainPasswordVault(QString service = QStringLiteral("Kalvio"), int timeoutMs = 10000);

    Status store(const QString& key, const QString& password, QString* error) override;
    Status lookup(const QString& key, QString& password, QString* error) override;

private:
    QString m_service;
    int m_timeoutMs;
};

} // namespace kalvio
