#pragma once

#include "generate/GenerationContext.h"

#include <QByteArray>
#include <QString>

namespace kalvio {

// A captions file as the page plays it: WebVTT text, or why the file cannot be used.
struct CaptionsText {
    QString vtt;    // the WebVTT text; "" when the file was refused
    QString error;  // the whole message for the author; "" when the file is usable
    int line = 0;   // the 1-based line where reading failed; 0 when it did not fail there

    bool ok() const { return error.isEmpty(); }
};

// Reads captions from their bytes. A text that begins with "WEBVTT", or a file named .vtt, is
// WebVTT: its cue times are checked and the text is kept as it stands (line ends made LF). Anything
// else is read as SubRip: the numbering is dropped, "00:00:01,500" becomes "00:00:01.500", <b> <i>
// <u> stay, <font> and {\an8}-style positioning are removed, and any other "<", "&" or "-->" in a
// caption is escaped. `fileName` names the file in the message and tells a .vtt file. Cannot fail.
CaptionsText ConvertCaptions(const QByteArray& bytes, const QString& fileName);

// Reads and converts the captions file at `path`; a missing or unreadable file is refused too.
CaptionsText ReadCaptionsFile(const QString& path);

// The names of the captions beside the page: the WebVTT file, and the same text as a script
// (g_CaptionsText) for a page opened from disk, which may not read neighbouring files.
inline const QString kCaptionsVttName = QStringLiteral("captions.vtt");
inline const QString kCaptionsScriptName = QStringLiteral("captions.js");

// Writes captions.js into `folder` (g_CaptionsText = the WebVTT text, or null when `vtt` is empty)
// and captions.vtt beside it, or, when `vtt` is empty, removes the captions.vtt an earlier run
// left there. Failures are noted in the context. True when nothing failed.
bool WriteCaptionsFiles(GenerationContext& context, const QString& vtt, const QString& folder);

} // namespace kalvio
