/*
 * Reads FTP control-connection replies and the reply formats a session needs. FtpReplyCollector
 * feeds raw lines through lineCode, which recognises "NNN " and "NNN-" lines, and groups them into
 * whole FtpReply values. The free functions then work on single replies: reply words, the PWD
 * folder, FEAT features. They also build absolute remote paths and vet command arguments.
 */
#include "publish/FtpProtocol.h"

namespace kalvio {

namespace {

// The code of a reply line ("550 ..." or "211-..."), or 0 when the line does not begin with one.
int lineCode(const QString& line, QChar* separator)
{
    // A line of exactly three digits counts as a final line, because the separator then defaults
    // to a space.
    if (line.size() < 3)
        return 0;
    for (int i = 0; i < 3; ++i) {
        if (!line.at(i).isDigit())
            return 0;
    }
    const QChar sep = line.size() > 3 ? line.at(3) : QLatin1Char(' ');
    if (sep != QLatin1Char(' ') && sep != QLatin1Char('-'))
        return 0;
    if (separator)
        *separator = sep;
    return line.left(3).toInt();
}

} // namespace

void FtpReplyCollector::addLine(const QByteArray& raw)
{
    QString line = QString::fromUtf8(raw);
    while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    QChar sep;
    const int code = lineCode(line, &sep);
    // While a multi-line reply is open, every line belongs to it, including lines with no code or
    // another code. Only the same code followed by a space closes it: "211-Features", " MDTM" and
    // "211 End" become one 211 reply of three lines.
    if (m_pendingCode != 0) {
        m_pending.append(line);
        if (code == m_pendingCode && sep == QLatin1Char(' ')) {
            m_replies.append({m_pendingCode, m_pending.join(QLatin1Char('\n'))});
            m_pending.clear();
            m_pendingCode = 0;
        }
        return;
    }
    if (code == 0)
        return; // not a reply line (a server would not send one outside a multi-line reply)
    // A dash opens a multi-line reply that stays pending until its closing line arrives; replies()
    // does not show it before then.
    if (sep == QLatin1Char('-')) {
        m_pendingCode = code;
        m_pending = {line};
        return;
    }
    // A single-line reply is complete at once.
    m_replies.append({code, line});
}

void FtpReplyCollector::clear()
{
    m_replies.clear();
    m_pending.clear();
    m_pendingCode = 0;
}

QString ftpReplyWords(const QString& reply)
{
    QStringList lines = reply.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        // mid(4) drops the three digits and the separator. Feature lines and other lines without a
        // code are kept whole, and the joined text is trimmed at both ends.
        if (lineCode(line, nullptr) != 0)
            line = line.mid(4);
    }
    return lines.join(QLatin1Char('\n')).trimmed();
}

std::optional<QString> ftpPwdFolder(const FtpReply& reply)
{
    if (reply.code != 257)
        return std::nullopt;
    const QString& text = reply.text;
    // The folder starts after the first quote. A reply with no quote, or with an opening quote
    // that is never closed, names no folder.
    const qsizetype open = text.indexOf(QLatin1Char('"'));
    if (open < 0)
        return std::nullopt;
    QString folder;
    for (qsizetype i = open + 1; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('"')) {
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                folder.append(QLatin1Char('"')); // a doubled quote stands for one
                ++i;
                continue;
            }
            return folder;
        }
        folder.append(text.at(i));
    }
    return std::nullopt;
}

bool ftpFeatureOffered(const FtpReply& featReply, const QString& feature)
{
    if (featReply.code != 211)
        return false;
    const QStringList lines = featReply.text.split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        // Feature lines begin with a space; the first and last lines carry the code.
        if (!line.startsWith(QLatin1Char(' ')))
            continue;
        const QString name = line.trimmed().section(QLatin1Char(' '), 0, 0);
        if (name.compare(feature, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString ftpResolvePath(const QString& current, const QString& path)
{
    QString joined;
    // Example: current "/www" and path "img//new/" join to "/www/img//new/". Collapsing doubled
    // slashes gives "/www/img/new/", and chopping gives "/www/img/new". Empty current and path
    // give "/", since the size check keeps a lone slash.
    if (path.startsWith(QLatin1Char('/')))
        joined = path;
    else if (path.isEmpty())
        joined = current;
    else
        joined = current + QLatin1Char('/') + path;
    QString clean;
    clean.reserve(joined.size());
    for (const QChar c : joined) {
        if (c == QLatin1Char('/') && clean.endsWith(QLatin1Char('/')))
            continue;
        clean.append(c);
    }
    if (!clean.startsWith(QLatin1Char('/')))
        clean.prepend(QLatin1Char('/'));
    while (clean.size() > 1 && clean.endsWith(QLatin1Char('/')))
        clean.chop(1);
    return clean;
}

bool ftpSafeArgument(const QString& text)
{
    for (const QChar c : text) {
        // isNull tests for U+0000, so NUL and both line-break characters each reject the whole
        // text.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.isNull())
            return false;
    }
    return true;
}

} // namespace kalvio
