/*
 * Makes the sample presentation in the user's Documents folder, or the home folder when there is
 * none. It does this by running the given executable as `sample FOLDER` on a task runner. The path
 * printed on the child's standard output becomes the project, and its standard error is kept in a
 * scratch file for the failure message. A folder that already holds a sample is returned without
 * any run. A failed or cancelled run removes what it wrote, emptying a folder that existed and
 * removing one that did not.
 */
#include "app/SampleInDocuments.h"

#include "app/SampleCommand.h"
#include "platform/ChildProcess.h"
#include "util/Task.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <QElapsedTimer>

namespace kalvio {

namespace {

constexpr int kPollMs = 250;
// The output loop gives up after 15 minutes whatever the child is doing.
constexpr qint64 kLimitMs = 15 * 60 * 1000;
// About how long a sample takes here; the bar creeps towards its end in that time.
constexpr qint64 kExpectedMs = 30000;

bool holdsSample(const QString& folder)
{
    // Only the project file counts: a folder with the material but no Sample.nct is not a sample.
    return QFileInfo(QDir(folder).filePath(SampleProjectName())).isFile();
}

bool isFreeOrEmpty(const QString& folder)
{
    const QFileInfo info(folder);
    // A dangling symlink exists as a link, so it counts as taken rather than free.
    if (!info.exists() && !info.isSymLink())
        return true;
    // Hidden and system entries count, so a folder holding only a dot file is not empty.
    return info.isDir() && QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Runs `kalvio sample FOLDER` and reads the project path it prints.
class SampleProcessTask : public Task {
public:
    SampleProcessTask(QString executable, QString folder)
        : m_executable(std::move(executable))
        , m_folder(std::move(folder))
    {
    }
    QString title() const override { return QStringLiteral("Making the sample presentation"); }

    TaskResult run(TaskContext& context) override
    {
        QTemporaryFile errors;
        if (!errors.open())
            return TaskResult::failure(QStringLiteral("No scratch file could be made in %1.").arg(QDir::tempPath()));
        ChildProcess child;
        ChildProcess::Options options;
        options.talk = true;
        options.errorFile = errors.fileName();
        QString why;
        if (!child.start(m_executable, {QStringLiteral("sample"), m_folder}, options, &why))
            return TaskResult::failure(why);
        child.closeInput();
        context.progress(2, QStringLiteral("Writing the sample into %1").arg(QDir::toNativeSeparators(m_folder)));
        QElapsedTimer clock;
        clock.start();
        const auto cancelled = [&context] { return context.cancelRequested(); };
        QByteArray line;
        ChildProcess::Wait w = ChildProcess::Wait::TimedOut;
        // Reading stops on the first wait that is not a timeout (end of output, cancel or failure)
        // or when the time limit passes.
        while (w == ChildProcess::Wait::TimedOut && clock.elapsed() < kLimitMs) {
            w = child.readLine(line, kPollMs, cancelled);
            // Each non-blank line replaces the last, so the final line printed is taken as the
            // project path.
            if (!line.trimmed().isEmpty())
                m_project = QString::fromLocal8Bit(line.trimmed());
            // The child says nothing while it works: the bar creeps towards its end.
            const qint64 t = clock.elapsed();
            // At t = 30000 ms this gives 95*30000/60000 + 2 = 49. At 270000 ms it gives 85 + 2 =
            // 87. The bar approaches 97 and never reaches it before the 100 set on success.
            context.progress(int(95 * t / (t + kExpectedMs)) + 2);
        }
        if (w == ChildProcess::Wait::Cancelled) {
            child.kill();
            return TaskResult::cancel();
        }
        int code = -1;
        // After the output ends, the child is given 250 * 40 = 10 seconds to exit.
        const ChildProcess::Wait end = child.waitForExit(kPollMs * 40, cancelled, &code);
        if (end == ChildProcess::Wait::Cancelled) {
            child.kill();
            return TaskResult::cancel();
        }
        // A clean exit that printed no path is still a failure. The child is killed in case it is
        // still running after the wait.
        if (end != ChildProcess::Wait::Done || code != 0 || m_project.isEmpty()) {
            child.kill();
            const QString told = QString::fromLocal8Bit(errors.readAll()).trimmed();
            // The code stays -1 when no exit status was read, so the message then names status -1.
            return TaskResult::failure(told.isEmpty() ? QStringLiteral("kalvio sample ended with status %1.").arg(code) : told);
        }
        context.progress(100);
        return TaskResult::success();
    }

    QString project() const { return m_project; }

private:
    QString m_executable;
    QString m_folder;
    QString m_project;
};

} // namespace

QString SampleFolderIn(const QString& documents)
{
    const QString first = QDir(documents).filePath(QStringLiteral("Kalvio Sample"));
    // The loop ends only at a folder that qualifies: first "Kalvio Sample", then "Kalvio Sample
    // 2", "Kalvio Sample 3" and so on.
    for (int n = 1;; ++n) {
        const QString folder = n == 1 ? first : first + QStringLiteral(" %1").arg(n);
        if (holdsSample(folder) || isFreeOrEmpty(folder))
            return folder;
    }
}

SampleMade MakeSampleInDocuments(const QString& executable, TaskRunner& runner)
{
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    const QString folder = SampleFolderIn(documents);
    if (holdsSample(folder))
        return {QDir(folder).filePath(SampleProjectName()), {}};
    // Another long piece of work first ends; a sample run under way is never cleaned up here.
    if (runner.isRunning())
        return {{}, QStringLiteral("Kalvio is busy with \"%1\". Open the sample presentation once it has finished.")
                        .arg(runner.currentTask() ? runner.currentTask()->title() : QString())};
    // This is recorded before the run, since the run itself creates the folder.
    const bool existed = QFileInfo::exists(folder);

    auto task = std::make_shared<SampleProcessTask>(executable, folder);
    const TaskResult result = runner.runAndWait(task);
    if (result.succeeded())
        return {task->project(), {}};
    // A run stopped half way may have left files; the folder held nothing before.
    if (existed) {
        const QDir dir(folder);
        // Directory links are removed as links, so nothing outside the folder is deleted through
        // them.
        for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    } else {
        QDir(folder).removeRecursively();
    }
    // A cancel returns neither a project nor a message.
    if (result.cancelled())
        return {};
    return {{}, QStringLiteral("The sample presentation could not be made in %1:\n%2").arg(QDir::toNativeSeparators(folder), result.message)};
}

} // namespace kalvio
