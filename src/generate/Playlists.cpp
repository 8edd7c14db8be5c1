#include "generate/Playlists.h"

#include "generate/GeneratedFile.h"
#include "generate/ScriptText.h"
#include "model/TimeValues.h"
#include "util/FileHelpers.h"

#include <QFile>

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

} // namespace

QString AsxPlaylistText(const QString& mediaReference, double startOffset)
{
    QString t = QStringLiteral("<ASX Version=\"3.0\">") + kCrLf + QStringLiteral("\t<ENTRY>") + kCrLf;
    if (startOffset > 0.1) {
        const qint32 ms = roundToInt32(startOffset * 1000.0);
        t += QStringLiteral("\t\t<STARTTIME VALUE= \"") + FormatMs(ms) + QStringLiteral("\"/>") + kCrLf;
    }
    t += QStringLiteral("\t\t<Ref href = \"") + mediaReference + QStringLiteral("\" />") + kCrLf;
    t += QStringLiteral("\t</ENTRY>") + kCrLf + QStringLiteral("</ASX>");
    return t;
}

QString RamPlaylistText(const QString& mediaReference, bool mediaUrlBoxEmpty)
{
    // Only spaces count as blank (a tab is kept as it is).
    const bool blank = QString(mediaReference).remove(QLatin1Char(' ')).isEmpty();
    QString reference = blank ? QStringLiteral("novideofile.rm") : mediaReference;
    reference.replace(QLatin1Char('\\'), QLatin1Char('/'));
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
