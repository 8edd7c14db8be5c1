/*
 * Reads the automatic advance time of each page of an OpenDocument presentation.
 * ReadOpenDocumentTimes opens the package with libzip, checks the mimetype part and parses
 * content.xml with pugixml. It collects the drawing-page styles that advance by themselves, keyed
 * by name, and then gives every draw:page the seconds of its style, or 0 when it has none.
 * Failures come back as an error text with no times.
 */
#include "platform/OpenDocumentSlides.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <pugixml.hpp>
#include <zip.h>

#include <cstring>

namespace kalvio {

namespace {

// The page list of a presentation is small; a bigger content part is not read.
constexpr zip_uint64_t kMaxContentBytes = 64ull * 1024 * 1024;
const char* const kPresentationType = "application/vnd.oasis.opendocument.presentation";

bool readPart(zip_t* zip, const char* name, zip_uint64_t limit, QByteArray& out)
{
    zip_stat_t st;
    zip_stat_init(&st);
    // Parts of unknown size, or larger than the limit, are refused before any buffer is allocated.
    if (zip_stat(zip, name, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE) || st.size > limit)
        return false;
    zip_file_t* f = zip_fopen(zip, name, 0);
    if (!f)
        return false;
    out.resize(static_cast<qsizetype>(st.size));
    // An empty part skips the read, and comparing n with the size catches short reads.
    const zip_int64_t n = st.size ? zip_fread(f, out.data(), st.size) : 0;
    zip_fclose(f);
    return n == static_cast<zip_int64_t>(st.size);
}

bool named(const pugi::xml_node& node, const char* name)
{
    return node.type() == pugi::node_element && std::strcmp(node.name(), name) == 0;
}

pugi::xml_node child(const pugi::xml_node& node, const char* name)
{
    for (pugi::xml_node c : node.children()) {
        if (named(c, name))
            return c;
    }
    return {};
}

OpenDocumentTimes failure(const QString& why)
{
    OpenDocumentTimes t;
    t.error = why;
    return t;
}

} // namespace

double ParseOdfDuration(const QString& text)
{
    // For example, "PT1M30.5S" gives 90.5 and "P1DT2H" gives 86400 + 7200 = 93600; missing fields
    // count as 0, while a bare "PT" or any other form gives -1.
    static const QRegularExpression form(
        QStringLiteral("^P(?:(\\d+)D)?T(?:(\\d+)H)?(?:(\\d+)M)?(?:(\\d+(?:\\.\\d+)?)S)?$"));
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch() || text.trimmed() == QLatin1String("PT"))
        return -1;
    return m.captured(1).toDouble() * 86400 + m.captured(2).toDouble() * 3600 + m.captured(3).toDouble() * 60
        + m.captured(4).toDouble();
}

OpenDocumentTimes ReadOpenDocumentTimes(const QString& path)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return failure(QStringLiteral("The file is not an OpenDocument package."));
    QByteArray type;
    QByteArray content;
    // The mimetype part may hold at most 256 bytes; both parts are copied out, so the archive can
    // be discarded before parsing.
    const bool read = readPart(zip, "mimetype", 256, type) && readPart(zip, "content.xml", kMaxContentBytes, content);
    zip_discard(zip);
    if (!read || type.trimmed() != kPresentationType)
        return failure(QStringLiteral("The file is not an OpenDocument presentation."));
    pugi::xml_document doc;
    if (!doc.load_buffer(content.constData(), static_cast<size_t>(content.size())))
        return failure(QStringLiteral("The presentation's content is damaged."));
    const pugi::xml_node root = doc.document_element();

    // Seconds of each drawing-page style that advances by itself.
    QHash<QString, double> automatic;
    for (pugi::xml_node style : child(root, "office:automatic-styles").children("style:style")) {
        if (std::strcmp(style.attribute("style:family").value(), "drawing-page") != 0)
            continue;
        const pugi::xml_node props = child(style, "style:drawing-page-properties");
        if (std::strcmp(props.attribute("presentation:transition-type").value(), "automatic") != 0)
            continue;
        const double seconds = ParseOdfDuration(QString::fromUtf8(props.attribute("presentation:duration").value()));
        // Zero or unreadable durations (-1) are not stored, so pages using those styles get 0.
        if (seconds > 0)
            automatic.insert(QString::fromUtf8(style.attribute("style:name").value()), seconds);
    }
    OpenDocumentTimes times;
    // A missing body or presentation element yields a null node with no children, so the list is
    // empty rather than an error.
    for (pugi::xml_node page : child(child(root, "office:body"), "office:presentation").children("draw:page"))
        times.seconds.append(automatic.value(QString::fromUtf8(page.attribute("draw:style-name").value()), 0.0));
    return times;
}

} // namespace kalvio
