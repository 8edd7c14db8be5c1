#include "app/PublishCommand.h"

#include "app/CommandLineDeck.h"
#include "app/CommandLineProgress.h"
#include "app/ConsolePrompter.h"
#include "app/HeadlessProject.h"
#include "platform/CurlSession.h"
#include "platform/FfmpegTranscoder.h"
#include "platform/KeychainPasswordVault.h"
#include "publish/PublishController.h"
#include "templates/TemplateDescriptor.h"
#include "util/FileHelpers.h"

#include <QFileInfo>
#include <QTextStream>

namespace kalvio {

namespace {

// Messages go to standard error. Questions are answered Yes with --yes; without it the question
// is printed, answered No (or Cancel) and the command ends refused.
class PublishConsolePrompter : public ConsolePrompter {
public:
    explicit PublishConsolePrompter(bool yes) : m_yes(yes) {}

    bool refused() const { return m_refused; }
    // The progress line a message must not be written into.
    void setProgress(CommandLineProgress* progress) { m_progress = progress; }

    PromptAnswer message(const QString& text, PromptButtons buttons, PromptIcon, const QString&) override
    {
        if (m_progress)
            m_progress->finish();
        QTextStream err(stderr);
        err << text << Qt::endl;
        switch (buttons) {
        case PromptButtons::Ok: return PromptAnswer::Ok;
        case PromptButtons::YesNo:
        case PromptButtons::YesNoCancel:
            if (m_yes)
                return PromptAnswer::Yes;
            break;
        case PromptButtons::YesToAllNoCancel:
            if (m_yes)
                return PromptAnswer::YesToAll;
            break;
        case PromptButtons::OkCancel:
            if (m_yes)
                return PromptAnswer::Ok;
            break;
        case PromptButtons::RetryCancel: break;
        }
        m_refused = true;
        err << "(no answer without --yes)" << Qt::endl;
        return buttons == PromptButtons::YesNo ? PromptAnswer::No : PromptAnswer::Cancel;
    }

private:
    bool m_yes;
    bool m_refused = false;
    CommandLineProgress* m_progress = nullptr;
};

// Runs a task here with its progress line; a question left unanswered stops it at once.
class ConsoleTaskContext : public TaskContext {
public:
    ConsoleTaskContext(CommandLineProgress& progress, const PublishConsolePrompter& prompter)
        : m_progress(progress), m_prompter(prompter) {}
    void progress(int percent, const QString& text) override { m_progress.report(percent, text); }
    bool cancelRequested() const override { return m_prompter.refused(); }

private:
    CommandLineProgress& m_progress;
    const PublishConsolePrompter& m_prompter;
};

// A certificate that fails the check is never trusted without the author: there is no one to ask.
// An SFTP host key known_hosts does not hold is trusted only when the command line names it.
class RefuseCertificates : public FtpCertificateTrust {
public:
    explicit RefuseCertificates(QStringList trustedHostKeys) : m_trustedHostKeys(std::move(trustedHostKeys)) {}

    bool trustCertificate(const FtpCertificateProblem& problem) override
    {
        QTextStream(stderr) << QStringLiteral("The certificate of %1 failed the check (%2); the server is not trusted.")
                                   .arg(problem.server, problem.reason)
                            << Qt::endl;
        return false;
    }

