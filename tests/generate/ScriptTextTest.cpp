/*
 * Checks the script-text helpers. EncodeScriptText turns backslashes, quotes and line breaks into
 * $Z markers, and ApplyStringEscapes and the UTF-8 writers turn the markers back. ReplaceBytes,
 * ExtractUtf8Text, SortLongs, FormatGeneralNumber and JsonStringLiteral are checked as well. The
 * UTF-8 writers are compared byte for byte with a document saved by pugixml, which serves as the
 * reference.
 */
#include "GenerateTestKit.h"

#include "generate/ScriptText.h"
#include "projectfile/XmlElements.h"

#include <QRandomGenerator>
#include <pugixml.hpp>
#include <sstream>

using namespace kalvio;
using namespace kalvio::generatetest;

namespace {

// The scratch document as the XML library itself saves it.
QByteArray savedByXmlLibrary(const QString& text)
{
    // Wraps the text in a JSFILE element under TEMPFILE and saves it with tab indents, no
    // declaration and UTF-8 encoding.
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("TEMPFILE");
    AppendXmlElement(root, "JSFILE", text);
    std::ostringstream out;
    doc.save(out, "\t", pugi::format_default | pugi::format_no_declaration, pugi::encoding_utf8);
    return QByteArray::fromStdString(out.str());
}

} // namespace

TEST(ScriptText, EncodeScriptTextMarksInItsOrder)
{
    // CR LF is one break, but LF followed by CR gives two markers. Backslash becomes $Z3* and a
    // quote becomes $Z2*.
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"plain", "plain"},
        {"a\\b\"c", "a$Z3*b$Z2*c"},
        {"a\r \n b", "a$Z1*b"},
        {"a\r\nb\rc\nd", "a$Z1*b$Z1*c$Z1*d"},
        {"a\n\rb", "a$Z1*$Z1*b"},
        {"a\r \nb", "a$Z1* $Z1*b"}, // only CR space LF space counts as one break
        {"\\\"", "$Z3*$Z2*"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(EncodeScriptText(QString::fromLatin1(c.in))), c.out) << c.in;
    // Markers 1, 2 and 3 become <br>, an escaped quote and an escaped backslash.
    EXPECT_EQ(str(ApplyStringEscapes(QStringLiteral("$Z1*$Z2*$Z3*"))), "<br>\\\"\\\\");
}

// The UTF-8 writers produce their bytes directly; they must be the bytes the XML detour gives.
TEST(ScriptText, Utf8FormMatchesTheXmlLibraryDetour)
{
    QStringList texts = {
        QStringLiteral("plain"),
        QStringLiteral("R&D <b> \"quoted\" 'single' >"),
        QStringLiteral("tab\there\r\nCR LF\rCR"),
        QStringLiteral("caf\u00e9 \u4e2d\u6587 \U0001F600"),
        QStringLiteral("$Z1*$Z2*$Z3*&$Z1*"),
        QStringLiteral("]]> <!-- --> &amp;"),
    };
    QString controls;
    // Every control character from 1 to 31, plus DEL.
    for (ushort u = 1; u < 32; ++u)
        controls.append(QChar(u));
    controls.append(QChar(0x7F));
    texts << controls;
    // A spread of random texts over the characters that matter.
    const QString alphabet = QStringLiteral("ab<>&\"'\\$Z123*\r\n\t\u00e9\u20ac") + QChar(1) + QChar(31);
    // The fixed seed gives the same 200 texts on every run.
    QRandomGenerator random(1234);
    for (int i = 0; i < 200; ++i) {
        QString s;
        // Lengths run from 1 to 39, since the upper bound is excluded.
        const int n = random.bounded(1, 40);
        for (int j = 0; j < n; ++j)
            s.append(alphabet.at(random.bounded(static_cast<int>(alphabet.size()))));
        texts << s;
    }
    for (const QString& t : texts) {
        const QByteArray saved = savedByXmlLibrary(t);
        EXPECT_EQ(Utf8ScratchDocument(t), saved) << str(t);
        // The script bytes must equal the text that ExtractUtf8Text pulls out of the reference
        // document.
        EXPECT_EQ(Utf8ScriptBytes(t), ExtractUtf8Text(saved)) << str(t);
    }
    EXPECT_EQ(Utf8ScratchDocument(QString()), savedByXmlLibrary(QString()));
    // In this writer $Z1* becomes an upper-case <BR>, unlike the lower-case <br> from
    // ApplyStringEscapes, and &, < and > become entities.
    EXPECT_EQ(str(Utf8ScriptBytes(QStringLiteral("a&b<c>d$Z3*$Z1*$Z2*"))), "a&amp;b&lt;c&gt;d\\\\<BR>\\\"");
}

TEST(ScriptText, ReplaceBytesCases)
{
    const struct {
        const char* source;
        const char* search;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"no placeholder here", "<$X$>", "R", "no placeholder here"},
        {"<$X$>middle<$X$>", "<$X$>", "R", "RmiddleR"},   // twice, and at byte 0
        {"<$X$>", "<$X$>", "", ""},
        {"a<$X$", "<$X$>", "R", "a<$X$"},                 // cut short at the end
        {"line\r\nline\r\n", "", "|", "line|line|"},       // empty search is CR LF
        {"aaaa", "aa", "b", "bb"},                         // no overlap
        {"", "x", "y", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(str(ReplaceBytes(c.source, c.search, c.replacement)), c.result) << c.source << " / " << c.search;
}

TEST(ScriptText, ExtractUtf8TextOfShortOrBrokenDocuments)
{
    EXPECT_EQ(ExtractUtf8Text(QByteArray()), QByteArray());
    // A self-closing JSFILE and a JSFILE with no end tag both give empty bytes.
    EXPECT_EQ(ExtractUtf8Text("<TEMPFILE>  <JSFILE />\r\n</TEMPFILE>\n"), QByteArray());
    EXPECT_EQ(ExtractUtf8Text("<TEMPFILE>  <JSFILE>no end"), QByteArray());
    // Markers inside the extracted text are turned into their script form.
    EXPECT_EQ(str(ExtractUtf8Text("<TEMPFILE>  <JSFILE>x$Z1*y</JSFILE>\r\n</TEMPFILE>\n")), "x<BR>y");
}

TEST(ScriptText, SortLongsAndNumbers)
{
    // Includes the int32 minimum and maximum and a duplicate 5.
    QVector<qint32> v = {5, -3, 5, 0, 2147483647, -2147483647 - 1, 7};
    SortLongs(v);
    EXPECT_EQ(v, (QVector<qint32>{-2147483647 - 1, -3, 0, 5, 5, 7, 2147483647}));
    EXPECT_EQ(str(FormatGeneralNumber(125.5)), "125.5");
    // Negative zero prints as 0.
    EXPECT_EQ(str(FormatGeneralNumber(-0.0)), "0");
    EXPECT_EQ(str(FormatGeneralNumber(1e-3)), "0.001");
}

TEST(ScriptText, JsonStringLiteralEscapesAsJsonDoes)
{
    EXPECT_EQ(str(JsonStringLiteral(QStringLiteral("a\"b\\c\r\n\t\x01 \u00e9/"))), "\"a\\\"b\\\\c\\r\\n\\t\\u0001 \u00e9/\"");
    EXPECT_EQ(str(JsonStringLiteral(QString(QChar(0xD800)))), "\"\\ud800\"");
    // Line terminators to older script engines.
    EXPECT_EQ(str(JsonStringLiteral(QString(QChar(0x2028)) + QChar(0x2029))), "\"\\u2028\\u2029\"");
}
