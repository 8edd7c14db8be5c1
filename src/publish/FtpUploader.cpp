/*
 * Drives one open FTP session to send single files and whole folder trees, passing the session's
 * progress to an UploadDisplay and the caller's cancel check to the session. uploadFile and
 * UploadFolder both go through send, which files each remote path under the sent, failed or
 * partial list. Two flags carry over between calls: m_cancelled is set once the author cancels,
 * and m_stopped is set on a cancel or on a lost connection. Once either is set, every later
 * uploadFile or UploadFolder call returns at once. The constructor installs hooks that capture
 * this object, and the destructor clears them.
 */
#include "publish/FtpUploader.h"

#include "publish/FtpProtocol.h"

#include <QDir>
#include <QFileInfo>

namespace kalvio {

FtpUploader::FtpUploader(FtpSession& ftp, UploadDisplay& display, std::function<bool()> cancelled)
    : m_ftp(ftp), m_display(display), m_cancelCheck(std::move(cancelled))
{
    // The hook captures this, so the session's byte counts go straight to the display's bar for
    // the file being sent.
    m_ftp.setProgressHandler([this](qint64 current, qint64 total) { m_display.fileProgress(current, total); });
    // This lets the session abort a transfer midway. When no cancel function was given, the check
    // always answers false.
    m_ftp.setCancelCheck([this] { return m_cancelCheck && m_cancelCheck(); });
}

FtpUploader::~FtpUploader()
{
    // The installed hooks point at this object, so they are cleared before it goes away; a later
    // transfer on the same session would otherwise call into it.
    m_ftp.setProgressHandler({});
    m_ftp.setCancelCheck({});
}

// The caller's check is asked only until it first says yes. From then on the answer stays true
// without calling it again, and the walk is marked stopped too.
bool FtpUploader::checkCancel()
{
    if (!m_cancelled && m_cancelCheck && m_cancelCheck())
        m_cancelled = m_stopped = true;
    return m_cancelled;
}

bool FtpUploader::uploadFile(const QString& localPath, const QString& remoteName)
{
    if (m_stopped || checkCancel())
        return false;
    return send(localPath, remoteName, QStringLiteral("Uploading: ") + remoteName);
}

// An empty remoteName still shows and hides the bar, but it sends nothing and returns false.
bool FtpUploader::send(const QString& localPath, const QString& remoteName, const QString& label)
{
    m_display.fileStarted(label);
    bool ok = false;
    if (!remoteName.isEmpty()) {
        // The path put in the lists is built from the remote folder current at send time, not from
        // the name alone.
        const QString remotePath = ftpResolvePath(m_ftp.GetFTPDirectory(), remoteName);
        QString sLocal = localPath, sRemote = remoteName;
        ok = m_ftp.FTPUploadFile(sLocal, sRemote);
        if (ok) {
            m_sent.append(remotePath);
        } else {
            const FtpError error = m_ftp.lastError();
            // A transfer the session aborted, or a cancel noticed right after the failure, counts
            // as a cancel rather than a failure: the file becomes partialFile, not a failedFiles
            // entry, and no error box appears.
            if (error.kind == FtpError::Kind::Cancelled || checkCancel()) {
                m_cancelled = m_stopped = true;
                m_partial = remotePath;
            } else {
                m_failed.append(remotePath);
                m_display.showError(m_ftp.GetLastErrorMessage());
                // Other failures let the walk go on, so later files still get their turn. A lost
                // connection ends the walk because nothing more can be sent.
                if (error.connectionLost)
                    m_stopped = true;
            }
        }
    }
    // Runs for every outcome, the empty name included, so the bar never stays on screen.
    m_display.fileEnded();
    return ok;
}

void FtpUploader::UploadFolder(const QString& localFolder, const QString& remoteFolder)
{
    if (m_stopped || checkCancel())
        return;
    // A relative folder is resolved from the login folder rather than the current one, because the
    // walk changes the current folder as it descends.
    const QString target = remoteFolder.startsWith(QLatin1Char('/'))
        ? remoteFolder
        : ftpResolvePath(m_ftp.loginFolder(), remoteFolder);
    if (!m_ftp.SetFTPDirectory(target)) {
        // Sending the files into whatever folder happens to be current instead would scatter
        // them, and could overwrite files of the same names there.
        m_display.showError(m_ftp.GetLastErrorMessage());
        // The trailing slash marks this failedFiles entry as a folder rather than a file.
        m_failed.append(target + QLatin1Char('/'));
        if (m_ftp.lastError().connectionLost)
            m_stopped = true;
        return;
    }
    // Name order: the file system's own order means nothing here, and a fixed one makes every
    // upload of the same tree go the same way.
    const QFileInfoList entries =
        QDir(localFolder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    QStringList subFolders;
    for (const QFileInfo& entry : entries) {
        if (m_stopped || checkCancel())
            return;
        if (entry.isDir()) {
            subFolders.append(entry.fileName());
            // Sub-folders are entered only after all of this folder's files are sent, so they are
            // created now. If a create fails, the later SetFTPDirectory reports it.
            m_ftp.CreateFTPDirectory(entry.fileName()); // it may exist already: that is fine
        } else {
            send(entry.filePath(), entry.fileName(), QStringLiteral("Uploading: ") + entry.fileName());
        }
    }
    // Each sub-folder gets a remote path built from remoteFolder, so a relative start keeps
    // resolving from the login folder.
    for (const QString& name : subFolders)
        UploadFolder(localFolder + QLatin1Char('/') + name, remoteFolder + QLatin1Char('/') + name);
}

} // namespace kalvio
