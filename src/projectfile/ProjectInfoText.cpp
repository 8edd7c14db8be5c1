/*
 * Writes the indented JSON text of the project straight into one byte array. JsonText keeps only a
 * depth, whether the next entry is the first at its level, and whether a key was just written;
 * every key, value and bracket first calls separate(), which adds the comma, newline and indent
 * that belong before it. JsonText does not sort, so projectInfoText emits every key in sorted
 * order itself.
 */
#include "projectfile/ProjectInfoText.h"

#include "model/Project.h"

#include <QLocale>

#include <cmath>

namespace kalvio {

namespace {

// Writes indented JSON as Qt's writer does: four spaces a level, "key": value, the keys of each
// object in sorted order (the callers give them so), doubles in their shortest form, integers as
// integers, and only quotes, backslashes and control characters escaped.
class JsonText {
public:
    explicit JsonText(QByteArray& out) : m_out(out) {}

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    void key(const char* name)
    {
        separate();
        m_out += '"';
        m_out += name;
        m_out += "\": ";
        // Lets the value or bracket that follows stay on the key's line, with no comma or indent.
        m_afterKey = true;
    }
    void value(const QString& text)
    {
        separate();
        escaped(text);
    }
    // Callers cast narrower integer fields to qint64: a qint16 or int would convert equally well
    // to qint64, bool and double, and the call would be ambiguous.
    void value(qint64 n)
    {
        separate();
        m_out += QByteArray::number(n);
    }
    void value(bool b)
    {
        separate();
        m_out += b ? "true" : "false";
    }
    void value(double d)
    {
        separate();
        // Non-finite values become null. Shortest form prints the fewest digits that give back the
        // same double: 1.5 prints as 1.5, 2.0 as 2.
        m_out += std::isfinite(d) ? QByteArray::number(d, 'g', QLocale::FloatingPointShortest) : QByteArray("null");
    }

private:
    void open(char bracket)
    {
        separate();
        m_out += bracket;
        m_out += '\n';
        ++m_depth;
        m_first = true;
    }
    void close(char bracket)
    {
        --m_depth;
        // For an empty array opened after a key at depth 1, open wrote "[\n" and set m_first, so
        // no second newline comes here and the result is "[\n    ]"; a filled array gets a newline
        // after its last entry.
        if (!m_first)
            m_out += '\n';
        m_out.append(4 * m_depth, ' ');
        m_out += bracket;
        m_first = false;
        // Only the outermost bracket ends the text with a newline.
        if (m_depth == 0)
            m_out += '\n';
    }
    // What goes before a value or a key: nothing after a key, else the comma of the one before
    // and the indent.
    void separate()
    {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        // At depth 0 the opening brace gets no indent.
        if (m_depth == 0)
            return;
        if (!m_first)
            m_out += ",\n";
        m_first = false;
        m_out.append(4 * m_depth, ' ');
    }
    void escaped(const QString& text)
    {
        static const char hex[] = "0123456789abcdef";
        m_out += '"';
        const QByteArray utf8 = text.toUtf8();
        qsizetype plain = 0;
        for (qsizetype i = 0; i < utf8.size(); ++i) {
            const uchar c = static_cast<uchar>(utf8[i]);
            // Bytes from 0x20 up, other than the quote and backslash, are copied in runs; UTF-8
            // bytes of non-ASCII characters are all 0x80 or more and pass through as they are.
            if (c >= 0x20 && c != '"' && c != '\\')
                continue;
            m_out.append(utf8.constData() + plain, i - plain);
            plain = i + 1;
            m_out += '\\';
            switch (c) {
            case '"': m_out += '"'; break;
            case '\\': m_out += '\\'; break;
            case '\b': m_out += 'b'; break;
            case '\f': m_out += 'f'; break;
            case '\n': m_out += 'n'; break;
            case '\r': m_out += 'r'; break;
            case '\t': m_out += 't'; break;
            default:
                m_out += "u00";
                m_out += hex[c >> 4];
                m_out += hex[c & 0xf];
            }
        }
        m_out.append(utf8.constData() + plain, utf8.size() - plain);
        m_out += '"';
    }

