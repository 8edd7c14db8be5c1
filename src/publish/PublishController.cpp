/*
 * Drives a publication from the publish panel. cmdPublish_Click refuses a second run while one is
 * active, then calls publish. publish checks the template, media and panel, copies the panel into
 * the project's publish records and fills a PublicationBuild. publishLocal then builds straight
 * into the chosen folder, or publishFtp builds into a fresh time-named work folder and uploads it.
 * Both build through runBuild, which runs the build task through the injected runTask. Messages go
 * to the prompter, while tasks get the task prompter; m_lastFolder keeps the folder of the latest
 * build.
 */
#include "publish/PublishController.h"

#include "generate/MediaDuration.h"
#include "generate/PreviewFiles.h"
#include "model/Project.h"
#include "publish/PublicationBuild.h"
#include "publish/PublicationUpload.h"
#include "undo/ProjectHistory.h"
#include "util/FileHelpers.h"
#include "util/FileSystemNames.h"
#include "util/Prompter.h"
#include "util/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>

Q_LOGGING_CATEGORY(lcPublish, "kalvio.publish", QtInfoMsg)

namespace kalvio {

namespace {

const QString kPublishing = QStringLiteral("Publishing,please wait...");

// A template needs a media file unless its descriptor says it has neither video nor audio.
bool templateNeedsMedia(const QString& templateDir, const udtTemplateInfo& info)
{
    // Without a details.xml the template is taken to need media. With one, either project flag
    // decides, compared without case. Example: HasVideo "No" and HasAudio "YES" still needs media.
    if (!FileExists(templateDir + QStringLiteral("/details.xml")))
        return true;
    return info.HasVideo.toLower() == QLatin1String("yes") || info.HasAudio.toLower() == QLatin1String("yes");
}

// The media length for the data script: the player's, else the file's own when the player has
// not read it yet (the window publishes before the media was ever played).
class ProbingMediaDuration : public MediaDurationSource {
public:
    ProbingMediaDuration(const MediaDurationSource* player, std::function<qint32(const QString&)> probe, QString mediaFile)
        : m_player(player), m_probe(std::move(probe)), m_mediaFile(std::move(mediaFile))
    {
    }
    qint32 GetMediaDuration() const override
    {
        const qint32 ms = m_player ? m_player->GetMediaDuration() : 0;
        // The probe runs only when the player gives no positive length and there is a probe and an
        // existing media file; a negative probe result becomes 0.
        if (ms > 0 || !m_probe || m_mediaFile.isEmpty() || !QFileInfo(m_mediaFile).isFile())
            return ms;
        return qMax(0, m_probe(m_mediaFile));
    }

private:
    const MediaDurationSource* m_player;
    std::function<qint32(const QString&)> m_probe;
    QString m_mediaFile;
};

// The real path of a folder that may not exist yet: its nearest existing parent resolved, the
// rest appended.
QString resolvedPath(const QString& path)
{
    // Walks up from the absolute path until a part exists, collecting the missing tail, then makes
    // the existing part canonical so links and relative spellings compare equal. Example:
    // /home/a/new/sub with only /home/a existing gives canonical(/home/a) + "/new/sub". If nothing
    // exists below the root, or the canonical form is empty, the cleaned absolute path is
    // returned.
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const qsizetype cut = existing.lastIndexOf(QLatin1Char('/'));
        if (cut <= 0)
            return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
        rest = existing.mid(cut) + rest;
        existing = existing.left(cut);
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical + rest;
}

bool insideOrSame(const QString& path, const QString& folder)
{
    // Compares whole path parts: /pub/webx is not inside /pub/web because a '/' must follow the
    // folder. An empty folder contains nothing, so a project without a template passes.
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// Lists lines for a message, the first ones only when there are many.
QString listed(const QStringList& lines)
{
    // Example: 20 lines show the first 15 followed by "... and 5 more.".
    constexpr int kShown = 15;
    QStringList shown = lines.mid(0, kShown);
    if (lines.size() > kShown)
        shown.append(QStringLiteral("... and %1 more.").arg(lines.size() - kShown));
    return shown.join(QLatin1Char('\n'));
}

} // namespace

QString PublishController::destinationRefusal(const QString& destination, const QString& templateDir,
                                              const QString& mediaFile, const QString& deckFile)
{
    // Every comparison uses resolved paths, so a link or relative spelling of a forbidden folder
    // is still caught; an empty result allows the destination.
    const QString d = resolvedPath(destination);
    const QString shown = QDir::toNativeSeparators(destination);
    const QString choose = QStringLiteral(" Please choose another destination folder.");
    const QString t = templateDir.isEmpty() ? QString() : resolvedPath(templateDir);
    if (insideOrSame(d, t))
        return QStringLiteral("The presentation cannot be published into \"%1\": it is the template's folder or lies "
                              "inside it, so every publication would be copied into the next one.")
                   .arg(shown)
               + choose;
    // The reverse case is also refused: the template lies inside the web/ or video/ folder the
    // publication writes into the destination.
    if (insideOrSame(t, d + QStringLiteral("/web")) || insideOrSame(t, d + QStringLiteral("/video")))
        return QStringLiteral("The presentation cannot be published into \"%1\": the template's folder lies in the "
                              "folders a publication writes there.")
                   .arg(shown)
               + choose;
    const struct {
        const QString& file;
        const char* what;
    } sources[] = {{mediaFile, "video or audio file"}, {deckFile, "PowerPoint file"}};
    // Media and deck files are checked only when they exist as files. The destination is refused
    // only when it is exactly their folder, not when it is a parent of it.
    for (const auto& source : sources) {
        if (source.file.isEmpty() || !QFileInfo(source.file).isFile())
            continue;
        if (d == resolvedPath(QFileInfo(source.file).absolutePath()))
            return QStringLiteral("The presentation cannot be published into \"%1\": it is the folder that holds the "
                                  "project's %2.")
                       .arg(shown, QLatin1String(source.what))
                   + choose;
    }
    return {};
}

PublishController::PublishController(Project& project, PublishServices services, QObject* parent)
    : QObject(parent), m_project(project), m_services(std::move(services))
{
    // Each service left unset gets a default: the task prompter falls back to the main prompter,
    // the clock to the current time, pauses to PauseMs, and tasks run synchronously here.
    if (!m_services.taskPrompter)
        m_services.taskPrompter = m_services.prompter;
    if (!m_services.now)
        m_services.now = [] { return QDateTime::currentDateTime(); };
    if (!m_services.pause)
        m_services.pause = [](int ms) { PauseMs(ms); };
    if (!m_services.runTask)
        m_services.runTask = [](const std::shared_ptr<Task>& task) { return TaskRunner::runHere(*task); };
}

PublishController::~PublishController() = default;

QString PublishController::caption() const
{
    return m_project.caption();
}

void PublishController::setStatus(const QString& text)
{
    emit statusTextChanged(text);
}

QString PublishController::workFolderName(const QDateTime& time)
{
    // "Prj" is followed by ten digits of month, day, hour, minute and second. Two calls within the
    // same second give the same name, which publishFtp's retry loop waits out.
    return QStringLiteral("Prj") + time.toString(QStringLiteral("MMddHHmmss"));
}

bool PublishController::CreateFolderChecked(Prompter& prompter, const QString& path)
{
    // An existing path is refused rather than reused, so success always means a new folder was
    // made.
    if (FileExists(path)) {
        prompter.message(QStringLiteral("The directory exists already, please try another one!"), PromptButtons::Ok,
                         PromptIcon::Warning);
        return false;
    }
    // One level: the parent must exist.
    if (path.isEmpty() || !QDir().mkdir(path)) {
        // errno is saved at once, before the QFileInfo calls below can change it. A missing parent
        // gets its own text; otherwise the system's reason is shown, with EACCES when errno is
        // zero.
        const int error = errno;
        QString reason = path.isEmpty() ? QStringLiteral("No folder was named.")
                         : !QFileInfo(QFileInfo(path).absolutePath()).isDir()
                             ? QStringLiteral("The system cannot find the path specified.")
                             : QString::fromLocal8Bit(std::strerror(error ? error : EACCES));
        prompter.message(reason, PromptButtons::Ok, PromptIcon::None);
        return false;
    }
    return true;
}

void PublishController::cmdWebBrowse_Click()
{
    const EditStep step(m_project, ProjectHistory::publishSettingsStep(), ProjectHistory::kPublishSettingsMerge);
    PublishPanelValues v = m_project.publishPanel.values();
    v.strWebSavePath = m_services.prompter->BrowseForFolder(QStringLiteral("Please select a Directory."));
    m_project.publishPanel.setValues(v);
}

bool PublishController::cmdWebCreate_Click()
{
    const bool made = CreateFolderChecked(*m_services.prompter, m_project.publishPanel.values().strWebSavePath);
    // On failure the view is asked to put the focus back on the destination box.
    if (!made)
        emit focusDestinationRequested();
    return made;
}

PublishOutcome PublishController::cmdPublish_Click()
{
    // A second click while a publication runs would build over the first.
    if (m_running)
        return PublishOutcome::Ended;
    m_running = true;
    emit runningChanged(true);
    // The guard clears the busy flag and the status text on every return from publish, including
    // early ones.
    const auto done = qScopeGuard([this] {
        m_running = false;
        setStatus(QString());
        emit runningChanged(false);
    });
    const PublishOutcome outcome = publish();
    qCDebug(lcPublish) << "publication ended:" << static_cast<int>(outcome) << m_lastFolder;
    return outcome;
}

PublishOutcome PublishController::publish()
{
    Prompter& ask = *m_services.prompter;
    const Project& p = m_project;
    const PublishPanelValues& panel = p.publishPanel.values();
    const QString templateDir = p.udtProjectPaths_.strTemplateDir;

    if (templateDir.isEmpty()) {
        ask.message(QStringLiteral("Please select a Template ."), PromptButtons::Ok, PromptIcon::None);
        return PublishOutcome::Ended;
    }
    if (!FileExists(templateDir + QStringLiteral("/default.htm"))) {
        ask.message(QStringLiteral("The template you specified does not exist, please select a template again."),
                    PromptButtons::Ok, PromptIcon::None);
        return PublishOutcome::Ended;
    }
    const bool needsMedia = templateNeedsMedia(templateDir, p.udtTemplateInfo_);
    // The media checks apply only when the template needs media; a media file whose copy is still
    // pending also stops here.
    if (needsMedia && !isPlainFile(p.strMediaFile)) {
        ask.message(QStringLiteral("A presentation require a Video or Audio file,please add one."), PromptButtons::Ok,
                    PromptIcon::Critical);
        return PublishOutcome::Ended;
    }
    if (needsMedia && m_services.copyPending && m_services.copyPending(p.strMediaFile)) {
        ask.message(copyPendingText(), PromptButtons::Ok, PromptIcon::Information, caption());
        return PublishOutcome::Ended;
    }
    // A separate media server needs a media URL, since the pages cannot then point into the local
    // video/ folder.
    if (panel.chkVideoToAnothor && panel.strMediaUrl.isEmpty()) {
        ask.message(QStringLiteral("Please specify a Media URL for Media file."), PromptButtons::Ok, PromptIcon::Warning);
        return PublishOutcome::Ended;
    }

    // The panel becomes the publish records.
    m_project.udtWebPublish_ = p.publishPanel.webRecord();
    m_project.udtMediaPublish_ = p.publishPanel.mediaRecord();

    // The data script's inputs, read now: a start time that is no number stops here rather than
    // giving a publication that starts nowhere.
    const ProbingMediaDuration duration(m_services.duration, m_services.probeDuration, p.strMediaFile);
    QString error;
    std::optional<DataScriptInputs> data =
        DataScriptInputsFromProject(p, *m_services.settings, duration, m_services.programDir, &error);
    if (!data) {
        ask.message(error, PromptButtons::Ok, PromptIcon::Warning, caption());
        return PublishOutcome::Ended;
    }

    PublicationBuild build;
    build.ftpRoute = panel.optWebFTP;
    build.templateDir = templateDir;
    build.pageFormat = p.udtTemplateInfo_.PageFormat;
    // A PopWin setting of "1" picks the pop-up start page; any other value, or none, picks the
    // plain one.
    build.startPageSource = m_services.programDir
                            + (m_services.settings->setting(QStringLiteral("PopWin")) == QLatin1String("1")
                                   ? QStringLiteral("/shares/index-pop.htm")
                                   : QStringLiteral("/shares/index.htm"));
    build.logoPath = p.infoBoxes.values().strLogoPath;
    build.blnWindowsMedia = p.blnWindowsMedia;
    // With no media URL, the pages refer to the file under video/ by its published name; a URL is
    // used exactly as entered.
    build.mediaReference = panel.strMediaUrl.isEmpty() ? QStringLiteral("video/") + PublishedMediaName(p.strMediaFile)
                                                       : panel.strMediaUrl;
    build.mediaUrlBoxEmpty = panel.strMediaUrl.isEmpty();
    build.needsMedia = needsMedia;
    build.strMediaFile = p.strMediaFile;
    if (needsMedia && m_services.playableCopy)
        build.playableCopy = m_services.playableCopy(p.strMediaFile);
    build.strWorkRoot = p.strWorkRoot;
    // An empty sync list gives an empty first-row time.
    build.firstRowTime = p.syncList.count() > 0 ? p.syncList.row(0).time : QString();
    build.programDir = m_services.programDir;
    build.data = std::move(*data);

    // The panel's FTP option alone chooses the route.
    return build.ftpRoute ? publishFtp(build) : publishLocal(build);
}

std::shared_ptr<PublicationBuildTask> PublishController::runBuild(const PublicationBuild& build, TaskResult& result)
{
    auto task = std::make_shared<PublicationBuildTask>(build, *m_services.taskPrompter);
    result = m_services.runTask(task);
    // Problems, skipped files and notes are all logged here; each caller decides which of them to
    // show the author.
    for (const QString& line : task->problems() + task->skipped() + task->notes())
        qCWarning(lcPublish).noquote() << line;
    return task;
}

PublishOutcome PublishController::publishLocal(PublicationBuild& build)
{
    Prompter& ask = *m_services.prompter;
    const QString path = m_project.publishPanel.values().strWebSavePath;
    if (path.isEmpty()) {
        ask.message(QStringLiteral("Please specify a destination folder first."), PromptButtons::Ok, PromptIcon::Warning);
        return PublishOutcome::Ended;
    }
    // The refusal check comes before any folder is created, so a refused destination is never
    // made.
    const QString refusal = destinationRefusal(path, build.templateDir, build.strMediaFile,
                                               m_project.udtProjectPaths_.strPptFile);
    if (!refusal.isEmpty()) {
        ask.message(refusal, PromptButtons::Ok, PromptIcon::Warning, caption());
        return PublishOutcome::Ended;
    }
    if (!FolderExists(path)) {
        if (ask.message(QStringLiteral("The specified destination folder does not exist. Do you want to create it?"),
                        PromptButtons::YesNo, PromptIcon::Question, caption())
            != PromptAnswer::Yes)
            return PublishOutcome::Ended;
        // cmdWebCreate_Click makes only one level and shows its own message on failure, so the
        // check after it can report a second time.
        cmdWebCreate_Click();
        if (!FolderExists(path)) {
            ask.message(QStringLiteral("Failed to create the folder!"), PromptButtons::Ok, PromptIcon::Warning);
            return PublishOutcome::Ended;
        }
    }
    // The build writes into the absolute, cleaned form of the panel's path, which is also kept as
    // m_lastFolder.
    const QString D = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    m_lastFolder = D;
    build.D = D;
    setStatus(kPublishing);
    TaskResult result;
    const std::shared_ptr<PublicationBuildTask> task = runBuild(build, result);
    setStatus(QString());
    // A cancelled build ends without a message.
    if (result.cancelled())
        return PublishOutcome::Cancelled;
    if (result.failed()) {
        ask.message(result.message, PromptButtons::Ok, PromptIcon::Critical, caption());
        return PublishOutcome::Failed;
    }
    // Each note gets its own message, before the list of missing files.
    for (const QString& note : task->notes())
        ask.message(note, PromptButtons::Ok, PromptIcon::Warning, caption());

    // Problems and skipped files are listed together, and the preview is offered only when there
    // are none.
    const QStringList missing = task->problems() + task->skipped();
    if (!missing.isEmpty()) {
        ask.message(incompleteText() + QStringLiteral("\n\n") + listed(missing), PromptButtons::Ok, PromptIcon::Warning,
                    caption());
        return PublishOutcome::PublishedWithProblems;
    }
    // Without a browser service the author only gets the plain finished message.
    if (m_services.openInBrowser) {
        if (ask.message(QStringLiteral("Publication finished! Do you want to preview the published presentation?"),
                        PromptButtons::YesNo, PromptIcon::Question, caption())
            == PromptAnswer::Yes)
            m_services.openInBrowser(QUrl::fromLocalFile(D + QStringLiteral("/index.htm")));
    } else {
        ask.message(QStringLiteral("Publication finished!"), PromptButtons::Ok, PromptIcon::Information);
    }
    return PublishOutcome::Published;
}

PublishOutcome PublishController::publishFtp(PublicationBuild& build)
{
    Prompter& ask = *m_services.prompter;
    setStatus(kPublishing);

    // A fresh work folder named after the time; a name still taken waits a second for the next.
    const QString workdir = m_project.strWorkRoot + QStringLiteral("/workdir");
    // Example: a first name that is taken waits one second and tries the next; after two retries,
    // a third taken name stops the publication.
    QString name = workFolderName(m_services.now());
    int retries = 0;
    while (FolderExists(workdir) && FileExists(workdir + QLatin1Char('/') + name)) {
        if (retries == 2) {
            ask.message(QStringLiteral("There are too many Directories in your working directory:") + workdir,
                        PromptButtons::Ok, PromptIcon::Critical);
            return PublishOutcome::Ended;
        }
        m_services.pause(1000);
        name = workFolderName(m_services.now());
        ++retries;
    }
    // After a retry, the PrjDir setting gets the name's ten digits as a number plus one. Example:
    // "Prj0101000005" stores "101000006".
    if (retries > 0)
        m_services.settings->saveSetting(QStringLiteral("PrjDir"), QString::number(name.mid(3).toLongLong() + 1));

    const QString D = workdir + QLatin1Char('/') + name;
    // Folders are made one level at a time in this order, so each parent exists before its child.
    // On failure the partly made work folder is removed.
    for (const QString& folder : {workdir, D, D + QStringLiteral("/web"), D + QStringLiteral("/video")}) {
        if (!FolderExists(folder) && !QDir().mkdir(folder)) {
            ask.message(QStringLiteral("The folder \"%1\" cannot be created: %2.")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(errno))),
                        PromptButtons::Ok, PromptIcon::Critical);
            QDir(D).removeRecursively();
            return PublishOutcome::Ended;
        }
    }
    m_lastFolder = D;
    build.D = D;
    // The work folder holds a whole copy of the presentation, media included: it goes once the
    // upload has ended, however it ended. Only when the author chose to upload later is it kept.
    bool keepWorkFolder = false;
    // The work folder is removed on every return from here on unless keepWorkFolder was set.
    const auto removeWorkFolder = qScopeGuard([&] {
        if (!keepWorkFolder)
            QDir(D).removeRecursively();
    });

