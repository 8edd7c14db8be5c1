#include "publish/PublishController.h"

#include "generate/MediaDuration.h"
#include "generate/PreviewFiles.h"
#include "model/Project.h"
#include "publish/PublicationBuild.h"
#include "publish/PublicationUpload.h"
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
    if (!FileExists(templateDir + QStringLiteral("/details.xml")))
        return true;
    return info.HasVideo.toLower() == QLatin1String("yes") || info.HasAudio.toLower() == QLatin1String("yes");
}

} // namespace

PublishController::PublishController(Project& project, PublishServices services, QObject* parent)
    : QObject(parent), m_project(project), m_services(std::move(services))
{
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
    return QStringLiteral("Prj") + time.toString(QStringLiteral("MMddHHmmss"));
}

bool PublishController::CreateFolderChecked(Prompter& prompter, const QString& path)
{
    if (FileExists(path)) {
        prompter.message(QStringLiteral("The directory exists already, please try another one!"), PromptButtons::Ok,
                         PromptIcon::Warning);
        return false;
    }
    // One level: the parent must exist.
    if (path.isEmpty() || !QDir().mkdir(path)) {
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
    PublishPanelValues v = m_project.publishPanel.values();
    v.strWebSavePath = m_services.prompter->BrowseForFolder(QStringLiteral("Please select a Directory."));
    m_project.publishPanel.setValues(v);
}

bool PublishController::cmdWebCreate_Click()
{
    const bool made = CreateFolderChecked(*m_services.prompter, m_project.publishPanel.values().strWebSavePath);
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
    if (needsMedia && !isPlainFile(p.strMediaFile)) {
        ask.message(QStringLiteral("A presentation require a Video or Audio file,please add one."), PromptButtons::Ok,
                    PromptIcon::Critical);
        return PublishOutcome::Ended;
    }
    if (needsMedia && m_services.copyPending && m_services.copyPending(p.strMediaFile)) {
        ask.message(copyPendingText(), PromptButtons::Ok, PromptIcon::Information, caption());
        return PublishOutcome::Ended;
    }
    if (panel.chkVideoToAnothor && panel.strMediaUrl.isEmpty()) {
        ask.message(QStringLiteral("Please specify a Media URL for Media file."), PromptButtons::Ok, PromptIcon::Warning);
        return PublishOutcome::Ended;
    }

    // The panel becomes the publish records.
    m_project.udtWebPublish_ = p.publishPanel.webRecord();
    m_project.udtMediaPublish_ = p.publishPanel.mediaRecord();

    // The data script's inputs, read now: a start time that is no number stops here rather than
    // giving a publication that starts nowhere.
    const FixedMediaDuration noMedia(0);
    QString error;
    std::optional<DataScriptInputs> data = DataScriptInputsFromProject(
        p, *m_services.settings, m_services.duration ? *m_services.duration : noMedia, m_services.programDir, &error);
    if (!data) {
        ask.message(error, PromptButtons::Ok, PromptIcon::Warning, caption());
        return PublishOutcome::Ended;
    }

    PublicationBuild build;
    build.ftpRoute = panel.optWebFTP;
    build.templateDir = templateDir;
    build.pageFormat = p.udtTemplateInfo_.PageFormat;
    build.startPageSource = m_services.programDir
                            + (m_services.settings->setting(QStringLiteral("PopWin")) == QLatin1String("1")
                                   ? QStringLiteral("/shares/index-pop.htm")
                                   : QStringLiteral("/shares/index.htm"));
    build.logoPath = p.infoBoxes.values().strLogoPath;
    build.blnWindowsMedia = p.blnWindowsMedia;
    build.mediaReference = panel.strMediaUrl.isEmpty() ? QStringLiteral("video/") + PublishedMediaName(p.strMediaFile)
                                                       : panel.strMediaUrl;
    build.mediaUrlBoxEmpty = panel.strMediaUrl.isEmpty();
    build.needsMedia = needsMedia;
    build.strMediaFile = p.strMediaFile;
    if (needsMedia && m_services.playableCopy)
        build.playableCopy = m_services.playableCopy(p.strMediaFile);
    build.strWorkRoot = p.strWorkRoot;
    build.firstRowTime = p.syncList.count() > 0 ? p.syncList.row(0).time : QString();
    build.programDir = m_services.programDir;
    build.data = std::move(*data);

    return build.ftpRoute ? publishFtp(build) : publishLocal(build);
}

bool PublishController::runBuild(const PublicationBuild& build, bool& problems)
{
    auto task = std::make_shared<PublicationBuildTask>(build, *m_services.taskPrompter);
    const TaskResult result = m_services.runTask(task);
    for (const QString& line : task->problems())
        qCWarning(lcPublish).noquote() << line;
    problems = !task->problems().isEmpty() || result.failed();
    return !result.cancelled();
}

PublishOutcome PublishController::publishLocal(PublicationBuild& build)
{
    Prompter& ask = *m_services.prompter;
    const QString path = m_project.publishPanel.values().strWebSavePath;
    if (path.isEmpty()) {
        ask.message(QStringLiteral("Please specify a destination folder first."), PromptButtons::Ok, PromptIcon::Warning);
        return PublishOutcome::Ended;
    }
    if (!FolderExists(path)) {
        if (ask.message(QStringLiteral("The specified destination folder does not exist. Do you want to create it?"),
                        PromptButtons::YesNo, PromptIcon::Question, caption())
            != PromptAnswer::Yes)
            return PublishOutcome::Ended;
        cmdWebCreate_Click();
        if (!FolderExists(path)) {
            ask.message(QStringLiteral("Failed to create the folder!"), PromptButtons::Ok, PromptIcon::Warning);
            return PublishOutcome::Ended;
        }
    }
    const QString D = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    m_lastFolder = D;
    build.D = D;
    for (const QString& sub : {QStringLiteral("/web"), QStringLiteral("/video")}) {
        if (!FolderExists(D + sub) && !QDir().mkdir(D + sub)) {
            ask.message(QStringLiteral("The folder \"%1\" cannot be created: %2.")
                            .arg(D + sub, QString::fromLocal8Bit(std::strerror(errno))),
                        PromptButtons::Ok, PromptIcon::Critical);
            return PublishOutcome::Ended;
        }
    }
    setStatus(kPublishing);
    bool problems = false;
    if (!runBuild(build, problems))
        return PublishOutcome::Cancelled;
    setStatus(QString());

    if (m_services.openInBrowser) {
        if (ask.message(QStringLiteral("Publication finished! Do you want to preview the published presentation?"),
                        PromptButtons::YesNo, PromptIcon::Question, caption())
            == PromptAnswer::Yes)
            m_services.openInBrowser(QUrl::fromLocalFile(D + QStringLiteral("/index.htm")));
    } else {
        ask.message(QStringLiteral("Publication finished!"), PromptButtons::Ok, PromptIcon::Information);
    }
    return problems ? PublishOutcome::PublishedWithProblems : PublishOutcome::Published;
}

PublishOutcome PublishController::publishFtp(PublicationBuild& build)
{
    Prompter& ask = *m_services.prompter;
    setStatus(kPublishing);

    // A fresh work folder named after the time; a name still taken waits a second for the next.
    const QString workdir = m_project.strWorkRoot + QStringLiteral("/workdir");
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
    if (retries > 0)
        m_services.settings->saveSetting(QStringLiteral("PrjDir"), QString::number(name.mid(3).toLongLong() + 1));

    const QString D = workdir + QLatin1Char('/') + name;
    for (const QString& folder : {workdir, D, D + QStringLiteral("/web"), D + QStringLiteral("/video")}) {
        if (!FolderExists(folder) && !QDir().mkdir(folder)) {
            ask.message(QStringLiteral("The folder \"%1\" cannot be created: %2.")
                            .arg(folder, QString::fromLocal8Bit(std::strerror(errno))),
                        PromptButtons::Ok, PromptIcon::Critical);
            return PublishOutcome::Ended;
        }
    }
    m_lastFolder = D;
    build.D = D;
    bool problems = false;
    if (!runBuild(build, problems))
        return PublishOutcome::Cancelled;

    if (ask.message(QStringLiteral("Presentation files have been copied to directory: ") + D + QStringLiteral(". ")
                        + QStringLiteral("\r\n") + QStringLiteral("Do you want to upload now?"),
                    PromptButtons::YesNo, PromptIcon::Question, caption())
        != PromptAnswer::Yes) {
        setStatus(QString());
        return PublishOutcome::Ended;
    }

    PublicationUpload job;
    job.localFolder = D;
    job.playlistName = PlaylistName(build.blnWindowsMedia);
    job.web = m_project.udtWebPublish_;
    job.chkVideoToAnothor = m_project.publishPanel.values().chkVideoToAnothor;
    job.media = m_project.udtMediaPublish_;
    auto upload = std::make_shared<PublicationUploadTask>(job, m_services.ftp, *m_services.taskPrompter, m_services.trust);
    const TaskResult result = m_services.runTask(upload);
    if (m_services.globals)
        m_services.globals->blnFtpConnected = upload->webConnected() || upload->mediaConnected();
    qCInfo(lcPublish).noquote() << upload->summary();
    if (result.cancelled()) {
        setStatus(QString());
        return PublishOutcome::Cancelled;
    }
    setStatus(QString());
    ask.message(QStringLiteral("Publication finished!"), PromptButtons::Ok, PromptIcon::Information);
    return problems || !result.succeeded() ? PublishOutcome::PublishedWithProblems : PublishOutcome::Published;
}

} // namespace kalvio
