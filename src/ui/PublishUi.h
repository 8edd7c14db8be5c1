#pragma once

#include "generate/MediaDuration.h"
#include "publish/FtpTestCommand.h"
#include "publish/PrompterRelay.h"
#include "publish/PublishController.h"

#include <QObject>
#include <memory>

class QWidget;

namespace kalvio {

class MainWindow;
class Project;
class SettingsStore;
class TaskRunner;

// The commands of the Publish tab in the window: "&Publish" (disabled while a publication runs),
// "&Browse" and "&Create" of the local folder, the two "TestFTP" buttons, the two FTP "Browse"
// buttons with their "Upload Directory Browser", the upload progress `pb` / `lblUpload` and the
// status text. The copying and uploading run as tasks of the window's runner; their questions
// come to the window through a relay.
class PublishUi : public QObject {
    Q_OBJECT
public:
    struct Parts {
        Project* project = nullptr;
        SettingsStore* settings = nullptr;
        QString programDir;
        Prompter* prompter = nullptr;
        MainWindow* window = nullptr;
        TaskRunner* tasks = nullptr;                      // null: tasks run on the calling thread
        const MediaPlayer* player = nullptr;              // the media length for the data script
        std::function<qint32(const QString&)> probeDuration; // the file's own length; null: ffprobe
        FtpSessionFactory ftp;                            // null: libcurl sessions
        std::function<QString(const QString&)> playableCopy;
        std::function<bool(const QString&)> copyPending;
        std::function<void(const QUrl&)> openInBrowser;   // null: the desktop's browser
    };

    explicit PublishUi(Parts parts, QObject* parent = nullptr);
    ~PublishUi() override;

    PublishController& controller() { return *m_controller; }
    FtpGlobals& globals() { return m_globals; }

    // Opens the "Upload Directory Browser" for the web site or the media site.
    void cmdFTPBrowse_Click(FtpSite site);

private:
    void bindPage(QWidget* page);
    void bindUploadProgress(QWidget* page);

    Parts m_parts;
    FtpGlobals m_globals;
    std::unique_ptr<PrompterRelay> m_relay;
    std::unique_ptr<PrompterCertificateTrust> m_trust;
    std::unique_ptr<MediaDurationSource> m_duration;
    std::unique_ptr<FtpTestCommand> m_test;
    std::unique_ptr<PublishController> m_controller;
};

} // namespace kalvio
