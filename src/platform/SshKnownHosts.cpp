/*
 * Builds OpenSSH known_hosts entries from a raw host key blob and appends them to the file.
 * sshKeyType checks and reads the type name at the head of the blob, and sshKnownHostsName formats
 * the host and port. sshAddKnownHost joins those two with the base64 of the blob into one line. It
 * reads any existing text, appends that line, and writes everything back through QSaveFile, so the
 * file on disk changes only when commit succeeds.
 */
#include "platform/SshKnownHosts.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace kalvio {

QString sshFingerprint(const QByteArray& keyBlob)
{
    const QByteArray digest = QCryptographicHash::hash(keyBlob, QCryptographicHash::Sha256);
    // A SHA-256 digest is 32 bytes, which is 44 base64 characters with one "=" of padding;
    // dropping the padding leaves 43 characters after "SHA256:".
    return QStringLiteral("SHA256:")
        + QString::fromLatin1(digest.toBase64(QByteArray::Base64Encoding | QByteArray::OmitTrailingEquals));
}

QString sshKeyType(const QByteArray& keyBlob)
{
    // The blob starts with its type as an SSH string: a 32-bit big-endian length, then the name.
    if (keyBlob.size() < 4)
        return {};
    const auto* b = reinterpret_cast<const unsigned char*>(keyBlob.constData());
    // The four bytes are joined most significant first; for example 00 00 00 0B gives 11, the
    // length of "ssh-ed25519".
    const quint32 length = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
    // The earlier size check makes keyBlob.size() - 4 non-negative. The name must be 1 to 64 bytes
    // long and fit in what follows the length.
    if (length == 0 || length > 64 || length > quint32(keyBlob.size() - 4))
        return {};
    const QByteArray name = keyBlob.mid(4, length);
    // Only letters, digits, '-', '@' and '.' are accepted, so the type can never bring a space or
    // newline into the space-separated known_hosts line.
    for (const char c : name) {
        if (!(QChar::fromLatin1(c).isLetterOrNumber() || c == '-' || c == '@' || c == '.'))
            return {};
    }
    return QString::fromLatin1(name);
}

QString sshKnownHostsName(const QString& host, int port)
{
    if (port == 22)
        return host;
    // For host "srv" on port 2222 this gives "[srv]:2222".
    return QLatin1Char('[') + host + QStringLiteral("]:") + QString::number(port);
}

QString sshDefaultKnownHostsFile()
{
    return QDir::homePath() + QStringLiteral("/.ssh/known_hosts");
}

bool sshAddKnownHost(const QString& file, const QString& name, const QByteArray& keyBlob, QString* error)
{
    const QString type = sshKeyType(keyBlob);
    // A space or newline in the name would split the entry or start a new one, so such names are
    // refused before anything is touched.
    if (type.isEmpty() || name.isEmpty() || name.contains(QLatin1Char(' ')) || name.contains(QLatin1Char('\n'))) {
        if (error)
            *error = QStringLiteral("The server's host key is not in a form known_hosts can hold.");
        return false;
    }
    const QFileInfo info(file);
    if (!info.dir().exists()) {
        // ssh keeps its folder private to the user and refuses keys in one that is not.
        if (!QDir().mkpath(info.path())
            || !QFile::setPermissions(info.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            if (error)
                *error = QStringLiteral("Could not create the folder %1.").arg(info.path());
            return false;
        }
    }
    QByteArray text;
    if (info.exists()) {
        QFile existing(file);
        if (!existing.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Could not read %1: %2").arg(file, existing.errorString());
            return false;
        }
        text = existing.readAll();
        // When the old text lacks a final newline, one is added so the new entry starts on its own
        // line.
        if (!text.isEmpty() && !text.endsWith('\n'))
            text += '\n';
    }
    // Unlike the fingerprint, the key here keeps its "=" padding.
    text += name.toUtf8() + ' ' + type.toLatin1() + ' ' + keyBlob.toBase64() + '\n';
    QSaveFile out(file);
    // A short write counts as a failure. Returning before commit means QSaveFile discards its
    // temporary file.
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size()) {
        if (error)
            *error = QStringLiteral("Could not write %1: %2").arg(file, out.errorString());
        return false;
    }
    // Only a newly created file is limited to owner read and write; an existing file keeps its
    // permissions.
    if (!info.exists())
        out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (!out.commit()) {
        if (error)
            *error = QStringLiteral("Could not write %1: %2").arg(file, out.errorString());
        return false;
    }
    return true;
}

} // namespace kalvio
