#include "templates/TemplateDescriptor.h"

#include <QByteArray>
#include <QFile>
#include <QStringDecoder>

#include <pugixml.hpp>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace kalvio {

namespace {

const QString kMissing = QStringLiteral("???");

// The text of an element as the descriptor's authors see it: all text below it, joined, without
// the indentation around it.
QString elementText(const pugi::xml_node& element)
{
    std::string text;
    // Walks the subtree depth-first without recursion: go down to the first child, else climb to
    // the nearest ancestor with a next sibling, and stop on climbing back to the element. For
    // example <a>x<b>y</b>z</a> gives "xyz"; comments and processing instructions add nothing.
    for (pugi::xml_node node = element.first_child(); node;) {
        if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
            text += node.value();
        if (node.first_child()) {
            node = node.first_child();
            continue;
        }
        while (node && node != element && !node.next_sibling())
            node = node.parent();
        if (!node || node == element)
            break;
        node = node.next_sibling();
    }
    // Only the joined result is trimmed, so inner spacing stays: "  A <b>B</b> " becomes "A B".
    return QString::fromUtf8(text).trimmed();
}

// Text of the first element named `name` anywhere below `parent`; "???" when there is none or
// when the parent itself is missing.
QString readBelow(const pugi::xml_node& parent, const char* name)
{
    if (!parent)
        return kMissing;
    // find_node searches the whole subtree and returns the first match in document order, at any
    // depth.
    const pugi::xml_node hit = parent.find_node([name](const pugi::xml_node& n) {
        return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
    });
    return hit ? elementText(hit) : kMissing;
}

} // namespace

void ClearTemplateInfo(udtTemplateInfo& info)
{
    info = udtTemplateInfo{};
}

bool ReadTemplateDescriptor(const QString& folder, udtTemplateInfo& info)
{
    QFile file(folder + QStringLiteral("/details.xml"));
    // A missing or unreadable file returns false and leaves info as it was.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes.constData(), static_cast<size_t>(bytes.size()));
    // Malformed XML or a document with no element returns false with info untouched.
    if (!parsed || !doc.document_element())
        return false;

    const pugi::xml_node root = doc.child("KalvioTemplate");
    info.TemplateName = readBelow(root, "TemplateName");
    info.TemplateVersion = readBelow(root, "TemplateVersion");

    const pugi::xml_node av = root.child("AudioVideo");
    info.VideoFormat = readBelow(av, "VideoFormat");
    info.HasVideo = readBelow(av, "HasVideo");
    info.HasAudio = readBelow(av, "HasAudio");
    info.VideoWidth = readBelow(av, "VideoWidth");
    info.VideoHeight = readBelow(av, "VideoHeight");

    const pugi::xml_node page = root.child("Page");
    info.PageFormat = readBelow(page, "PageFormat");
    info.Resizeable = readBelow(page, "Resizeable");
    info.PageWidth = readBelow(page, "PageWidth");
    info.PageHeight = readBelow(page, "PageHeight");
    info.HasTitle = readBelow(page, "HasTitle");
    info.HasTreeMenu = readBelow(page, "HasTreeMenu");
    info.HasDescription = readBelow(page, "HasDescription");
    info.HasLogo = readBelow(page, "HasLogo");
    info.LogoWidth = readBelow(page, "LogoWidth");
    info.LogoHeight = readBelow(page, "LogoHeight");
    info.SlideWidth = readBelow(page, "SlideWidth");
    info.SlideHeight = readBelow(page, "SlideHeight");
    return true;
}

QString TemplateSummary(const udtTemplateInfo& info)
{
    // Lines end in CRLF, and the labels are padded so the values start in one column. The version
    // and the page, logo and slide sizes are read but not part of this summary.
    const QString crlf = QStringLiteral("\r\n");
    QString s;
    s += QStringLiteral("Kalvio Template:") + crlf;
    s += QStringLiteral("  ") + info.TemplateName + crlf;
    s += QStringLiteral("Page Style:     ") + info.PageFormat + crlf;
    s += QStringLiteral("AV Format:      ") + info.VideoFormat + crlf;
    s += QStringLiteral("HasVideo:       ") + info.HasVideo + crlf;
    s += QStringLiteral("HasAudio:       ") + info.HasAudio + crlf;
    s += QStringLiteral("VideoSize:      ") + info.VideoWidth + QStringLiteral("X") + info.VideoHeight + crlf;
    s += QStringLiteral("HasTreeMenu :   ") + info.HasTreeMenu + crlf;
    s += QStringLiteral("HasLogo:        ") + info.HasLogo + crlf;
    s += QStringLiteral("HasTitle:       ") + info.HasTitle + crlf;
    s += QStringLiteral("HasDescription: ") + info.HasDescription + crlf;
    s += QStringLiteral("SlideResizeable:") + info.Resizeable + crlf;
    return s;
}

DescriptionText ReadDescriptionText(const QString& path)
{
    DescriptionText result;
    // Opened through the system call so that a refusal by the file system can be told apart
    // from a missing file: only the refusal is reported to the author.
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Only EACCES and EPERM count as a refusal; a missing file or any other error gives
        // Failed.
        result.status = (errno == EACCES || errno == EPERM) ? DescriptionText::Status::AccessDenied
                                                            : DescriptionText::Status::Failed;
        return result;
    }
    QFile file;
    // If QFile cannot take over the handle, the handle is closed here and the status keeps its
    // initial value.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return result;
    }
    const QByteArray bytes = file.readAll();
    // A read error returns before the status is set to Ok, so the text stays empty.
    if (file.error() != QFileDevice::NoError)
        return result;

    QStringDecoder utf8(QStringConverter::Utf8);
    QString text = utf8.decode(bytes);
    // Any invalid UTF-8 sequence makes the whole content decode as windows-1252, or as Latin-1
    // when this Qt build has no such codec.
    if (utf8.hasError()) {
        QStringDecoder western("windows-1252");
        text = western.isValid() ? western.decode(bytes) : QString::fromLatin1(bytes);
    }
    result.status = DescriptionText::Status::Ok;
    result.text = text;
    return result;
}

} // namespace kalvio
