#pragma once

#include "generate/GenerationContext.h"

#include <QString>

namespace kalvio {

// The ASX 3.0 text naming one media reference, lines ending CR LF; a start offset above 0.1 s adds
// a STARTTIME line. The reference is written as an attribute value: "&", "<", ">", both quotes
// and control characters as entities. Cannot fail.
QString AsxPlaylistText(const QString& mediaReference, double startOffset);

// The RAM text: the reference ("novideofile.rm" when empty or only spaces) with slashes for
// backslashes and control characters percent-encoded, "file://" in front when the "Media Server
// URL" box is empty, then an empty line. Cannot fail.
QString RamPlaylistText(const QString& mediaReference, bool mediaUrlBoxEmpty);

// The script beside a playlist that pages opened from disk read instead of the playlist itself:
// g_PlaylistText = "<the playlist text>"; followed by CR LF. Cannot fail.
QString PlaylistScriptText(const QString& playlistText);

// The path of the playlist script written beside a playlist. Cannot fail.
QString PlaylistScriptPath(const QString& playlistPath);

// Write the playlist as UTF-8 at `path` and its playlist.js beside it. A write-protected playlist
// shows the "Write File" warning and neither file is written; other failures are noted in the
// context and passed over. True when the playlist was written.
bool WriteAsxPlaylist(GenerationContext& context, const QString& mediaReference, const QString& path, double startOffset);
bool WriteRamPlaylist(GenerationContext& context, const QString& mediaReference, const QString& path,
                      bool mediaUrlBoxEmpty);

// Removes a playlist left from an earlier run, with its playlist.js. False when one stays.
bool RemovePlaylist(const QString& path);

} // namespace kalvio
