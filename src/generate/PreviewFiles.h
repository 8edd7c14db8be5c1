#pragma once

#include "generate/DataScript.h"
#include "generate/GenerationContext.h"
#include "generate/PreviewAccess.h"

#include <QString>
#include <QUrl>
#include <optional>

namespace kalvio {

class MediaDurationSource;
class Project;
class SettingsStore;

// Everything the preview is generated from, as plain values.
struct PreviewInputs {
    DataScriptInputs data;
    QString strWorkRoot;
    QString templateDir;        // strTemplateDir; "" when no template is selected
    QString pageFormat;         // PageFormat of the selected template
    bool blnWindowsMedia = true;
    QString strMediaFile;       // "" when the project has no media
    QString strMediaUrl;        // the "Media Server URL" box
    QString firstRowTime;       // "Time" text of the synchronization view's first row; "" when empty
    QString playableMediaFile;  // a browser-playable copy of strMediaFile; "" when it plays as it is
};

// What the preview shows, and what the page-loaded handler hands the page.
struct PreviewPage {
    bool hasTemplate = false;
    bool assembled = false;     // shown from the assembled copy in work root + "/TempHTML"
    QString address;            // the address the preview shows (text form), "about:blank" without template
    QUrl url;                   // the same address as a URL, paths properly encoded
    QString dataScriptUrl;      // for the element "scriptdata"
    QString playlistUrl;        // for "MediaPlayer" (URL) or "RealPlayer" (SetSource)
    QString pptTopSource;       // for "PPTTop" of a template that is not assembled
    QString mediaFileName;      // for the player's fileName: the playable copy when there is one
    bool playsCopy = false;     // mediaFileName is a browser-playable copy of the project's media
    PreviewAccess access;       // what the shown pages may load
};

// "file://" followed by the absolute path. Cannot fail.
QString FileUrlText(const QString& absolutePath);

// A template is assembled when its folder holds details.xml and its page style is not "CSS".
// An unreadable folder counts as one without details.xml.
bool IsAssembledTemplate(const QString& templateDir, const QString& pageFormat);

// Writes the preview: the playlist (or removes an old index.ram), the data script and, for an
// assembled template, the template copy in work root + "/TempHTML" with the assembled main page
// and slide frame page. Without a template nothing is written and the page is "about:blank".
// Failures follow the writers: "Write File" warnings for locked files, the rest noted in
// context.problems; the preview goes on with whatever was written.
PreviewPage WritePreviewFiles(GenerationContext& context, const PreviewInputs& inputs);

// The start time box as seconds: the user's number format or "." as decimal separator; blank
// counts 0. Nothing when the text is not a number.
std::optional<double> ParseStartOffset(const QString& text);

// The message for a start time that is not a number. Cannot fail.
QString StartOffsetNotANumberMessage(const QString& text);

// Gathers the data script inputs from the open project, the settings ("AutoStart") and the media
// length, for a preview or a publication. Nothing (and `error` says why) when the start time is
// not a number.
std::optional<DataScriptInputs> DataScriptInputsFromProject(const Project& project, const SettingsStore& settings,
                                                            const MediaDurationSource& duration,
                                                            const QString& programDir, QString* error = nullptr);

// Gathers the preview inputs from the open project, the settings ("AutoStart") and the media
// length. Nothing (and `error` says why) when the start time is not a number.
std::optional<PreviewInputs> PreviewInputsFromProject(const Project& project, const SettingsStore& settings,
                                                      const MediaDurationSource& duration,
                                                      const QString& programDir, QString* error = nullptr);

} // namespace kalvio