    TaskResult built;
    const std::shared_ptr<PublicationBuildTask> task = runBuild(build, built);
    if (built.cancelled()) {
        setStatus(QString());
        return PublishOutcome::Cancelled;
    }
    // A presentation with files missing is not put on a server, where it would replace a whole one.
    if (built.failed() || !task->problems().isEmpty()) {
        setStatus(QString());
        // A failed build shows its one message, otherwise the problem list. Skipped files do not
        // stop the upload; they are listed at the end.
        const QStringList lines = built.failed() ? QStringList{built.message} : task->problems();
        ask.message(QStringLiteral("The presentation could not be built completely, so nothing was uploaded. These "
                                   "files could not be built:")
                        + QStringLiteral("\n\n") + listed(lines),
                    PromptButtons::Ok, PromptIcon::Critical, caption());
        return PublishOutcome::Failed;
    }

    // Answering anything but Yes keeps the work folder for a later upload and ends without
    // contacting a server.
    if (ask.message(QStringLiteral("Presentation files have been copied to directory: ") + D + QStringLiteral(". ")
                        + QStringLiteral("\r\n") + QStringLiteral("Do you want to upload now?"),
                    PromptButtons::YesNo, PromptIcon::Question, caption())
        != PromptAnswer::Yes) {
        keepWorkFolder = true;
        setStatus(QString());
        return PublishOutcome::Ended;
    }

