/*
 * Uploads a built publication. run sends the web server's part first. It sends the media server's
 * part only when the media has its own server and nothing was cancelled, then turns the outcome
 * into a task result. uploadTo opens one session per server, warns when the login was not
 * encrypted, and drives an FtpUploader. The uploader's sent and failed paths are copied, with the
 * server name in front, into lists shared by both calls and by summary. A local display object
 * turns the uploader's per-file events into progress calls.
 */
#include "publish/PublicationUpload.h"

#include "publish/FtpProtocol.h"
#include "publish/FtpUploader.h"
#include "publish/RemoteLogin.h"
#include "util/Prompter.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcUpload, "kalvio.publish.upload", QtInfoMsg)

namespace kalvio {

namespace {

// The progress of the file being sent, as the bar under the publish panel shows it.
class TaskUploadDisplay : public UploadDisplay {
public:
    TaskUploadDisplay(TaskContext& context, Prompter& prompter) : m_context(context), m_prompter(prompter) {}
    void fileStarted(const QString& lblUpload) override { m_context.progress(0, lblUpload); }
    // Reports only when the whole percent changes, with current capped at total so an overshoot
    // shows 100. Example: 512 of 2048 bytes gives 25, and a later event at 520 bytes is still 25,
    // so it is not sent again.
    void fileProgress(qint64 current, qint64 total) override
    {
        // An empty file has the one event (0, 0) and shows a full bar.
        const int percent = total > 0 ? static_cast<int>(qMin<qint64>(current, total) * 100 / total) : 100;
        if (percent != m_percent) {
            m_percent = percent;
            m_context.progress(percent);
        }
    }
    // Going back to -1 makes the first event of the next file report, even when it is 0 percent.
    void fileEnded() override { m_percent = -1; }
    void showError(const QString& text) override { m_prompter.message(text, PromptButtons::Ok, PromptIcon::None); }

private:
    TaskContext& m_context;
    Prompter& m_prompter;
    int m_percent = -1;
};

} // namespace

PublicationUploadTask::PublicationUploadTask(PublicationUpload job, FtpSessionFactory factory, Prompter& prompter,
                                             FtpCertificateTrust* trust)
    : m_job(std::move(job)), m_factory(std::move(factory)), m_prompter(prompter), m_trust(trust)
{
}

TaskResult PublicationUploadTask::run(TaskContext& context)
{
    // The web result is kept rather than returned at once, so the media server is still tried
    // after a failed web server unless the author cancelled.
    const bool webOk = uploadTo(m_job.web, FtpSite::Web, context);
    bool mediaOk = true;
    if (!m_cancelled && m_job.chkVideoToAnothor)
        mediaOk = uploadTo(m_job.media, FtpSite::Media, context);
    qCInfo(lcUpload).noquote() << summary();
    if (m_cancelled)
        return TaskResult::cancel();
    // A file or remote folder in m_failed makes the task fail even when both uploadTo calls
    // returned true.
    if (!webOk || !mediaOk || !m_failed.isEmpty())
        return TaskResult::failure(summary());
    return TaskResult::success();
}

bool PublicationUploadTask::uploadTo(const udtPublish& login, FtpSite site, TaskContext& context)
{
    std::unique_ptr<FtpSession> ftp = m_factory();
    ftp->setCertificateTrust(m_trust);
    ftp->setCancelCheck([&context] { return context.cancelRequested(); });
    ftp->SetModePassive();
    ftp->SetTransferBinary();
    context.progress(0, QStringLiteral("Connecting to ") + login.strServer);
    if (!openRemoteSession(*ftp, RemoteLogin::fromRecord(login))) {
        // A cancel while connecting shows no error message; it only marks the task cancelled.
        if (ftp->lastError().kind == FtpError::Kind::Cancelled) {
            m_cancelled = true;
            return false;
        }
        m_prompter.message(QStringLiteral("FTP connection failed!") + QStringLiteral("\n\n") + ftp->GetLastErrorMessage(),
                           PromptButtons::Ok, PromptIcon::Critical);
        return false;
    }
    (site == FtpSite::Web ? m_webConnected : m_mediaConnected) = true;
    if (!ftp->isEncrypted()) {
        m_clearText.append(login.strServer);
        m_prompter.message(ftpClearTextNotice(login.strServer), PromptButtons::Ok, PromptIcon::Warning);
    }

    TaskUploadDisplay display(context, m_prompter);
    FtpUploader uploader(*ftp, display, [&context] { return context.cancelRequested(); });
    const QString& D = m_job.localFolder;
    // Every folder of the publication is named in full from the login folder: a relative remote
    // folder ("public_html") starts there, an empty one is the login folder itself, wherever the
    // previous step left the session's current folder.
    const QString dir = ftpResolvePath(ftp->loginFolder(), login.strDir);
    if (site == FtpSite::Web) {
        // When the remote folder cannot be entered, nothing is sent to this server and the folder
        // itself is noted as failed.
        if (ftp->SetFTPDirectory(dir)) {
            uploader.uploadFile(D + QStringLiteral("/index.htm"), QStringLiteral("index.htm"));
            uploader.uploadFile(D + QLatin1Char('/') + m_job.playlistName, m_job.playlistName);
            // The script form of the playlist, which the pages read when opened from disk.
            if (QFileInfo::exists(D + QStringLiteral("/playlist.js")))
                uploader.uploadFile(D + QStringLiteral("/playlist.js"), QStringLiteral("playlist.js"));
            // Once the uploader has stopped (cancel or a failing step), the sub-folders are not
            // attempted.
            if (!uploader.stopped()) {
                ftp->CreateFTPDirectory(ftpResolvePath(dir, QStringLiteral("web"))); // it may exist already
                uploader.UploadFolder(D + QStringLiteral("/web"), ftpResolvePath(dir, QStringLiteral("web")));
            }
            // Without a separate media server, video/ goes into the "video" sub-folder of the web
            // folder.
            if (!m_job.chkVideoToAnothor && !uploader.stopped()) {
                ftp->CreateFTPDirectory(ftpResolvePath(dir, QStringLiteral("video")));
                uploader.UploadFolder(D + QStringLiteral("/video"), ftpResolvePath(dir, QStringLiteral("video")));
            }
        } else {
            // Not into some other folder: the publication would land where nobody looks for it.
            m_prompter.message(ftp->GetLastErrorMessage(), PromptButtons::Ok, PromptIcon::None);
            m_failed.append(login.strServer + QLatin1Char(':') + dir);
        }
    } else {
        // The media server gets the files of video/ straight into its own remote folder, with no
        // "video" sub-folder and no check that the folder can be entered.
        uploader.UploadFolder(D + QStringLiteral("/video"), dir);
    }

    for (const QString& path : uploader.sentFiles())
        m_sent.append(login.strServer + QLatin1Char(':') + path);
    for (const QString& path : uploader.failedFiles())
        m_failed.append(login.strServer + QLatin1Char(':') + path);
    if (uploader.cancelled()) {
        m_cancelled = true;
        if (!uploader.partialFile().isEmpty()) {
            // The cancel check still reports the request, so it is removed first; otherwise it
            // would apply to the delete as well.
            ftp->setCancelCheck({});
            ftp->DeleteFTPFile(uploader.partialFile()); // best effort: the server may hold a part
        }
    }
    ftp->CloseConnection();
    // A cancel returns true: run reports it through m_cancelled rather than as a failed server.
    return !uploader.stopped() || uploader.cancelled();
}

QString PublicationUploadTask::summary() const
{
    // Example: 3 files sent, none failed, then cancelled gives "3 files uploaded before the upload
    // was cancelled."; exactly one sent file uses the singular.
    QString text = m_sent.size() == 1 ? QStringLiteral("1 file uploaded") : QStringLiteral("%1 files uploaded").arg(m_sent.size());
    if (!m_failed.isEmpty())
        text += QStringLiteral(", %1 failed").arg(m_failed.size());
    if (m_cancelled)
        text += QStringLiteral(" before the upload was cancelled");
    return text + QLatin1Char('.');
}

} // namespace kalvio
