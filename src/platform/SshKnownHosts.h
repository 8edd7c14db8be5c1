#pragma once

#include <QByteArray>
#include <QString>

namespace kalvio {

// The SSH host key as ssh shows it: "SHA256:" + the base64 of the SHA-256 of the key blob,
// without the "=" padding.
QString sshFingerprint(const QByteArray& keyBlob);

// The key type a blob names first ("ssh-ed25519"); "" when the blob is malformed.
QString sshKeyType(const QByteArray& keyBlob);

// How known_hosts names a server: the host alone on port 22, "[host]:port" elsewhere.
QString sshKnownHostsName(const QString& host, int port);

// The user's known hosts file: ~/.ssh/known_hosts.
QString sshDefaultKnownHostsFile();

// Adds "name type base64" to the known hosts file, creating it (and ~/.ssh, private to the user)
// when missing. The whole file is replaced at once, so a failure leaves it as it was. False with
// the reason in `error` when it could not be written.
bool sshAddKnownHost(const QString& file, const QString& name, const QByteArray& keyBlob, QString* error);

} // namespace kalvio
