#include "generate/ScriptText.h"

#include <QDir>
#include <QUrl>

#include <algorithm>

namespace kalvio {

namespace {

const QByteArray kOpenTag = QByteArrayLiteral("<JS");
const QByteArray kCloseTag = QByteArrayLiteral("</JS");
constexpr qsizetype kOpenTagLength = 8;     // "<JSFILE>"
constexpr qsizetype kOpenTagLastStart = 200; // the opening tag is looked for in bytes 1..200
constexpr qsizetype kCloseTagFirstStart = 20;

QByteArray applyUtf8Escapes(QByteArray bytes)
{
    bytes = ReplaceBytes(bytes, kBackslashMarker, QByteArrayLiteral("\\\\"));
    bytes = ReplaceBytes(bytes, kLineBreakMarker, QByteArrayLiteral("<BR>"));
    bytes = ReplaceBytes(bytes, kQuoteMarker, QByteArrayLiteral("\\\""));
    return bytes;
}

} // namespace

QString EncodeScriptText(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String(kBackslashMarker));
    s.replace(QLatin1Char('"'), QLatin1String(kQuoteMarker));
    s.replace(QLatin1String("\r \n "), QLatin1String(kLineBreakMarker));
    s.replace(QLatin1String("\r\n"), QLatin1String(kLineBreakMarker));
    s.replace(QLatin1Char('\r'), QLatin1String(kLineBreakMarker));
    s.replace(QLatin1Char('\n'), QLatin1String(kLineBreakMarker));
    return EscapeScriptControls(s);
}

QString EscapeScriptControls(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // A raw line break ends a script string with a syntax error (the whole page goes blank);
        // U+2028/U+2029 do so in older engines; other controls are kept out of the file as well.
        if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029) {
            out.append(QStringLiteral("\\u%1").arg(static_cast<uint>(u), 4, 16, QLatin1Char('0')));
            continue;
        }
        out.append(text.at(i));
        // "</script" would end the script element the data is embedded in: "<\/" is the same
        // string to the script.
        if (u == '<' && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('/'))
            out.append(QLatin1Char('\\'));
    }
    return out;
}

QString ApplyStringEscapes(const QString& text)
{
    QString s = text;
    s.replace(QLatin1String(kLineBreakMarker), QLatin1String("<br>"));
    s.replace(QLatin1String(kQuoteMarker), QLatin1String("\\\""));
    s.replace(QLatin1String(kBackslashMarker), QLatin1String("\\\\"));
    return s;
}

QByteArray XmlElementTextBytes(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size() + utf8.size() / 16);
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    const char* run = p; // start of the bytes taken over as they are
    for (; p < end; ++p) {
        const auto u = static_cast<unsigned char>(*p);
        const bool special = u == '&' || u == '<' || u == '>' || (u < 32 && u != '\t' && u != '\r' && u != '\n');
        if (!special)
            continue;
        out.append(run, p - run);
        run = p + 1;
        switch (u) {
        case '&': out.append("&amp;"); break;
        case '<': out.append("&lt;"); break;
        case '>': out.append("&gt;"); break;
        case 0: break;
        default:
            // Two decimal digits, as the XML library writes character references.
            out.append("&#");
            out.append(static_cast<char>('0' + u / 10));
            out.append(static_cast<char>('0' + u % 10));
            out.append(';');
        }
    }
    out.append(run, end - run);
    return out;
}

QByteArray Utf8ScratchDocument(const QString& text)
{
    const QByteArray content = XmlElementTextBytes(text);
    QByteArray doc = QByteArrayLiteral("<TEMPFILE>  ");
    // An element without text is saved in its short form.
    if (content.isEmpty())
        doc.append("<JSFILE />");
    else
        doc.append("<JSFILE>").append(content).append("</JSFILE>");
    doc.append("\r\n</TEMPFILE>\n");
    return doc;
}

QByteArray Utf8ScriptBytes(const QString& text)
{
    return applyUtf8Escapes(XmlElementTextBytes(text));
}

QByteArray ReplaceBytes(const QByteArray& source, const QByteArray& search, const QByteArray& replacement)
{
    const QByteArray needle = search.isEmpty() ? QByteArrayLiteral("\r\n") : search;
    qsizetype from = 0;
    qsizetype at = source.indexOf(needle, from);
    if (at < 0)
        return source;
    QByteArray out;
    out.reserve(source.size() + replacement.size());
    while (at >= 0) {
        out.append(source.constData() + from, at - from);
        out.append(replacement);
        from = at + needle.size();
        at = source.indexOf(needle, from);
    }
    out.append(source.constData() + from, source.size() - from);
    return out;
}

QByteArray ExtractUtf8Text(const QByteArray& savedDocument)
{
    qsizetype open = savedDocument.indexOf(kOpenTag, 1);
    if (open < 0 || open > kOpenTagLastStart)
        return {};
    const qsizetype begin = open + kOpenTagLength;
    const qsizetype end = savedDocument.indexOf(kCloseTag, kCloseTagFirstStart);
    if (end < 0 || end < begin)
        return {};
    return applyUtf8Escapes(savedDocument.mid(begin, end - begin));
}

QString FormatGeneralNumber(double value)
{
    // Fifteen significant digits, as the general form has; QString::number never uses the locale.
    QString s = QString::number(value, 'g', 15);
    if (s == QLatin1String("-0"))
        s = QStringLiteral("0");
    return s;
}

void SortLongs(QVector<qint32>& values)
{
    // Equal numbers cannot be told apart, so any sort gives what the exchange sort gives.
    std::sort(values.begin(), values.end());
}

QString EncodedFileUrl(const QString& absolutePath)
{
    // A name that is no absolute path stays a relative address (and never becomes a scheme).
    if (!QDir::isAbsolutePath(absolutePath))
        return EncodedRelativeUrl(absolutePath);
    return QUrl::fromLocalFile(absolutePath).toString(QUrl::FullyEncoded);
}

QString EncodedRelativeUrl(const QString& name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name, QByteArrayLiteral("/")));
}

QString JsonStringLiteral(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    out.append(QLatin1Char('"'));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        switch (u) {
        case '"': out.append(QLatin1String("\\\"")); break;
        case '\\': out.append(QLatin1String("\\\\")); break;
        case '\b': out.append(QLatin1String("\\b")); break;
        case '\f': out.append(QLatin1String("\\f")); break;
        case '\n': out.append(QLatin1String("\\n")); break;
        case '\r': out.append(QLatin1String("\\r")); break;
        case '\t': out.append(QLatin1String("\\t")); break;
        default: {
            const bool loneSurrogate = (c.isHighSurrogate() && !(i + 1 < text.size() && text.at(i + 1).isLowSurrogate()))
                                       || (c.isLowSurrogate() && !(i > 0 && text.at(i - 1).isHighSurrogate()));
            if (u < 0x20 || u == 0x2028 || u == 0x2029 || loneSurrogate)
                out.append(QStringLiteral("\\u%1").arg(static_cast<uint>(u), 4, 16, QLatin1Char('0')));
            else
                out.append(c);
        }
        }
    }
    out.append(QLatin1Char('"'));
    return out;
}

} // namespace kalvio
