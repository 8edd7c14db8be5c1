#pragma once

#include "publish/FtpSession.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace kalvio {

// What an upload shows while it runs: the progress bar `pb` with the label `lblUpload` while a
// file is sent, and a plain box for each failure.
class UploadDisplay {
public:
    virtual ~UploadDisplay() = default;
    // The bar and label appear with the label's text ("Uploading: " + name).
    virtual void fileStarted(const QString& lblUpload) = 0;
    // The session's FileTransferProgress events of that file.
    virtual void fileProgress(qint64 lCurrentBytes, qint64 lTotalBytes) = 0;
    // The bar and label hide again.
    virtual void fileEnded() = 0;
    virtual void showError(const QString& text) = 0;
};

// Sends single files and folder trees through one open session.
//
// A folder is sent as the author's folder stands: its files (in name order) go to the remote
// folder, each of its sub-folders is created there (an existing one is simply reused) and then
// sent the same way, one after the other. A file that fails is reported with the session's
// error text and the others still go. A remote folder that cannot be entered is reported and
// its files are not sent anywhere else. When the connection is lost, or the author cancels, the
// walk ends.
class FtpUploader {
public:
    FtpUploader(FtpSession& ftp, UploadDisplay& display, std::function<bool()> cancelled = {});
    ~FtpUploader();

    // Sends one file into the current remote folder under `remoteName`; false when it was not
    // sent (reported), or when remoteName is empty (nothing to send).
    bool uploadFile(const QString& localPath, const QString& remoteName);
    // Sends the tree of `localFolder` into `remoteFolder`, which is taken from the login folder
    // unless it begins with "/".
    void UploadFolder(const QString& localFolder, const QString& remoteFolder);

    bool cancelled() const { return m_cancelled; }
    // True once the walk ended early: cancelled, or the connection lost.
    bool stopped() const { return m_stopped; }
    // Remote paths of the files sent, in order, and of those that failed.
    const QStringList& sentFiles() const { return m_sent; }
    const QStringList& failedFiles() const { return m_failed; }
    // The remote path of the file that was being sent when the author cancelled ("" otherwise);
    // the server may hold part of it.
    const QString& partialFile() const { return m_partial; }

private:
    bool send(const QString& localPath, const QString& remoteName, const QString& label);
    bool checkCancel();

    FtpSession& m_ftp;
    UploadDisplay& m_display;
    std::function<bool()> m_cancelCheck;
    bool m_cancelled = false;
    bool m_stopped = false;
    QStringList m_sent;
    QStringList m_failed;
    QString m_partial;
};

} // namespace kalvio
