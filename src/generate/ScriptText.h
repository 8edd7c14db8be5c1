#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

namespace kalvio {

// User texts (title, presenter, introduction, captions) carry three markers until they are stored:
// "$Z1*" a line break, "$Z2*" a double quote, "$Z3*" a backslash. Each writer turns them into the
// escapes of its own encoding.
inline constexpr const char* kLineBreakMarker = "$Z1*";
inline constexpr const char* kQuoteMarker = "$Z2*";
inline constexpr const char* kBackslashMarker = "$Z3*";

// Replaces, in this order: backslash, double quote, CR space LF space, CR LF, lone CR, lone LF by
// their markers, then escapes what is left that a script string cannot hold (EscapeScriptControls).
// Cannot fail.
QString EncodeScriptText(const QString& text);

// Every control character (below 32, DEL), U+2028 and U+2029 as a script escape of four hex digits (backslash, "u", digits), and "</" as
// "<\/", so that the text stays inside a double-quoted script string, also when the script is
// embedded in a page. Backslashes and quotes are the markers' job. Cannot fail.
QString EscapeScriptControls(const QString& text);

// The markers as the UTF-16 data script writes them: "$Z1*" -> "<br>", then "$Z2*" -> \", then
// "$Z3*" -> \\ over the whole text. Cannot fail.
QString ApplyStringEscapes(const QString& text);

// The text as the XML library stores it in element content, UTF-8: "&" "&amp;", "<" "&lt;",
// ">" "&gt;", control characters below 32 other than TAB, CR and LF as "&#NN;". NUL characters
// are dropped (element text cannot hold them). Cannot fail.
QByteArray XmlElementTextBytes(const QString& text);

// The whole scratch document of the UTF-8 writers, byte for byte as the XML library saves it:
// "<TEMPFILE>  <JSFILE>" text "</JSFILE>" CR LF "</TEMPFILE>" LF. Cannot fail.
QByteArray Utf8ScratchDocument(const QString& text);

// The stored UTF-8 form of a text: XmlElementTextBytes with the markers turned into UTF-8
// escapes ("$Z3*" -> \\, then "$Z1*" -> "<BR>", then "$Z2*" -> \"). Equal to
// ExtractUtf8Text(Utf8ScratchDocument(text)). Cannot fail.
QByteArray Utf8ScriptBytes(const QString& text);

// Every occurrence of `search` (ASCII/Latin-1 bytes; an empty search means CR LF) in `source`
// replaced by `replacement`, scanning left to right without overlap. No match gives a copy.
QByteArray ReplaceBytes(const QByteArray& source, const QByteArray& search, const QByteArray& replacement);

// The content of the "JSFILE" element of a saved scratch document, markers turned into UTF-8
// escapes. Without an opening tag in the first 200 bytes the content starts at byte 8, without a
// closing tag from byte 20 on it runs to the end; bytes too short for either give "".
QByteArray ExtractUtf8Text(const QByteArray& savedDocument);

// A number in the general form: no trailing zeros, no decimal point for whole numbers, "." as
// the decimal separator whatever the locale (125.5, 90, 0). Cannot fail.
QString FormatGeneralNumber(double value);

// Sorts ascending in place.
void SortLongs(QVector<qint32>& values);

// The file URL of an absolute local path with every character that means something in an address
// encoded ("#", "?", "%", blanks, a backslash, non-ASCII letters): file:///a/C%23%20talk/x.png.
// A path that is not absolute gives EncodedRelativeUrl. Cannot fail.
QString EncodedFileUrl(const QString& absolutePath);

// A file name as a relative address beside the page, encoded the same way ("my#1.png" ->
// "my%231.png"); "/" is kept as the folder separator. Cannot fail.
QString EncodedRelativeUrl(const QString& name);

// The text as a JavaScript string literal, quotes included, escaped as JSON does.
QString JsonStringLiteral(const QString& text);

} // namespace kalvio
