/*
 * Wires the Publish tab's buttons, status text and upload progress to a publish controller, an FTP
 * test command and the FTP folder browser. The constructor fills unset hooks with defaults and
 * builds a relay and a certificate trust on the prompter. It packs these, with the other parts,
 * into the services the controller is made from. If a window was given, it then finds the page
 * through its cmdPublish button and binds it. The relay, trust and duration source are created
 * before the test command and the controller that point to them, and are declared before them, so
 * they are destroyed after them.
 */
#include "ui/PublishUi.h"

#include "model/Project.h"
#include "platform/CurlSession.h"
#include "platform/FfmpegTranscoder.h"
#include "publish/FtpFolderBrowser.h"
#include "ui/FtpDirDialog.h"
#include "ui/MainWindow.h"
#include "util/Task.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace kalvio {

namespace {

// Progress text must start with this exact prefix for the bar and label to show.
const QString kUploading = QStringLiteral("Uploading: ");

} // namespace

PublishUi::PublishUi(Parts parts, QObject* parent)
    : QObject(parent), m_parts(std::move(parts))
{
    // Empty hooks get defaults here, so later code calls m_parts.ftp and openInBrowser without
    // checking them for null.
    if (!m_parts.ftp)
        m_parts.ftp = [] { return std::make_unique<CurlSession>(); };
    if (!m_parts.openInBrowser)
        m_parts.openInBrowser = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    // The prompter is dereferenced here without a check, so Parts must always carry one.
    m_relay = std::make_unique<PrompterRelay>(*m_parts.prompter, this);
    m_trust = std::make_unique<PrompterCertificateTrust>(*m_relay);
    // Without a player, m_duration stays null and the controller gets a null duration source;
    // probeDuration still provides the file's own length.
    if (m_parts.player)
        m_duration = std::make_unique<PlayerMediaDuration>(*m_parts.player);
    m_test = std::make_unique<FtpTestCommand>(m_parts.ftp, *m_parts.prompter, m_globals, m_parts.tasks, m_trust.get());

    PublishServices s;
    s.prompter = m_parts.prompter;
    s.taskPrompter = m_relay.get();
    s.settings = m_parts.settings;
    s.programDir = m_parts.programDir;
    s.duration = m_duration.get();
    // The player may not have loaded the media yet: its length is then read from the file.
    s.probeDuration = m_parts.probeDuration ? m_parts.probeDuration
                                            : [](const QString& file) { return ProbedMediaDuration(file).GetMediaDuration(); };
    s.playableCopy = m_parts.playableCopy;
    s.copyPending = m_parts.copyPending;
    s.ftp = m_parts.ftp;
    s.trust = m_trust.get();
    s.globals = &m_globals;
    // runTask is set only when a runner exists; each task is then waited for through runAndWait.
    if (TaskRunner* runner = m_parts.tasks)
        s.runTask = [runner](const std::shared_ptr<Task>& task) { return runner->runAndWait(task); };
    s.openInBrowser = m_parts.openInBrowser;
    m_controller = std::make_unique<PublishController>(*m_parts.project, std::move(s));

    if (m_parts.window) {
        // The Publish button locates the page: its parent widget is the page whose children get
        // bound. If no such button exists, nothing is bound.
        QWidget* page = m_parts.window->findChild<QPushButton*>(QStringLiteral("cmdPublish"));
        if (page)
            bindPage(page->parentWidget());
    }
}

PublishUi::~PublishUi() = default;

