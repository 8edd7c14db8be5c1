/*
 * Reads an Office Open XML presentation through libzip and pugixml, and writes a copy of such a
 * package in which chosen slides are no longer hidden. ReadDeckPackage follows relationship parts
 * from the package root to the presentation part, then walks its slide list to each slide part.
 * Every one of its reads goes through a single ZipPackage that counts uncompressed bytes against a
 * budget, so the final error names the budget whenever any read was refused. When a placeholder
 * sets no top of its own, its top comes from the matching layout placeholder, else from the
 * master's, and Inheritance caches these for all slides. SniffDeckContainer and
 * IsPasswordProtected look only at raw bytes.
 */
#include "platform/DeckPackage.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <pugixml.hpp>
#include <zip.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace kalvio {

namespace {

// A part bigger than this is not a slide anyone made by hand; reading it would only let a crafted
// file exhaust the memory.
constexpr zip_uint64_t kMaxPartBytes = 64ull * 1024 * 1024;
// DrawingML offsets are in EMU, with 12700 EMU to a point, so a y of 914400 becomes 72 points.
constexpr double kEmuPerPoint = 12700.0;

// Owns one zip_t. The destructor discards the handle, so no change reaches the disk unless commit
// succeeded. The read counters are mutable so that const reads still count against the budget.
class ZipPackage {
public:
    explicit ZipPackage(const QString& path, int flags = ZIP_RDONLY)
    {
        int error = 0;
        // On failure m_zip stays null, which isOpen reports.
        m_zip = zip_open(QFile::encodeName(path).constData(), flags, &error);
    }
    ~ZipPackage()
    {
        // After a successful commit m_zip is null, so nothing is closed twice.
        if (m_zip)
            zip_discard(m_zip);
    }
    // Copying is deleted so that two objects never discard the same handle.
    ZipPackage(const ZipPackage&) = delete;
    ZipPackage& operator=(const ZipPackage&) = delete;

    bool isOpen() const { return m_zip != nullptr; }
    zip_t* handle() const { return m_zip; }
    bool has(const QString& name) const { return m_zip && zip_name_locate(m_zip, name.toUtf8().constData(), 0) >= 0; }

    // Reads of this package stop once they would take more than `bytes` in all.
    void setBudget(qint64 bytes) { m_budget = bytes; }
    bool overBudget() const { return m_overBudget; }
    qint64 bytesRead() const { return m_read; }

    // Stats the part before reading it, so its size is known first. It refuses a part with no
    // recorded size, one above kMaxPartBytes, or one that would pass the budget. Only the budget
    // case sets overBudget. Example: with a 256 MB budget and 200 MB already read, a 60 MB part
    // exceeds the 56 MB left, so read flags the budget and returns false.
    bool read(const QString& name, QByteArray& out) const
    {
        zip_stat_t st;
        zip_stat_init(&st);
        if (!m_zip || zip_stat(m_zip, name.toUtf8().constData(), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE)
            || st.size > kMaxPartBytes)
            return false;
        // Written as a subtraction because with the default budget of qint64 max, m_read plus size
        // could overflow; m_budget minus m_read cannot.
        if (static_cast<qint64>(st.size) > m_budget - m_read) {
            m_overBudget = true;
            return false;
        }
        zip_file_t* f = zip_fopen(m_zip, name.toUtf8().constData(), 0);
        if (!f)
            return false;
        out.resize(static_cast<qsizetype>(st.size));
        // A zero-size part skips zip_fread; the empty buffer and n == 0 still count as success.
        const zip_int64_t n = st.size ? zip_fread(f, out.data(), st.size) : 0;
        zip_fclose(f);
        // The declared size is counted even when fewer bytes arrive, so a short read still uses up
        // budget.
        m_read += static_cast<qint64>(st.size);
        return n == static_cast<zip_int64_t>(st.size);
    }

