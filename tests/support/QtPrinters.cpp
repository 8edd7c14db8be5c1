#include "QtPrinters.h"

#include <cstdio>

// Being in Qt's namespace lets GoogleTest find these overloads by argument-dependent lookup.
QT_BEGIN_NAMESPACE

namespace {

void hexEscape(std::ostream* os, const char* format, unsigned value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, format, value);
    *os << buf;
}

bool invisible(char32_t cp)
{
    switch (QChar::category(cp)) {
    case QChar::Separator_Space:
        return cp != U' ';
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return true;
    default:
        return false;
    }
}

void writeCodePoint(std::ostream* os, char32_t cp, char32_t quote)
{
    if (cp == quote || cp == U'\\') {
        *os << '\\' << static_cast<char>(cp);
        return;
    }
    switch (cp) {
    case U'\r': *os << "\\r"; return;
    case U'\n': *os << "\\n"; return;
    case U'\t': *os << "\\t"; return;
    default:
        if (invisible(cp))
            hexEscape(os, "\\u{%04X}", static_cast<unsigned>(cp));
        else
            *os << QString::fromUcs4(&cp, 1).toStdString();
    }
}

} // namespace

void PrintTo(QStringView text, std::ostream* os)
{
    *os << '"';
    for (char32_t cp : text.toUcs4())
        writeCodePoint(os, cp, U'"');
    *os << '"';
}

void PrintTo(const QString& text, std::ostream* os)
{
    PrintTo(QStringView(text), os);
}

void PrintTo(QChar c, std::ostream* os)
{
    *os << '\'';
    writeCodePoint(os, c.unicode(), U'\'');
    *os << '\'';
}

void PrintTo(const QByteArray& bytes, std::ostream* os)
{
    *os << '"';
    for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        switch (b) {
        case '"': *os << "\\\""; break;
        case '\\': *os << "\\\\"; break;
        case '\r': *os << "\\r"; break;
        case '\n': *os << "\\n"; break;
        case '\t': *os << "\\t"; break;
        default:
            // Control bytes and everything from 0x7F up are escaped: 0x7F gives \x7F, 0xFF gives
            // \xFF.
            if (b < 0x20 || b >= 0x7f)
                hexEscape(os, "\\x%02X", b);
            else
                *os << ch;
        }
    }
    *os << '"';
}

void PrintTo(const QUrl& url, std::ostream* os)
{
    *os << url.toString().toStdString();
}

QT_END_NAMESPACE
