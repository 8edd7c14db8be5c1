/*
 * Turns the open project into the files and the address that the preview shows.
 * PreviewInputsFromProject gathers the inputs first and stops before anything is written when the
 * start time is not a number or the captions cannot be used. WritePreviewFiles then writes the
 * playlist, the data script and its companions under work root + "/previewdir". For an assembled
 * template it also copies the template into "/TempHTML" and builds the main page and the slide
 * frame page there. The returned PreviewPage holds the address and the URLs that the page-loaded
 * handler gives the page. Writer failures are noted in the GenerationContext and the run goes on.
 */
#include "generate/PreviewFiles.h"

#include "generate/CaptionsFile.h"
#include "generate/PageCompanions.h"
#include "generate/GeneratedFile.h"
#include "generate/MediaDuration.h"
#include "generate/PageAssembly.h"
#include "generate/Playlists.h"
#include "generate/ScriptText.h"
#include "model/Project.h"
#include "util/FileHelpers.h"
#include "util/SettingsStore.h"

#include <QDir>
#include <QLocale>

namespace kalvio {

namespace {

// The template's plain files, copied into the preview's page folder (no events run meanwhile).
void copyTemplateFiles(GenerationContext& context, const QString& templateDir, const QString& destination)
{
    // Hidden and system files are included, but subfolders are not, since QDir::Dirs is not asked
    // for. A failed copy is noted and the loop goes on with the remaining files.
    const QFileInfoList files = QDir(templateDir).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& file : files) {
        const QString target = destination + QLatin1Char('/') + file.fileName();
        if (!CopyFileReplacing(file.filePath(), target))
            context.noteProblem(target, QStringLiteral("could not copy ") + file.filePath());
    }
}

QUrl previewUrl(const QString& page)
{
    QUrl url = QUrl::fromLocalFile(page);
    url.setQuery(QStringLiteral("preview"));
    return url;
}

} // namespace

// Plain concatenation with no encoding: "/a/C# talk/x.htm" stays as it is. The encoded form is
// kept in PreviewPage::url.
QString FileUrlText(const QString& absolutePath)
{
    return QStringLiteral("file://") + absolutePath;
}

// The format is compared exactly and case-sensitively, so any value other than "CSS" with
// details.xml present counts as assembled.
bool IsAssembledTemplate(const QString& templateDir, const QString& pageFormat)
{
    return FileExists(templateDir + QStringLiteral("/details.xml")) && pageFormat != QLatin1String("CSS");
}

PreviewPage WritePreviewFiles(GenerationContext& context, const PreviewInputs& in)
{
    PreviewPage page;
    // Returns before any file is touched; hasTemplate, assembled and the URLs keep their defaults.
    if (in.templateDir.isEmpty()) {
        page.address = QStringLiteral("about:blank");
        page.url = QUrl(page.address);
        return page;
    }
    page.hasTemplate = true;
    page.access = PreviewAccessOf(in);
    context.pageFormat = in.pageFormat;
    const QString previewDir = in.strWorkRoot + QStringLiteral("/previewdir");

    // The playlist.
    const QString playlist = previewDir + (in.blnWindowsMedia ? QStringLiteral("/index.asx") : QStringLiteral("/index.ram"));
    // Windows Media always writes index.asx, even without a media file. RealMedia without media
    // removes a stale index.ram instead. playlistUrl still names the path in either case.
    if (in.blnWindowsMedia)
        WriteAsxPlaylist(context, in.strMediaFile, playlist, in.data.startOffset);
    else if (!in.strMediaFile.isEmpty())
        WriteRamPlaylist(context, in.strMediaFile, playlist, in.strMediaUrl.isEmpty());
    else if (!RemovePlaylist(playlist))
        context.noteProblem(playlist, QStringLiteral("could not remove the old playlist"));

    // The data script.
    context.blnPreviewMode = true;
    // The mode flags are set before WriteDataScript and WritePageCompanions, so both write the
    // preview form.
    context.blnPublishMode = false;
    WriteDataScript(context, in.data, in.strWorkRoot, GenerationMode::Preview);
    WritePageCompanions(context, in.data, previewDir);

    // The page.
    page.assembled = IsAssembledTemplate(in.templateDir, in.pageFormat);
    if (page.assembled) {
        const QString pages = in.strWorkRoot + QStringLiteral("/TempHTML");
        // A failed mkdir is only noted; the template copy is still attempted and each failed file
        // is noted on its own.
        if (!FolderExists(pages) && !QDir().mkdir(pages))
            context.noteProblem(pages, QStringLiteral("could not create the folder"));
        copyTemplateFiles(context, in.templateDir, pages);
        // The assembled page carries its data within: what lies beside the data script goes beside it.
        WritePageCompanions(context, in.data, pages);
        // Without a data folder, the frame page goes into work root + "/tempdata" instead of the
        // conversion folder.
        const QString conversion = in.data.strDataDir.isEmpty() ? in.strWorkRoot + QStringLiteral("/tempdata")
                                                                : in.data.conversionFolder();
        const QString framePage = conversion + QStringLiteral("/pptpreview.htm");
        // The frame is built from the program's shared pptview.htm and pointed at the first page
        // chosen from the first synchronization row's time.
        BuildSlideFramePage(context, in.data.programDir + QStringLiteral("/shares/pptview.htm"), framePage,
                            FirstPageUrl(in.firstRowTime, in.data.items, false, in.data.strSavePptAs));
        const QString mainPage = pages + QStringLiteral("/defaultpreview.htm");
        // The frame's address is read by the browser: encoded, so that a work folder under a
        // folder named "C# talk" still leads to the frame page.
        BuildTemplatePage(context, in.templateDir + QStringLiteral("/default.htm"), mainPage, EncodedFileUrl(framePage));
        // The text address is left unencoded for display, while url carries the same page with its
        // path encoded.
        page.address = FileUrlText(mainPage) + QStringLiteral("?preview");
        page.url = previewUrl(mainPage);
    } else {
        // A template that is not assembled is shown straight from its own folder, and nothing is
        // copied.
        const QString mainPage = in.templateDir + QStringLiteral("/default.htm");
        page.address = FileUrlText(mainPage) + QStringLiteral("?preview");
        page.url = previewUrl(mainPage);
    }

    // What the page-loaded handler hands the page.
    page.dataScriptUrl = FileUrlText(previewDir + QStringLiteral("/datatable.js"));
    page.playlistUrl = FileUrlText(playlist);
    const QString exportFrame = in.data.conversionFolder() + QStringLiteral("/pptview.htm");
    // A deck saved as "htm" whose conversion folder holds its own pptview.htm uses that frame;
    // otherwise the program's shared frame is used.
    page.pptTopSource = in.data.strSavePptAs == QLatin1String("htm") && FileExists(exportFrame)
                            ? exportFrame
                            : in.data.programDir + QStringLiteral("/shares/pptview.htm");
    // The playable copy is preferred when one is given; playsCopy records which file was chosen.
    page.mediaFileName = in.playableMediaFile.isEmpty() ? in.strMediaFile : in.playableMediaFile;
    page.playsCopy = !in.playableMediaFile.isEmpty();
    return page;
}