    // Writes the changes and closes; false when the package could not be written.
    bool commit()
    {
        // zip_close writes the pending changes. If it fails, the handle stays open and the
        // destructor discards it.
        const bool ok = m_zip && zip_close(m_zip) == 0;
        if (ok)
            m_zip = nullptr;
        return ok;
    }

private:
    zip_t* m_zip = nullptr;
    qint64 m_budget = std::numeric_limits<qint64>::max();
    mutable qint64 m_read = 0;
    mutable bool m_overBudget = false;
};

// Drops any namespace prefix, so "p:sld" and "sld" both match; the namespace URI is never checked.
const char* localName(const char* name)
{
    const char* colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

bool isNamed(const pugi::xml_node& node, const char* local)
{
    return node.type() == pugi::node_element && std::strcmp(localName(node.name()), local) == 0;
}

// Returns a null node when there is no match. Because pugixml calls on a null node return null,
// chains such as child(child(x, a), b) stay valid when a is missing.
pugi::xml_node child(const pugi::xml_node& node, const char* local)
{
    for (pugi::xml_node c : node.children()) {
        if (isNamed(c, local))
            return c;
    }
    return {};
}

QString text(const char* s)
{
    return QString::fromUtf8(s);
}

// False when the part cannot be read within the limits or is not well-formed XML.
bool parse(const ZipPackage& zip, const QString& part, pugi::xml_document& doc)
{
    QByteArray data;
    if (!zip.read(part, data))
        return false;
    // Whitespace-only text is kept where it is the only content of an element (a run of blanks).
    return doc.load_buffer(data.constData(), static_cast<size_t>(data.size()), pugi::parse_default | pugi::parse_ws_pcdata_single);
}

// Part names inside the package are relative to the folder of the part that names them.
QString resolvePart(const QString& from, const QString& target)
{
    // Example: from "ppt/slides/slide1.xml", the target "../slideLayouts/slideLayout2.xml" gives
    // segments [ppt, slides], then [ppt], then "ppt/slideLayouts/slideLayout2.xml". A target
    // starting with "/" starts from the root. A ".." above the root is dropped.
    QStringList segments;
    if (!target.startsWith(QLatin1Char('/'))) {
        segments = from.split(QLatin1Char('/'));
        segments.removeLast();
    }
    for (const QString& s : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (s == QLatin1String(".."))
            segments.isEmpty() ? void() : segments.removeLast();
        else if (s != QLatin1String("."))
            segments.append(s);
    }
    return segments.join(QLatin1Char('/'));
}

// "ppt/slides/slide1.xml" becomes "ppt/slides/_rels/slide1.xml.rels". For the package root "",
// slash is -1, giving "_rels/.rels".
QString relsOf(const QString& part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

struct Relationship {
    QString type;
    QString target; // resolved part name
};

// Maps each Id to its type and resolved target. External targets are skipped because they are not
// parts of the package. A missing rels part gives an empty hash. For a duplicate Id, the later
// entry replaces the earlier one.
QHash<QString, Relationship> readRels(const ZipPackage& zip, const QString& part)
{
    QHash<QString, Relationship> rels;
    pugi::xml_document doc;
    if (!parse(zip, relsOf(part), doc))
        return rels;
    for (pugi::xml_node r : doc.document_element().children()) {
        if (!isNamed(r, "Relationship") || QLatin1String(r.attribute("TargetMode").value()) == QLatin1String("External"))
            continue;
        rels.insert(text(r.attribute("Id").value()), {text(r.attribute("Type").value()), resolvePart(part, text(r.attribute("Target").value()))});
    }
    return rels;
}

// Matches on the end of the type URI, so any namespace version of a type matches. When several
// match, QHash iteration order decides which one is returned.
QString targetOfType(const QHash<QString, Relationship>& rels, const char* typeEnd)
{
    for (const Relationship& r : rels) {
        if (r.type.endsWith(QLatin1String(typeEnd)))
            return r.target;
    }
    return QString();
}

// A placeholder of a slide, layout or master.
struct Placeholder {
    QString type; // "" when the file gives none
    QString idx;
    bool hasTop = false;
    double top = 0;
};

bool isTitleType(const QString& type)
{
    return type == QLatin1String("title") || type == QLatin1String("ctrTitle");
}

// The kind of master placeholder a slide or layout placeholder takes its place from.
QString masterKind(const QString& type)
{
    if (isTitleType(type))
        return QStringLiteral("title");
    if (type.isEmpty() || type == QLatin1String("obj") || type == QLatin1String("subTitle") || type == QLatin1String("body"))
        return QStringLiteral("body");
    return type;
}

// Returns the first element child whose local name starts with "nv", such as nvSpPr, nvPicPr or
// nvGrpSpPr.
pugi::xml_node nonVisual(const pugi::xml_node& shape)
{
    for (pugi::xml_node c : shape.children()) {
        if (c.type() == pugi::node_element && std::strncmp(localName(c.name()), "nv", 2) == 0)
            return c;
    }
    return {};
}

// The xfrm sits directly under a graphicFrame, under grpSpPr for a group, and under spPr
// otherwise. False when there is no offset, as with a placeholder that takes its position from its
// layout. Example: y 1371600 gives 108 points.
bool topOf(const pugi::xml_node& shape, double& top)
{
    pugi::xml_node xfrm;
    if (isNamed(shape, "graphicFrame"))
        xfrm = child(shape, "xfrm");
    else if (isNamed(shape, "grpSp"))
        xfrm = child(child(shape, "grpSpPr"), "xfrm");
    else
        xfrm = child(child(shape, "spPr"), "xfrm");
    const pugi::xml_node off = child(xfrm, "off");
    if (!off)
        return false;
    top = off.attribute("y").as_llong() / kEmuPerPoint;
    return true;
}

bool isShape(const pugi::xml_node& node)
{
    for (const char* kind : {"sp", "grpSp", "graphicFrame", "pic", "cxnSp", "contentPart"}) {
        if (isNamed(node, kind))
            return true;
    }
    return false;
}

// The shapes of a shape tree in order; a shape offered in alternative forms counts once, in the
// form a current reader takes.
std::vector<pugi::xml_node> shapesOf(const pugi::xml_node& tree)
{
    std::vector<pugi::xml_node> shapes;
    for (pugi::xml_node c : tree.children()) {
        if (isShape(c)) {
            shapes.push_back(c);
        } else if (isNamed(c, "AlternateContent")) {
            pugi::xml_node picked;
            for (const char* branch : {"Choice", "Fallback"}) {
                for (pugi::xml_node s : child(c, branch).children()) {
                    if (isShape(s)) {
                        picked = s;
                        break;
                    }
                }
                if (picked)
                    break;
            }
            if (picked)
                shapes.push_back(picked);
        }
    }
    return shapes;
}

// type and idx stay empty when the ph element leaves them out. hasTop is set only for
// placeholders.
Placeholder placeholderOf(const pugi::xml_node& shape, bool& isPlaceholder)
{
    Placeholder p;
    const pugi::xml_node ph = child(child(nonVisual(shape), "nvPr"), "ph");
    isPlaceholder = ph;
    if (ph) {
        p.type = text(ph.attribute("type").value());
        p.idx = text(ph.attribute("idx").value());
        p.hasTop = topOf(shape, p.top);
    }
    return p;
}

QVector<Placeholder> placeholdersOf(const pugi::xml_document& doc)
{
    QVector<Placeholder> list;
    const pugi::xml_node tree = child(child(doc.document_element(), "cSld"), "spTree");
    for (const pugi::xml_node& s : shapesOf(tree)) {
        bool is = false;
        const Placeholder p = placeholderOf(s, is);
        if (is)
            list.append(p);
    }
    return list;
}

// An idx match wins first. Otherwise types are compared, with title and ctrTitle treated as one
// kind. Example: a slide placeholder with idx "1" takes the layout placeholder whose idx is "1",
// whatever its type.
const Placeholder* matchOnLayout(const QVector<Placeholder>& list, const Placeholder& wanted)
{
    if (!wanted.idx.isEmpty()) {
        for (const Placeholder& p : list) {
            if (p.idx == wanted.idx)
                return &p;
        }
    }
    for (const Placeholder& p : list) {
        if ((isTitleType(p.type) && isTitleType(wanted.type)) || (p.type == wanted.type && !isTitleType(p.type)))
            return &p;
    }
    return nullptr;
}

// Matches by masterKind only, so a slide "subTitle" finds the master's "body" placeholder.
const Placeholder* matchOnMaster(const QVector<Placeholder>& list, const QString& type)
{
    for (const Placeholder& p : list) {
        if (masterKind(p.type) == masterKind(type))
            return &p;
    }
    return nullptr;
}

// Text runs and fields add the contents of their t element, and a line break adds character 11.
// Paragraphs are joined with '\r' in bodyText.
QString paragraphText(const pugi::xml_node& paragraph)
{
    QString s;
    for (pugi::xml_node c : paragraph.children()) {
        if (isNamed(c, "r") || isNamed(c, "fld"))
            s += text(child(c, "t").text().get());
        else if (isNamed(c, "br"))
            s += QChar(11);
    }
    return s;
}

QString bodyText(const pugi::xml_node& body)
{
    QStringList paragraphs;
    for (pugi::xml_node p : body.children()) {
        if (isNamed(p, "p"))
            paragraphs.append(paragraphText(p));
    }
    return paragraphs.join(QLatin1Char('\r'));
}

// The direct transition is checked first, then Choice and Fallback of each AlternateContent; the
// first one with advTm wins. advTm is in milliseconds, so 3500 gives 3.5 seconds, and the result
// is 0 when no transition has it.
double advanceTimeOf(const pugi::xml_node& slide)
{
    std::vector<pugi::xml_node> transitions;
    if (pugi::xml_node t = child(slide, "transition"))
        transitions.push_back(t);
    for (pugi::xml_node c : slide.children()) {
        if (!isNamed(c, "AlternateContent"))
            continue;
        for (const char* branch : {"Choice", "Fallback"}) {
            if (pugi::xml_node t = child(child(c, branch), "transition"))
                transitions.push_back(t);
        }
    }
    for (const pugi::xml_node& t : transitions) {
        if (pugi::xml_attribute a = t.attribute("advTm"))
            return a.as_llong() / 1000.0;
    }
    return 0;
}

// Placeholders of the layouts and masters, read once for all the slides that use them.
struct Inheritance {
    const ZipPackage& zip;
    QHash<QString, QVector<Placeholder>> placeholders;
    QHash<QString, QString> masterOfLayout;

    const QVector<Placeholder>& of(const QString& part)
    {
        auto it = placeholders.find(part);
        if (it == placeholders.end()) {
            pugi::xml_document doc;
            it = placeholders.insert(part, parse(zip, part, doc) ? placeholdersOf(doc) : QVector<Placeholder>());
        }
        return *it;
    }

    QString masterOf(const QString& layout)
    {
        auto it = masterOfLayout.find(layout);
        if (it == masterOfLayout.end())
            it = masterOfLayout.insert(layout, targetOfType(readRels(zip, layout), "/slideMaster"));
        return *it;
    }

    // Top of a placeholder that does not set its own: the layout's, else the master's.
    double inheritedTop(const QString& layout, const Placeholder& p)
    {
        if (layout.isEmpty())
            return 0;
        if (const Placeholder* l = matchOnLayout(of(layout), p); l && l->hasTop)
            return l->top;
        const QString master = masterOf(layout);
        // The master is matched by type alone, since idx is only compared on the layout.
        if (const Placeholder* m = master.isEmpty() ? nullptr : matchOnMaster(of(master), p.type); m && m->hasTop)
            return m->top;
        return 0;
    }
};

} // namespace

// Looks at no more than the first 8 bytes. An unreadable file is Missing. A readable file with no
// bytes is Empty. A zip is recognised both by a local file header signature and by the
// end-of-directory signature that an empty archive starts with.
DeckContainer SniffDeckContainer(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return DeckContainer::Missing;
    const QByteArray head = f.read(8);
    if (head.isEmpty())
        return f.size() == 0 ? DeckContainer::Empty : DeckContainer::Missing;
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06"))
        return DeckContainer::Zip;
    if (head == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return DeckContainer::Compound;
    if (head.startsWith("%PDF"))
        return DeckContainer::Pdf;
    return DeckContainer::Other;
}

// For a zip, an OpenDocument manifest lists "encryption-data" for encrypted entries. For a
// compound file, the raw bytes are scanned for the stream names rather than the directory being
// parsed.
bool IsPasswordProtected(const QString& path, DeckContainer container)
{
    if (container == DeckContainer::Zip) {
        const ZipPackage zip(path);
        QByteArray manifest;
        return zip.read(QStringLiteral("META-INF/manifest.xml"), manifest) && manifest.contains("encryption-data");
    }
    if (container != DeckContainer::Compound)
        return false;
    // A protected Office Open XML file is a compound file with an "EncryptedPackage" stream; a
    // protected binary presentation keeps its summary in "EncryptedSummary". Stream names are
    // stored in UTF-16 in the compound file's directory.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A u"" literal is char16_t, and 16 characters at 2 bytes each make 32 bytes, without the
    // terminator.
    const QByteArray package = QByteArray(reinterpret_cast<const char*>(u"EncryptedPackage"), 32);
    const QByteArray summary = QByteArray(reinterpret_cast<const char*>(u"EncryptedSummary"), 32);
    QByteArray tail;
    while (!f.atEnd()) {
        const QByteArray chunk = tail + f.read(1 << 20);
        if (chunk.contains(package) || chunk.contains(summary))
            return true;
        // The last 64 bytes carry into the next chunk, so a 32-byte name split across a 1 MiB
        // boundary is still found.
        tail = chunk.right(64);
    }
    return false;
}

namespace {

// Reads one slide part: whether it is hidden, its own name ("" when it has none), its advance time
// and its shapes. False when the part cannot be read as a slide.
bool readSlide(const ZipPackage& zip, const QString& part, Inheritance& inheritance, DeckSlide& slide)
{
    pugi::xml_document doc;
    if (part.isEmpty() || !parse(zip, part, doc) || !isNamed(doc.document_element(), "sld"))
        return false;
    const pugi::xml_node root = doc.document_element();
    const QString show = text(root.attribute("show").value());
    slide.hidden = show == QLatin1String("0") || show == QLatin1String("false");
    const pugi::xml_node cSld = child(root, "cSld");
    slide.Name = text(cSld.attribute("name").value());
    slide.AdvanceTime = advanceTimeOf(root);

    const QString layout = targetOfType(readRels(zip, part), "/slideLayout");
    for (const pugi::xml_node& s : shapesOf(child(cSld, "spTree"))) {
        DeckShape shape;
        const pugi::xml_node cNvPr = child(nonVisual(s), "cNvPr");
        shape.AlternativeText = text(cNvPr.attribute("descr").value());
        shape.HasTextFrame = isNamed(s, "sp");
        if (shape.HasTextFrame)
            shape.Text = bodyText(child(s, "txBody"));
        bool isPlaceholder = false;
        const Placeholder ph = placeholderOf(s, isPlaceholder);
        // The shape's own offset wins. A placeholder without one inherits. Any other shape without
        // an offset keeps the Top that DeckShape starts with.
        if (!topOf(s, shape.Top) && isPlaceholder)
            shape.Top = inheritance.inheritedTop(layout, ph);
        // Set only while titleShape is negative, so a later title placeholder does not replace an
        // earlier one.
        if (isPlaceholder && isTitleType(ph.type) && slide.titleShape < 0)
            slide.titleShape = static_cast<int>(slide.Shapes.size());
        slide.Shapes.append(shape);
    }
    return true;
}

// Integer division: a budget of 256 MiB reads as "256 MB".
QString tooLarge(qint64 budget)
{
    return QStringLiteral("The presentation is too large to read: its slides hold more than %1 MB of text.")
        .arg(budget / (1024 * 1024));
}

} // namespace

// The finish lambda puts the budget message in place of any other error, because a refused read
// otherwise looks like a missing or damaged part.
DeckPackage ReadDeckPackage(const QString& path, const DeckReadOptions& options)
{
    DeckPackage result;
    ZipPackage zip(path);
    zip.setBudget(options.maxBytes);
    auto finish = [&](const QString& error) {
        result.error = zip.overBudget() ? tooLarge(options.maxBytes) : error;
        result.bytesRead = zip.bytesRead();
        return result;
    };
    if (!zip.isOpen())
        return finish(QStringLiteral("The file is not a presentation or it is damaged."));
    // The rels of "" are "_rels/.rels", the package root's relationships.
    const QString presentation = targetOfType(readRels(zip, QStringLiteral("")), "/officeDocument");
    pugi::xml_document pres;
    if (presentation.isEmpty() || !parse(zip, presentation, pres) || !isNamed(pres.document_element(), "presentation"))
        return finish(QStringLiteral("The file is not a presentation or it is damaged."));
    const QHash<QString, Relationship> presRels = readRels(zip, presentation);
    Inheritance inheritance{zip, {}, {}};

    // A slide list may name one part many times: each part is read once and its slide repeated.
    QHash<QString, DeckSlide> read;
    const pugi::xml_node list = child(pres.document_element(), "sldIdLst");
    int position = 0;
    for (pugi::xml_node entry : list.children()) {
        if (!isNamed(entry, "sldId"))
            continue;
        if (options.cancelled && options.cancelled()) {
            result.cancelled = true;
            return finish(QString());
        }
        // position counts only sldId entries, and it numbers both the error messages and the
        // default names.
        ++position;
        qint64 id = 0;
        QString relId;
        // The unprefixed "id" is the numeric slide id; a prefixed id such as "r:id", under any
        // prefix, is the relationship id.
        for (pugi::xml_attribute a : entry.attributes()) {
            if (std::strcmp(a.name(), "id") == 0)
                id = a.as_llong();
            else if (std::strcmp(localName(a.name()), "id") == 0)
                relId = text(a.value());
        }
        const QString part = presRels.value(relId).target;
        auto known = read.find(part);
        if (known == read.end()) {
            DeckSlide fresh;
            if (!readSlide(zip, part, inheritance, fresh))
                return finish(QStringLiteral("The presentation is damaged: slide %1 cannot be read.").arg(position));
            known = read.insert(part, fresh);
        }
        DeckSlide slide = *known;
        slide.SlideID = id;
        // Example: an unnamed third slide becomes "Slide3".
        if (slide.Name.isEmpty())
            slide.Name = QStringLiteral("Slide") + QString::number(position);
        result.deck.slides.append(slide);
        result.slideParts.append(part);
    }
    return finish(QString());
}

// The target is removed first because QFile::copy does not overwrite. The copy is then opened for
// writing. Each part is edited once, and a part whose root tag is not found is left unchanged.
bool CopyPackageShowingSlides(const QString& source, const QStringList& slideParts, const QString& target, QString* why)
{
    auto failed = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    QFile::remove(target);
    if (!QFile::copy(source, target))
        return failed(QStringLiteral("The presentation could not be copied."));
    ZipPackage zip(target, 0);
    if (!zip.isOpen())
        return failed(QStringLiteral("The copy of the presentation cannot be opened."));
    // Only the "show" attribute of each slide's root element is dropped; the rest stays byte for
    // byte as it was.
    static const QRegularExpression hidden(QStringLiteral("\\sshow\\s*=\\s*[\"'](0|false)[\"']"));
    // zip_source_buffer with freep 0 uses the bytes in place, and libzip reads them at zip_close,
    // so each buffer must live until commit.
    std::vector<std::unique_ptr<QByteArray>> buffers;
    QSet<QString> changed;
    for (const QString& part : slideParts) {
        if (changed.contains(part))
            continue;
        changed.insert(part);
        QByteArray data;
        if (!zip.read(part, data))
            return failed(QStringLiteral("Slide %1 cannot be read.").arg(part));
        // The first "<p:sld" is the root element of a slide part. ":sld " covers the case where
        // the root uses another prefix.
        qsizetype start = data.indexOf("<p:sld");
        if (start < 0)
            start = data.indexOf(":sld ");
        const qsizetype end = start < 0 ? -1 : data.indexOf('>', start);
        if (end < 0)
            continue;
        QString tag = QString::fromUtf8(data.mid(start, end - start));
        tag.remove(hidden);
        auto buffer = std::make_unique<QByteArray>(data.left(start) + tag.toUtf8() + data.mid(end));
        zip_source_t* src = zip_source_buffer(zip.handle(), buffer->constData(), static_cast<zip_uint64_t>(buffer->size()), 0);
        const zip_int64_t index = zip_name_locate(zip.handle(), part.toUtf8().constData(), 0);
        // When the replace fails, libzip has not taken the source, so it is freed here.
        if (!src || index < 0 || zip_file_replace(zip.handle(), static_cast<zip_uint64_t>(index), src, 0) != 0) {
            if (src)
                zip_source_free(src);
            return failed(QStringLiteral("Slide %1 could not be changed.").arg(part));
        }
        buffers.push_back(std::move(buffer));
    }
    // If the write fails, the destructor discards the changes and the target stays an unchanged
    // copy of the source.
    if (!zip.commit())
        return failed(QStringLiteral("The copy of the presentation could not be written."));
    return true;
}

} // namespace kalvio
