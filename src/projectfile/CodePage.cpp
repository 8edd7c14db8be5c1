#include "projectfile/CodePage.h"

#include <cctype>
#include <cerrno>
#include <iconv.h>
#include <vector>

namespace kalvio {

namespace {

bool convert(const QByteArray& bytes, const char* codePage, QString& out)
{
    iconv_t cd = iconv_open("UTF-16LE", codePage);
    if (cd == reinterpret_cast<iconv_t>(-1))
        return false;
    // One UTF-16 unit per input byte covers the usual code pages; the buffer grows otherwise.
    std::vector<char> buffer(static_cast<size_t>(bytes.size()) * 2 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    size_t used = 0;
    while (inLeft > 0) {
        char* outPtr = buffer.data() + used;
        size_t outLeft = buffer.size() - used;
        const size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        used = buffer.size() - outLeft;
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            buffer.resize(buffer.size() * 2);
        } else if (errno == EILSEQ || errno == EINVAL) {
            // A byte the code page does not define, or a sequence cut off at the end: skip it.
            ++in;
            --inLeft;
        } else {
            break;
        }
    }
    iconv_close(cd);
    out = QString::fromUtf16(reinterpret_cast<const char16_t*>(buffer.data()), static_cast<qsizetype>(used / 2));
    return true;
}

bool isValidUtf8(const QByteArray& bytes)
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        char32_t cp = 0;
        char32_t min = 0;
        if ((b & 0xE0) == 0xC0) {
            length = 2, cp = b & 0x1F, min = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            length = 3, cp = b & 0x0F, min = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            length = 4, cp = b & 0x07, min = 0x10000;
        } else {
            return false;
        }
        if (i + length > n)
            return false;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

// A byte order mark, or an XML declaration that names an encoding, decides the text's encoding.
bool declaresEncoding(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return true;
    const QByteArray head = bytes.left(512).trimmed();
    if (!head.startsWith("<?xml"))
        return false;
    const qsizetype end = head.indexOf("?>");
    return end > 0 && head.left(end).contains("encoding");
}

} // namespace

QString decodeCodePage(const QByteArray& bytes, const QString& codePage)
{
    if (bytes.isEmpty())
        return {};
    QString text;
    if (!codePage.isEmpty() && convert(bytes, codePage.toLatin1().constData(), text))
        return text;
    if (convert(bytes, "WINDOWS-1252", text))
        return text;
    return QString::fromLatin1(bytes);
}

QByteArray projectDocumentBytes(const QByteArray& bytes, const QString& codePage)
{
    // Only what can be a document is converted: anything else goes to the binary reader as it is.
    qsizetype start = 0;
    while (start < bytes.size() && std::isspace(static_cast<unsigned char>(bytes[start])))
        ++start;
    if (start == bytes.size() || bytes[start] != '<' || declaresEncoding(bytes) || isValidUtf8(bytes))
        return bytes;
    return decodeCodePage(bytes, codePage.isEmpty() ? QStringLiteral("windows-1252") : codePage).toUtf8();
}

} // namespace kalvio