    QByteArray& m_out;
    int m_depth = 0;
    bool m_first = true;
    bool m_afterKey = false;
};

QString masked(const QString& password)
{
    return password.isEmpty() ? QString() : QStringLiteral("********");
}

void writePublish(JsonText& j, const udtPublish& p)
{
    j.beginObject();
    j.key("blnFTP"); j.value(p.blnFTP);
    j.key("strDir"); j.value(p.strDir);
    j.key("strPassword"); j.value(masked(p.strPassword));
    j.key("strPort"); j.value(p.strPort);
    j.key("strSavePath"); j.value(p.strSavePath);
    j.key("strServer"); j.value(p.strServer);
    j.key("strUrl"); j.value(p.strUrl);
    j.key("strUser"); j.value(p.strUser);
    j.endObject();
}

} // namespace

QByteArray projectInfoText(const Project& project)
{
    QByteArray out;
    // Only a size guess for the buffer, growing with the item count; the text is the same if it is
    // wrong.
    out.reserve(512 + project.colSlideSyn.Count() * 420);
    JsonText j(out);
    j.beginObject();
    // Keys at every level are written in sorted order; a key moved out of that order would change
    // the text's key order.
    j.key("blnModified"); j.value(project.blnModified());
    j.key("caption"); j.value(project.caption());
    j.key("items");
    j.beginArray();
    for (const auto& item : project.colSlideSyn) {
        j.beginObject();
        j.key("blnSyn"); j.value(item->blnSyn);
        j.key("intImageIndex"); j.value(qint64(item->intImageIndex));
        j.key("intListNum"); j.value(qint64(item->intListNum));
        j.key("intPPTIndex"); j.value(qint64(item->intPPTIndex));
        j.key("intPPTNum"); j.value(qint64(item->intPPTNum));
        j.key("lngSynTime"); j.value(qint64(item->lngSynTime));
        j.key("nChild"); j.value(qint64(item->nChild));
        j.key("nLevel"); j.value(qint64(item->nLevel));
        j.key("sngAdvTime"); j.value(static_cast<double>(item->sngAdvTime));
        j.key("strSynFile"); j.value(item->strSynFile);
        j.key("strSynTopic"); j.value(item->strSynTopic);
        j.key("strTKey"); j.value(item->strTKey);
        j.endObject();
    }
    j.endArray();
    j.key("slideList");
    j.beginArray();
    for (const QString& row : project.slideList.rows())
        j.value(row);
    j.endArray();
    j.key("strMediaFile"); j.value(project.strMediaFile);
    j.key("strProjectFile"); j.value(project.strProjectFile);
    j.key("strTemplateDir"); j.value(project.udtProjectPaths_.strTemplateDir);
    j.key("syncList");
    j.beginArray();
    for (const SyncRow& row : project.syncList.rows()) {
        j.beginObject();
        j.key("contents"); j.value(row.contents);
        j.key("time"); j.value(row.time);
        j.key("tooltip"); j.value(row.tooltip);
        j.endObject();
    }
    j.endArray();
    j.key("tree");
    j.beginArray();
    for (const TreeNodeInfo& node : project.resourceTree.nodesInOrder()) {
        j.beginObject();
        j.key("caption"); j.value(node.caption);
        j.key("icon"); j.value(qint64(node.icon));
        j.key("key"); j.value(node.key);
        j.key("parent"); j.value(node.parent);
        j.endObject();
    }
    j.endArray();
    j.key("udtMediaPublish");
    writePublish(j, project.udtMediaPublish_);
    const udtPresenterInfo& info = project.udtPresenterInfo_;
    j.key("udtPresenterInfo");
    j.beginObject();
    j.key("strCaptionsPath"); j.value(info.strCaptionsPath);
    j.key("strIntro"); j.value(info.strIntro);
    j.key("strLogoPath"); j.value(info.strLogoPath);
    j.key("strPresenter"); j.value(info.strPresenter);
    j.key("strTitle"); j.value(info.strTitle);
    j.endObject();
    j.key("udtWebPublish");
    writePublish(j, project.udtWebPublish_);
    j.endObject();
    return out;
}

} // namespace kalvio