    PublicationUpload job;
    job.localFolder = D;
    job.playlistName = PlaylistName(build.blnWindowsMedia);
    job.web = m_project.udtWebPublish_;
    job.chkVideoToAnothor = m_project.publishPanel.values().chkVideoToAnothor;
    job.media = m_project.udtMediaPublish_;
    // The upload task gets the task prompter, like the build task, because it runs off the
    // user-interface thread.
    auto upload = std::make_shared<PublicationUploadTask>(job, m_services.ftp, *m_services.taskPrompter, m_services.trust);
    const TaskResult result = m_services.runTask(upload);
    if (m_services.globals)
        m_services.globals->blnFtpConnected = upload->webConnected() || upload->mediaConnected();
    qCInfo(lcPublish).noquote() << upload->summary();
    setStatus(QString());
    if (result.cancelled())
        return PublishOutcome::Cancelled;

    // The list is built in this order: connection failures, failed files, the task's own message
    // only when nothing more specific was found, then the build's skipped files.
    QStringList missing;
    if (!upload->webConnected())
        missing.append(QStringLiteral("Nothing reached %1: the connection failed.").arg(job.web.strServer));
    if (job.chkVideoToAnothor && !upload->mediaConnected())
        missing.append(QStringLiteral("The video or audio file did not reach %1: the connection failed.")
                           .arg(job.media.strServer));
    missing += upload->failedFiles();
    if (missing.isEmpty() && !result.succeeded())
        missing.append(result.message);
    missing += task->skipped();
    if (!missing.isEmpty()) {
        ask.message(incompleteText() + QStringLiteral("\n\n") + listed(missing), PromptButtons::Ok, PromptIcon::Warning,
                    caption());
        return PublishOutcome::PublishedWithProblems;
    }
    // Reached only when both the build and the upload left nothing to list.
    ask.message(QStringLiteral("Publication finished!"), PromptButtons::Ok, PromptIcon::Information);
    return PublishOutcome::Published;
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_PublishController.cpp"
