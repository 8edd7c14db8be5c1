#pragma once

#include "model/Records.h"
#include "publish/FtpSession.h"
#include "util/Task.h"

#include <QStringList>

namespace kalvio {

class Prompter;

// A built publication waiting in its work folder, and where it goes.
struct PublicationUpload {
    QString localFolder;  // the work folder: index.htm, the playlist, web/, video/
    QString playlistName; // "index.asx" or "index.ram"
    udtWebPublish web;
    bool chkVideoToAnothor = false; // the media goes to its own server (the media record)
    udtMediaPublish media;
};

// Uploads a built publication: on the web server index.htm and the playlist into the remote
// folder, then web/ into its "web" sub-folder and, unless the media has its own server, video/
// into "video"; with its own server the media server's remote folder receives the files of
// video/. Each server is one session in passive mode with binary transfers.
//
// Runs off the user-interface thread. Every message goes through the prompter given (a
// PrompterRelay in the application): "FTP connection failed!" with the reason when a server
// cannot be reached or refuses the login, and each failed file or folder with its error text.
// A login that went without encryption is told at once ("not encrypted"). A server that does not
// encrypt while the record requires it is refused before the password is sent.
// The progress is that of the file being sent, with "Uploading: " + its name. Cancel stops after
// the current step, removes the part of the file the server had received and closes the
// connection; the local work folder is only read, never changed.
class PublicationUploadTask : public Task {
public:
    PublicationUploadTask(PublicationUpload job, FtpSessionFactory factory, Prompter& prompter,
                          FtpCertificateTrust* trust = nullptr);

    QString title() const override { return QStringLiteral("Uploading"); }
    TaskResult run(TaskContext& context) override;

    // Results, to read once the task has ended.
    bool webConnected() const { return m_webConnected; }
    bool mediaConnected() const { return m_mediaConnected; }
    const QStringList& sentFiles() const { return m_sent; }     // "server:remote path"
    const QStringList& failedFiles() const { return m_failed; } // the same, for what was not sent
    // The servers whose login and files went without encryption (each was told to the author).
    const QStringList& clearTextServers() const { return m_clearText; }
    // One line on what reached the servers, e.g. "12 files uploaded, 1 failed."
    QString summary() const;

private:
    bool uploadTo(const udtPublish& login, FtpSite site, TaskContext& context);

    PublicationUpload m_job;
    FtpSessionFactory m_factory;
    Prompter& m_prompter;
    FtpCertificateTrust* m_trust;
    bool m_webConnected = false;
    bool m_mediaConnected = false;
    bool m_cancelled = false;
    QStringList m_sent;
    QStringList m_failed;
    QStringList m_clearText;
};

} // namespace kalvio