    HostKeyDecision trustHostKey(const SshHostKeyProblem& problem) override
    {
        // Named on the command line: used for this publication, known_hosts left as it is. (A
        // changed key never comes here: the session refuses it, saying how to remove the old one.)
        if (m_trustedHostKeys.contains(problem.fingerprint))
            return HostKeyDecision::ThisSession;
        QTextStream err(stderr);
        err << QStringLiteral("The host key of %1 is not known: %2 %3.")
                   .arg(problem.hostEntry, problem.keyType, problem.fingerprint)
            << QStringLiteral(" The server is not trusted and nothing is sent. When this is the server's key, publish "
                              "again with --trust-host-key %1, or add the key to %2 (for example by logging in once "
                              "with ssh -p PORT USER@HOST).")
                   .arg(problem.fingerprint, problem.knownHostsFile)
            << Qt::endl;
        return HostKeyDecision::Refuse;
    }

private:
    QStringList m_trustedHostKeys;
};

} // namespace

int runPublishCommand(const PublishCommandOptions& options)
{
    PublishConsolePrompter prompter(options.yes);
    const QString projectPath = QFileInfo(options.projectPath).absoluteFilePath();
    if (!QFileInfo(projectPath).isFile()) {
        QTextStream(stderr) << QStringLiteral("The project file \"%1\" does not exist.").arg(options.projectPath) << Qt::endl;
        return 1;
    }

    KeychainPasswordVault keyring;
    HeadlessProject headless(prompter, options.programDir, CommandLineDeckConverter, &keyring);
    if (!headless.workFolderError().isEmpty())
        QTextStream(stderr) << headless.workFolderError() << Qt::endl;
    Project& project = headless.project;
    SettingsStore& settings = headless.settings;
    // The player kind of the settings, as the window and the preview take it: it chooses the
    // playlist (index.asx or index.ram). A first run has Windows Media.
    const QString player = settings.setting(QStringLiteral("objPlayer")).toLower();
    project.blnWindowsMedia = player.isEmpty() || player == QLatin1String("mediaplayer");
    if (!headless.open(projectPath))
        return 1;
    project.strWorkRoot = headless.folders.root;

    // The template folder the project names, as the window keeps it: a folder that has moved is
    // refused by the publish command's own check, as in the window and by `kalvio preview`,
    // rather than replaced by another template of the same name.
    const QString templateDir = project.udtProjectPaths_.strTemplateDir;
    project.strCurTemplate = templateDir;
    ClearTemplateInfo(project.udtTemplateInfo_);
    if (!templateDir.isEmpty() && FileExists(templateDir + QStringLiteral("/details.xml")))
        ReadTemplateDescriptor(templateDir, project.udtTemplateInfo_);

    if (!options.dest.isEmpty()) {
        PublishPanelValues v = project.publishPanel.values();
        v.optWebFTP = false;
        v.chkVideoToAnothor = false;
        v.strWebSavePath = QFileInfo(options.dest).absoluteFilePath();
        project.publishPanel.setValues(v);
    }

    const ProbedMediaDuration duration(project.strMediaFile);
    PlayableMediaCopies playable;
    RefuseCertificates trust(options.trustedHostKeys);
    PublishServices s;
    s.prompter = &prompter;
    s.settings = &settings;
    s.programDir = options.programDir;
    s.duration = &duration;
    // Browsers do not play every kind of media the project may have: the copy they play goes with
    // the publication, made now when the cache does not hold it yet. Without it the page names the
    // media alone, and the author is told why.
    s.playableCopy = [&playable, &prompter](const QString& media) {
        const PlayableMediaCopies::Lookup found = playable.lookup(media);
        if (found.state == PlayableMediaCopies::Lookup::State::Needed) {
            if (const std::shared_ptr<PlayableCopyTask> task = playable.copyTask(found)) {
                const TaskResult made = CommandLineProgress::run(*task);
                if (!made.succeeded())
                    prompter.message(made.message, PromptButtons::Ok, PromptIcon::Warning, QString());
            }
        }
        return playable.playableFile(media);
    };
    s.ftp = [] { return std::make_unique<CurlSession>(); };
    s.trust = &trust;
    s.runTask = [&prompter](const std::shared_ptr<Task>& task) {
        CommandLineProgress progress(task->title());
        prompter.setProgress(&progress);
        ConsoleTaskContext context(progress, prompter);
        const TaskResult result = task->run(context);
        progress.finish();
        prompter.setProgress(nullptr);
        return result;
    };
    PublishController controller(project, std::move(s));
    const PublishOutcome outcome = controller.cmdPublish_Click();
    if (outcome == PublishOutcome::Published && !prompter.refused())
        return 0;
    return 1;
}

} // namespace kalvio
