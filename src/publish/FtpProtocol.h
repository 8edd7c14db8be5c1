#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace kalvio {

// One complete server reply: its code and its lines as sent (code included), joined by "\n".
struct FtpReply {
    int code = 0;
    QString text;
    bool operator==(const FtpReply&) const = default;
};

// Gathers the reply lines a server sends into complete replies, multi-line replies
// ("211-..." up to "211 ...") included.
class FtpReplyCollector {
public:
    void addLine(const QByteArray& line);
    const QList<FtpReply>& replies() const { return m_replies; }
    void clear();

private:
    QList<FtpReply> m_replies;
    QStringList m_pending; // lines of a multi-line reply not yet ended
    int m_pendingCode = 0;
};

// The words of a reply without its code: "550 No such file." gives "No such file.".
QString ftpReplyWords(const QString& reply);

// The folder named by a PWD reply (257 "/a ""b""" is current) -> /a "b"; nothing when the reply
// names none.
std::optional<QString> ftpPwdFolder(const FtpReply& reply);

// True when a FEAT reply lists the feature (first word of a feature line, any letter case).
bool ftpFeatureOffered(const FtpReply& featReply, const QString& feature);

// The absolute remote path of `path` seen from the folder `current` (itself absolute).
// "" gives `current`; a path beginning with "/" is taken as it is; trailing slashes are dropped.
QString ftpResolvePath(const QString& current, const QString& path);

// True when the text can travel as an FTP command argument: no line breaks or NUL characters,
// which would end the command early and let the rest be read as another command.
bool ftpSafeArgument(const QString& text);

} // namespace kalvio