void PublishUi::bindPage(QWidget* page)
{
    auto button = [page](const char* name) { return page->findChild<QPushButton*>(QString::fromLatin1(name)); };
    if (QPushButton* publish = button("cmdPublish")) {
        connect(publish, &QPushButton::clicked, this, [this] { m_controller->cmdPublish_Click(); });
        // A second click while a publication runs would build over the first.
        connect(m_controller.get(), &PublishController::runningChanged, publish, [publish](bool running) {
            // The override cursor is a stack, so each set while running must be matched by one
            // restore when running ends.
            publish->setEnabled(!running);
            if (running)
                QApplication::setOverrideCursor(Qt::WaitCursor);
            else
                QApplication::restoreOverrideCursor();
        });
    }
    if (QPushButton* b = button("cmdWebBrowse"))
        connect(b, &QPushButton::clicked, this, [this] { m_controller->cmdWebBrowse_Click(); });
    if (QPushButton* b = button("cmdWebCreate"))
        connect(b, &QPushButton::clicked, this, [this] { m_controller->cmdWebCreate_Click(); });
    // The connection has page as its context, so it ends when the page is destroyed.
    connect(m_controller.get(), &PublishController::focusDestinationRequested, page, [page] {
        if (auto* box = page->findChild<QLineEdit*>(QStringLiteral("strWebSavePath")))
            box->setFocus();
    });
    if (QPushButton* b = button("cmdWebTestFTP"))
        connect(b, &QPushButton::clicked, this,
                [this] { m_test->cmdWebTestFTP_Click(m_parts.project->publishPanel.values()); });
    if (QPushButton* b = button("cmdMediaTestFTP"))
        connect(b, &QPushButton::clicked, this,
                [this] { m_test->cmdMediaTestFTP_Click(m_parts.project->publishPanel.values()); });
    if (QPushButton* b = button("cmdFTPBrowse0"))
        connect(b, &QPushButton::clicked, this, [this] { cmdFTPBrowse_Click(FtpSite::Web); });
    if (QPushButton* b = button("cmdFTPBrowse1"))
        connect(b, &QPushButton::clicked, this, [this] { cmdFTPBrowse_Click(FtpSite::Media); });
    // The private key of an SFTP login, from the user's ssh folder by default.
    for (const auto& [name, field] : {std::pair{"cmdWebKeyBrowse", &PublishPanelValues::strWebKeyFile},
                                      std::pair{"cmdMediaKeyBrowse", &PublishPanelValues::strMediaKeyFile}}) {
        if (QPushButton* b = button(name))
            connect(b, &QPushButton::clicked, this, [this, field] {
                FileDialogRequest request;
                request.title = QStringLiteral("Private key file");
                request.filter = QStringLiteral("All files (*)");
                request.initialFolder = QDir::homePath() + QStringLiteral("/.ssh");
                const FileDialogResult chosen = m_parts.prompter->openFile(request);
                // An empty path, as from a cancelled dialog, leaves the key field as it was.
                if (chosen.path.isEmpty())
                    return;
                PublishPanelValues v = m_parts.project->publishPanel.values();
                v.*field = chosen.path;
                // setValues raises changed, and the page's refresh then shows the new path in the
                // key box.
                m_parts.project->publishPanel.setValues(v);
            });
    }
    // m_parts.window is non-null here, because bindPage is only called from the constructor's
    // window branch.
    if (QLabel* status = m_parts.window->statusPanel(0))
        connect(m_controller.get(), &PublishController::statusTextChanged, status, &QLabel::setText);
    bindUploadProgress(page);
}

// pb and lblUpload show while a file is sent: "Uploading: " + its name and its progress.
void PublishUi::bindUploadProgress(QWidget* page)
{
    auto* bar = page->findChild<QProgressBar*>(QStringLiteral("pb"));
    auto* label = page->findChild<QLabel*>(QStringLiteral("lblUpload"));
    TaskRunner* runner = m_parts.tasks;
    // If the bar, the label or the runner is missing, upload progress is never shown.
    if (!bar || !label || !runner)
        return;
    bar->setRange(0, 100);
    auto hide = [bar, label] {
        bar->hide();
        label->hide();
    };
    connect(runner, &TaskRunner::progressChanged, page, [runner, bar, label, hide](int percent, const QString& text) {
        const Task* task = runner->currentTask();
        // Progress shows only for the current task titled Uploading whose text starts with the
        // prefix; any other progress hides both widgets. Example: 40 with "Uploading: talk.mp4"
        // sets the bar to 40 and the label to that text.
        if (!task || task->title() != QLatin1String("Uploading") || !text.startsWith(kUploading)) {
            hide();
            return;
        }
        label->setText(text);
        bar->setValue(percent);
        label->show();
        bar->show();
    });
    // However the task ends, the bar and the label are hidden again.
    connect(runner, &TaskRunner::finished, page, hide);
}

void PublishUi::cmdFTPBrowse_Click(FtpSite site)
{
    Project& project = *m_parts.project;
    // The login boxes of that site go into its publish record, where the browser reads them.
    const udtPublish boxes = site == FtpSite::Web ? project.publishPanel.webRecord() : project.publishPanel.mediaRecord();
    udtPublish& record = site == FtpSite::Web ? project.udtWebPublish_ : project.udtMediaPublish_;
    record.strUser = boxes.strUser;
    record.strPassword = boxes.strPassword;
    record.strServer = boxes.strServer;
    record.strPort = boxes.strPort;
    // The browser exists only for this call and is declared before the dialog, so it outlives the
    // dialog. exec blocks until the author closes the dialog.
    FtpFolderBrowser browser(site, FtpFolderBrowser::loginFor(project.publishPanel.values(), site), m_parts.ftp,
                             *m_parts.prompter, project.publishPanel, m_globals, m_parts.tasks, m_trust.get());
    FtpDirDialog dialog(browser, m_parts.window);
    dialog.exec();
}

} // namespace kalvio
