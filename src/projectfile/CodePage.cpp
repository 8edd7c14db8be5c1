#include "projectfile/CodePage.h"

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

} // namespace kalvio
