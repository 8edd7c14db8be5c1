#include "generate/PreviewController.h"

#include "generate/GenerationContext.h"
#include "generate/MediaDuration.h"
#include "generate/PlayableCopyMaker.h"
#include "model/Project.h"
#include "util/FileHelpers.h"
#include "util/Prompter.h"
#include "util/Task.h"

#include <QJsonDocument>
#include <QJsonValue>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPreview, "kalvio.preview")

namespace kalvio {

namespace {

// A JavaScript string literal of the text (JSON quoting is valid JavaScript).
QString jsString(const QString& text)
{
    const QByteArray quoted = QJsonDocument::fromVariant(QVariantList{text}).toJson(QJsonDocument::Compact);
    // "[\"...\"]" without the brackets.
    return QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
}

// The address the page is handed for a file: a file URL with every character that means something
// in an address encoded, so that a folder named "a#b" or "50%" is still found.
QString fileAddress(const QString& absolutePath)
{
    return QString::fromUtf8(QUrl::fromLocalFile(absolutePath).toEncoded());
}

// The file part of a "file://" address text built by the preview writer.
QString pathOfFileUrlText(const QString& text)
{
    const QString prefix = QStringLiteral("file://");
    return text.startsWith(prefix) ? text.mid(prefix.size()) : text;
}

// The length the data script is given: the player's, else the file's own when the player has not
// read it yet.
class PreviewDuration : public MediaDurationSource {
public:
    PreviewDuration(const MediaDurationSource* player, const std::function<qint32(const QString&)>& probe,
                    const QString& mediaFile)
        : m_player(player), m_probe(probe), m_mediaFile(mediaFile)
    {
    }
    qint32 GetMediaDuration() const override
    {
        const qint32 ms = m_player ? m_player->GetMediaDuration() : 0;
        if (ms > 0 || !m_probe || m_mediaFile.isEmpty() || !FileExists(m_mediaFile))
            return ms;
        return qMax(0, m_probe(m_mediaFile));
    }

private:
    const MediaDurationSource* m_player;
    const std::function<qint32(const QString&)>& m_probe;
    QString m_mediaFile;
};

} // namespace

struct PreviewController::PendingCopy {
    QString mediaFile;
    QString copyPath;
    std::shared_ptr<Task> task;
};

PreviewController::PreviewController(Parts parts, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{
}

PreviewController::~PreviewController()
{
    disconnect(m_runnerIdle);
    disconnect(m_runnerFinished);
}

void PreviewController::tabChanged(int previous, int current)
{
    m_onPreviewTab = current == kPreviewTab;
    if (current == kPreviewTab && previous != kPreviewTab)
        ShowPreview();
    if (previous == kPreviewTab && current != kPreviewTab) {
        m_shown = false;
        if (m_browser) {
            m_browser->setAccess(PreviewAccess{});
            m_browser->navigate(QUrl(QStringLiteral("about:blank")));
        }
    }
}

QString PreviewController::playableFileFor(const QString& mediaFile) const
{
    if (!m_parts.copies || mediaFile.isEmpty())
        return {};
    return m_parts.copies->playableFile(mediaFile);
}

void PreviewController::ShowPreview()
{
    Project& project = *m_parts.project;
    m_page = PreviewPage{};
    m_page.address = QStringLiteral("about:blank");
    m_page.url = QUrl(m_page.address);
    m_shown = false;

    // A copy that was cancelled, or media whose copy was never asked for, gets its turn now.
    mediaChanged(project.strMediaFile);

    if (!project.udtProjectPaths_.strTemplateDir.isEmpty()) {
        const PreviewDuration duration(m_parts.duration, m_parts.probeDuration, project.strMediaFile);
        QString error;
        std::optional<PreviewInputs> inputs =
            PreviewInputsFromProject(project, *m_parts.settings, duration, m_parts.programDir, &error);
        if (!inputs) {
            if (m_parts.prompter)
                m_parts.prompter->message(error, PromptButtons::Ok, PromptIcon::Warning, Project::applicationTitle());
        } else {
            inputs->playableMediaFile = playableFileFor(inputs->strMediaFile);
            GenerationContext context = GenerationContext::forMode(GenerationMode::Preview, inputs->strWorkRoot,
                                                                   inputs->pageFormat, m_parts.prompter);
            m_page = WritePreviewFiles(context, *inputs);
            for (const QString& problem : std::as_const(context.problems))
                qCWarning(lcPreview) << problem;
        }
    }
    m_shown = m_page.hasTemplate;
    if (m_browser) {
        m_browser->setAccess(m_page.access);
        m_browser->navigate(m_page.url);
    }
    emit previewWritten(m_page);
}

void PreviewController::pageLoaded(const QUrl& url)
{
    // The blank page, and a page that is no longer the preview, are left alone.
    if (!m_browser || !m_shown || url.isEmpty() || url.toString() == QLatin1String("about:blank"))
        return;
    m_browser->runScript(pageLoadedScript(m_page, m_parts.project->blnWindowsMedia));
}

QString PreviewController::pageLoadedScript(const PreviewPage& page, bool windowsMedia)
{
    QString s;
    s += QStringLiteral("(function () {\n"
                        "  var d = document;\n"
                        "  function step(f) { try { f(); } catch (e) { } }\n");
    s += QStringLiteral("  step(function () { var e = d.getElementById('scriptdata'); if (e) e.src = %1; });\n")
             .arg(jsString(fileAddress(pathOfFileUrlText(page.dataScriptUrl))));
    if (!page.assembled && !page.pptTopSource.isEmpty()) {
        s += QStringLiteral("  step(function () { var e = d.getElementById('PPTTop'); if (e) e.src = %1; });\n")
                 .arg(jsString(fileAddress(page.pptTopSource)));
    }
    const QString playlist = jsString(fileAddress(pathOfFileUrlText(page.playlistUrl)));
    if (windowsMedia) {
        s += QStringLiteral("  step(function () { var e = d.getElementById('MediaPlayer'); if (e) e.URL = %1; });\n")
                 .arg(playlist);
        s += QStringLiteral("  step(function () { var e = d.getElementById('MediaPlayer'); if (e) e.fileName = %1; });\n")
                 .arg(jsString(page.mediaFileName));
    } else {
        s += QStringLiteral("  step(function () { var e = d.getElementById('RealPlayer'); if (e) e.SetSource(%1); });\n")
                 .arg(playlist);
        // The playlist names media no browser plays: the page is handed the playable copy too.
        if (!page.mediaFileName.isEmpty() && page.playsCopy) {
            s += QStringLiteral("  step(function () { var e = d.getElementById('RealPlayer'); if (e) e.fileName = %1; });\n")
                     .arg(jsString(page.mediaFileName));
        }
    }
    s += QStringLiteral("})();\n");
    return s;
}

bool PreviewController::copyPending(const QString& mediaFile) const
{
    if (m_running && m_running->mediaFile == mediaFile)
        return true;
    for (const auto& p : m_waiting) {
        if (p->mediaFile == mediaFile)
            return true;
    }
    return false;
}

void PreviewController::mediaChanged(const QString& path)
{
    if (path.isEmpty() || !m_parts.copies || !m_parts.tasks || copyPending(path))
        return;
    PlayableCopyMaker::Request request = m_parts.copies->request(path);
    if (request.state != PlayableCopyMaker::Request::State::Needed || !request.task)
        return;
    auto pending = std::make_shared<PendingCopy>();
    pending->mediaFile = path;
    pending->copyPath = request.copyPath;
    pending->task = std::move(request.task);
    m_waiting.push_back(std::move(pending));
    startNextCopy();
}

void PreviewController::startNextCopy()
{
    if (m_running || m_waiting.empty())
        return;
    TaskRunner* runner = m_parts.tasks;
    if (runner->isRunning()) {
        // Another long job (a deck conversion) runs: the copy starts when it ends.
        if (!m_runnerIdle)
            m_runnerIdle = connect(runner, &TaskRunner::busyChanged, this, [this](bool busy) {
                if (busy)
                    return;
                disconnect(m_runnerIdle);
                m_runnerIdle = {};
                // After the runner's own handlers of this end have run.
                QMetaObject::invokeMethod(this, &PreviewController::startNextCopy, Qt::QueuedConnection);
            });
        return;
    }
    m_running = m_waiting.front();
    m_waiting.pop_front();
    m_runnerFinished = connect(runner, &TaskRunner::finished, this, &PreviewController::copyFinished);
    if (!runner->start(m_running->task)) {
        disconnect(m_runnerFinished);
        m_waiting.push_front(std::move(m_running));
        m_running.reset();
        QMetaObject::invokeMethod(this, &PreviewController::startNextCopy, Qt::QueuedConnection);
    }
}

void PreviewController::copyFinished(const TaskResult& result)
{
    // The runner runs one task at a time: the first end after the start is this copy's.
    disconnect(m_runnerFinished);
    m_runnerFinished = {};
    const std::shared_ptr<PendingCopy> done = std::move(m_running);
    m_running.reset();
    if (result.succeeded()) {
        qCInfo(lcPreview) << "playable copy ready:" << done->copyPath;
        emit playableCopyReady(done->mediaFile, done->copyPath);
        // The preview on show plays the copy from now on.
        if (m_onPreviewTab && m_shown && m_parts.project->strMediaFile == done->mediaFile)
            ShowPreview();
    } else if (result.failed()) {
        // Later requests of this media answer Failed: this is the one time the author hears of it.
        if (m_parts.prompter)
            m_parts.prompter->message(result.message, PromptButtons::Ok, PromptIcon::Warning,
                                      Project::applicationTitle());
    }
    startNextCopy();
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_PreviewController.cpp"
