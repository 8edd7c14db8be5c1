#pragma once

#include "publish/FtpSession.h"
#include "publish/FtpTestCommand.h"
#include "util/Task.h"

#include <QDateTime>
#include <QObject>
#include <QUrl>

#include <functional>
#include <memory>

namespace kalvio {

class MediaDurationSource;
class Project;
class Prompter;
class SettingsStore;
struct PublicationBuild;
class PublicationBuildTask;

// What the publish command runs on.
struct PublishServices {
    Prompter* prompter = nullptr;     // the author's questions, on the thread of the command
    Prompter* taskPrompter = nullptr; // questions of the tasks' thread (a PrompterRelay in the window); null: prompter
    SettingsStore* settings = nullptr;
    QString programDir;               // holds shares/
    const MediaDurationSource* duration = nullptr;
    // Reads the length from the media file itself when `duration` answers 0 (a player that has
    // not loaded the media yet); null: not read.
    std::function<qint32(const QString&)> probeDuration;
    // The browser-playable copy made of a media file; "" when none was made.
    std::function<QString(const QString&)> playableCopy;
    // Whether that copy is still being made (the window makes it in the background); null: never.
    std::function<bool(const QString&)> copyPending;
    FtpSessionFactory ftp;
    FtpCertificateTrust* trust = nullptr;
    FtpGlobals* globals = nullptr;
    // Runs a task to its end (the window's runner with its progress dialog, or the command line).
    std::function<TaskResult(const std::shared_ptr<Task>&)> runTask;
    // Opens a page in a browser window. Null where there is none: the end then only says
    // "Publication finished!".
    std::function<void(const QUrl&)> openInBrowser;
    // The clock of the work folder stamps and the wait between them (tests set both).
    std::function<QDateTime()> now;
    std::function<void(int)> pause;
};

// How a publication ended.
enum class PublishOutcome {
    Published,             // every file built (and uploaded)
    PublishedWithProblems, // finished, but something was not copied, written or uploaded
    Ended,                 // a check failed or the author answered No: nothing (more) was done
    Cancelled,             // the author cancelled a task or a question: nothing (more) was written
    Failed,                // nothing was published (the author was told why)
};

// The "&Publish" command of the Publish tab: checks the project, builds the publication in the
// local destination or in a fresh work folder, uploads a work folder by FTP (the media perhaps to
// its own server) and says how it ended. The copying and uploading run as tasks; their questions
// come through the task prompter. The command cannot be entered again while it runs.
class PublishController : public QObject {
    Q_OBJECT
public:
    // Shown when "&Publish" is pressed while the copy of the media that browsers play is still
    // being made: published now, the page could not play the media.
    static QString copyPendingText()
    {
        return QStringLiteral("The copy of the video or audio file that web browsers play is still being made "
                              "(see the status bar). Please publish again when it is ready.");
    }

    // The first line of the end message of a publication that lacks files; the list follows.
    static QString incompleteText()
    {
        return QStringLiteral("The publication is not complete. These were not published:");
    }

    // Why a local publication cannot go into `destination` ("" when it can): it is the template's
    // folder or inside it, the template lies in its web or video folder, or it is the folder of
    // the media or the deck. Compared by real paths (links resolved).
    static QString destinationRefusal(const QString& destination, const QString& templateDir, const QString& mediaFile,
                                      const QString& deckFile);

    PublishController(Project& project, PublishServices services, QObject* parent = nullptr);
    ~PublishController() override;

    // The publish command. Refused (Ended, nothing shown) while a publication runs.
    PublishOutcome cmdPublish_Click();
    bool isRunning() const { return m_running; }
    // The folder of the last publication: the local destination or the work folder; "" before.
    QString lastFolder() const { return m_lastFolder; }

    // "&Browse" and "&Create" beside the local destination.
    void cmdWebBrowse_Click();
    bool cmdWebCreate_Click();

    // Makes the folder (one level); true when it made it. An existing path, or a folder the system
    // refuses, is reported and gives false.
    static bool CreateFolderChecked(Prompter& prompter, const QString& path);

    // The work folder name of a stamp time: "Prj" + MMddHHmmss.
    static QString workFolderName(const QDateTime& time);

signals:
    void runningChanged(bool running);
    // The status bar's first panel: "Publishing,please wait..." while a publication is built.
    void statusTextChanged(const QString& text);
    // Focus to the destination box (a folder could not be made).
    void focusDestinationRequested();

private:
    PublishOutcome publish();
    PublishOutcome publishLocal(PublicationBuild& build);
    PublishOutcome publishFtp(PublicationBuild& build);
    // Runs the build task; its result in `result`.
    std::shared_ptr<PublicationBuildTask> runBuild(const PublicationBuild& build, TaskResult& result);
    void setStatus(const QString& text);
    QString caption() const;

    Project& m_project;
    PublishServices m_services;
    bool m_running = false;
    QString m_lastFolder;
};

} // namespace kalvio