// Blank text gives 0. The user's locale is tried first, then the C locale, so "12.5" is also
// accepted where the system separator is a comma. Text that parses to infinity or NaN is refused.
std::optional<double> ParseStartOffset(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    double v = QLocale::system().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !qIsFinite(v))
        return std::nullopt;
    return v;
}

QString StartOffsetNotANumberMessage(const QString& text)
{
    return QStringLiteral("The start time \"%1\" is not a number of seconds. Please correct it on the Publish tab.")
        .arg(text);
}

std::optional<DataScriptInputs> DataScriptInputsFromProject(const Project& project, const SettingsStore& settings,
                                                            const MediaDurationSource& duration,
                                                            const QString& programDir, QString* error)
{
    const PublishPanelValues& panel = project.publishPanel.values();
    const std::optional<double> offset = ParseStartOffset(panel.txtStartTime);
    if (!offset) {
        if (error)
            *error = StartOffsetNotANumberMessage(panel.txtStartTime);
        return std::nullopt;
    }
    DataScriptInputs d;
    d.presenter = project.infoBoxes.values();
    // Only the exact setting "1" turns auto start on; any other value, an empty one included,
    // leaves it off.
    d.autoStart = settings.setting(QStringLiteral("AutoStart")) == QLatin1String("1");
    d.mediaDurationMs = duration.GetMediaDuration();
    d.startOffset = *offset;
    d.items.reserve(project.colSlideSyn.Count());
    // Each slide item is appended by value, so the inputs do not follow later edits to the
    // project's collection.
    for (const auto& item : project.colSlideSyn)
        d.items.append(*item);
    d.strSavePptAs = project.strSavePptAs;
    d.strDataDir = project.udtProjectPaths_.strDataDir;
    d.strConvertStamp = project.strConvertStamp;
    d.programDir = programDir;
    // Captions are read only when a path is set; a file that cannot be used returns its error and
    // nothing else is gathered.
    if (!d.presenter.strCaptionsPath.isEmpty()) {
        // Captions the page could not show stop the run before anything is written.
        const CaptionsText captions = ReadCaptionsFile(d.presenter.strCaptionsPath);
        if (!captions.ok()) {
            if (error)
                *error = captions.error;
            return std::nullopt;
        }
        d.captionsText = captions.vtt;
    }
    return d;
}

std::optional<PreviewInputs> PreviewInputsFromProject(const Project& project, const SettingsStore& settings,
                                                      const MediaDurationSource& duration,
                                                      const QString& programDir, QString* error)
{
    // An error from the data inputs (start time or captions) passes through unchanged in `error`.
    std::optional<DataScriptInputs> data = DataScriptInputsFromProject(project, settings, duration, programDir, error);
    if (!data)
        return std::nullopt;
    const PublishPanelValues& panel = project.publishPanel.values();
    PreviewInputs in;
    in.data = std::move(*data);
    in.strWorkRoot = project.strWorkRoot;
    in.templateDir = project.udtProjectPaths_.strTemplateDir;
    in.pageFormat = project.udtTemplateInfo_.PageFormat;
    in.blnWindowsMedia = project.blnWindowsMedia;
    in.strMediaFile = project.strMediaFile;
    in.strMediaUrl = panel.strMediaUrl;
    // An empty synchronization view gives an empty first-row time. playableMediaFile is not set
    // here and stays empty.
    in.firstRowTime = project.syncList.count() > 0 ? project.syncList.row(0).time : QString();
    return in;
}

} // namespace kalvio
