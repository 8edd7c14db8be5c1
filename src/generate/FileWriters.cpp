/*
 * Turns generated text into file bytes and sends every write through ReplaceFileContents, turning
 * its outcome into a context warning or a noted problem. WriteScriptFile picks UTF-16 with a byte
 * order mark in Preview unless the page style is HTML-Frame, and UTF-8 otherwise. The UTF-8 path
 * writes a scratch document under work root + "/tempdata" before the target, so a write-protected
 * scratch document stops the run before the target is touched.
 */
#include "generate/FileWriters.h"

#include "generate/GeneratedFile.h"
#include "generate/ScriptText.h"

namespace kalvio {

namespace {

// Emits FF FE, then each UTF-16 code unit low byte first, so "A" (0x0041) becomes 41 00; a
// surrogate pair goes out as its two code units.
QByteArray utf16WithBom(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(2 + text.size() * 2);
    bytes.append('\xFF').append('\xFE');
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        bytes.append(static_cast<char>(u & 0xFF));
        bytes.append(static_cast<char>(u >> 8));
    }
    return bytes;
}

// The UTF-8 branch shared by WriteScriptFile and WriteUtf8File.
bool writeUtf8Script(GenerationContext& context, const QString& path, const QString& text, const QString& scratchName,
                     QByteArray* bytesOut)
{
    const QString scratch = context.strWorkRoot + QStringLiteral("/tempdata/") + scratchName;
    const QByteArray bytes = Utf8ScriptBytes(text);
    if (bytesOut)
        *bytesOut = bytes;

    // The scratch document is kept beside the other scratch files as a record of what was
    // encoded; the bytes themselves are produced directly.
    const FileWriteResult doc = ReplaceFileContents(scratch, Utf8ScratchDocument(text));
    // Only access denial stops here; any other scratch failure is noted and the target is still
    // written.
    if (doc.accessDenied()) {
        context.warnWriteFile(WriteFileText::kScratchDocument, scratch);
        return false;
    }
    if (!doc.written())
        context.noteProblem(scratch, doc.reason);

    const FileWriteResult result = ReplaceFileContents(path, bytes);
    if (result.accessDenied()) {
        context.warnWriteFile(WriteFileText::kUtf8Target, path);
        return false;
    }
    if (!result.written()) {
        context.noteProblem(path, result.reason);
        return false;
    }
    return true;
}

} // namespace

bool WriteUnicodeFile(GenerationContext& context, const QString& path, const QString& text)
{
    const FileWriteResult result = ReplaceFileContents(path, utf16WithBom(text));
    if (result.accessDenied()) {
        context.warnWriteFile(WriteFileText::kMediaPlayerFile, path);
        return false;
    }
    if (!result.written()) {
        context.noteProblem(path, result.reason);
        return false;
    }
    return true;
}

bool WriteScriptFile(GenerationContext& context, const QString& path, const QString& text)
{
    if (context.blnPreviewMode && !context.isHtmlFrame())
        return WriteUnicodeFile(context, path, text);
    return writeUtf8Script(context, path, text, QStringLiteral("foo.xml"), nullptr);
}

QByteArray WriteUtf8File(GenerationContext& context, const QString& path, const QString& text)
{
    QByteArray bytes;
    // The success flag is dropped on purpose: the caller gets the encoded bytes either way, and
    // BuildTemplatePage and BuildSlideFramePage splice them into their pages.
    writeUtf8Script(context, path, text, QStringLiteral("foo1.xml"), &bytes);
    return bytes;
}

} // namespace kalvio
