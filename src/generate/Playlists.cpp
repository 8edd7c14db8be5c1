#include "generate/Playlists.h"

#include "generate/GeneratedFile.h"
#include "generate/ScriptText.h"
#include "model/TimeValues.h"
#include "util/FileHelpers.h"

#include <QFile>
#include <QUrl>

namespace kalvio {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool writePlaylist(GenerationContext& context, const QString& path, const QString& text)
{
    // The file ends with one more line end after the text.
    const QString fileText = text + kCrLf;
    const FileWriteResult result = ReplaceFileContents(path, fileText.toUtf8());
    if (result.accessDenied()) {
        context.warnWriteFile(WriteFileText::kMediaPlayerFile, path);
        return false;
    }
    if (!result.written()) {
        context.noteProblem(path, result.reason);
        return false;
    }
    const QString scriptPath = PlaylistScriptPath(path);
    const FileWriteResult script =
        ReplaceFileContents(scriptPath, PlaylistScriptText(fileText).toUtf8());
    if (!script.written())
        context.noteProblem(scriptPath, script.reason);
    return true;
}

// The reference as the value of a double-quoted XML attribute: a file name with a quote, "&" or
// a bracket would otherwise end the attribute or break the playlist; a line break would be read
// back as a blank.
QString attributeValue(const QString& text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        switch (u) {
        case '&': out.append(QLatin1String("&amp;")); break;
        case '<': out.append(QLatin1String("&lt;")); break;
        case '>': out.append(QLatin1String("&gt;")); break;
        case '"': out.append(QLatin1String("&quot;")); break;
        case '\'': out.append(QLatin1String("&#39;")); break;
        default:
            if (u < 0x20 || u == 0x7F)
                out.append(QStringLiteral("&#%1;").arg(static_cast<uint>(u)));
            else
                out.append(c);
        }
    }
    return out;
}

// A RAM playlist names one address per line: a line break or another control character in the
// reference is written percent-encoded, so that it cannot start a line of its own.
QString oneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == 0x2028 || u == 0x2029)
            out.append(QString::fromLatin1(QUrl::toPercentEncoding(QString(c))));
        else
            out.append(c);
    }
    return out;
}

} // namespace

QString AsxPlaylistText(const QString& mediaReference, double startOffset)
{
    QString t = QStringLiteral("<ASX Version=\"3.0\">") + kCrLf + QStringLiteral("\t<ENTRY>") + kCrLf;
    if (startOffset > 0.1) {
        const qint32 ms = roundToInt32(startOffset * 1000.0);
        t += QStringLiteral("\t\t<STARTTIME VALUE= \"") + FormatMs(ms) + QStringLiteral("\"/>") + kCrLf;
    }
    t += QStringLiteral("\t\t<Ref href = \"") + attributeValue(mediaReference) + QStringLiteral("\" />") + kCrLf;
    t += QStringLiteral("\t</ENTRY>") + kCrLf + QStringLiteral("</ASX>");
    return t;
}

QString RamPlaylistText(const QString& mediaReference, bool mediaUrlBoxEmpty)
{
    // Only spaces count as blank (a tab is kept as it is).
    const bool blank = QString(mediaReference).remove(QLatin1Char(' ')).isEmpty();
    QString reference = blank ? QStringLiteral("novideofile.rm") : mediaReference;
    reference.replace(QLatin1Char('\\'), QLatin1Char('/'));
    reference = oneLine(reference);
    if (mediaUrlBoxEmpty)
        reference.prepend(QStringLiteral("file://"));
    return reference + kCrLf;
}

QString PlaylistScriptText(const QString& playlistText)
{
    return QStringLiteral("g_PlaylistText = ") + JsonStringLiteral(playlistText) + QLatin1Char(';') + kCrLf;
}

QString PlaylistScriptPath(const QString& playlistPath)
{
    return FolderOf(playlistPath) + QStringLiteral("playlist.js");
}

bool WriteAsxPlaylist(GenerationContext& context, const QString& mediaReference, const QString& path, double startOffset)
{
    return writePlaylist(context, path, AsxPlaylistText(mediaReference, startOffset));
}

bool WriteRamPlaylist(GenerationContext& context, const QString& mediaReference, const QString& path,
                      bool mediaUrlBoxEmpty)
{
    return writePlaylist(context, path, RamPlaylistText(mediaReference, mediaUrlBoxEmpty));
}

bool RemovePlaylist(const QString& path)
{
    bool gone = true;
    for (const QString& p : {path, PlaylistScriptPath(path)}) {
        if (FileExists(p) && !QFile::remove(p))
            gone = false;
    }
    return gone;
}

} // namespace kalvio
