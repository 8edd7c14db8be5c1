/*
 * Saves the project at each timer tick, as a recovery copy plus a small JSON note holding its file
 * name and unrecognised flag, for as long as it has unsaved changes. Both files are removed once
 * the changes end. The constructor takes an exclusive flock on a lock file in the folder, and only
 * the holder of that lock writes or deletes copies. A copy already present when the lock is won
 * becomes the leftover. While a leftover waits, writeCopy and discard do nothing, so offerRestore
 * must run, answered either way, before copies resume.
 */
#include "projectfile/RecoveryController.h"

#include "model/Project.h"
#include "util/FileSystemNames.h"
#include "projectfile/SafeFileWrite.h"
#include "projectfile/XmlProjectFile.h"
#include "util/Prompter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace kalvio {

Q_LOGGING_CATEGORY(lcRecovery, "kalvio.projectfile.recovery")

namespace {

const QString kFileKey = QStringLiteral("projectFile");
const QString kUnrecognisedKey = QStringLiteral("unrecognised");

} // namespace

QString RecoveryController::defaultFolder()
{
    // An empty or relative XDG_STATE_HOME is ignored and the home-folder default is used.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Kalvio/recovery");
}

RecoveryController::RecoveryController(Project& project, QString folder, int intervalMs, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_folder(std::move(folder))
{
    const QString problem = preparePrivateFolder(m_folder);
    if (!problem.isEmpty()) {
        qCWarning(lcRecovery) << "No recovery copies in" << m_folder << ":" << problem;
    } else {
        // The lock is held for the whole run and dies with the process: a copy found while it can
        // be taken was left by a run that ended without cleaning up.
        m_lock = ::open(encodeFileName(m_folder + QStringLiteral("/lock")).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        // LOCK_NB makes the call fail at once when another running process holds the lock, instead
        // of waiting. In that case the copies stay off for this run.
        if (m_lock >= 0 && ::flock(m_lock, LOCK_EX | LOCK_NB) == 0) {
            m_usable = true;
            m_leftover = pathExists(copyPath());
        } else {
            qCWarning(lcRecovery) << "Another copy of Kalvio keeps the recovery copies in" << m_folder;
        }
    }
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, [this] { writeCopy(); });
    connect(&m_project, &Project::modifiedChanged, this, [this](bool modified) { onModifiedChanged(modified); });
    // A project that is already modified sends no modifiedChanged signal, so without this it would
    // get no copy until its next change.
    if (m_project.blnModified())
        m_timer.start();
}

RecoveryController::~RecoveryController()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

QString RecoveryController::copyPath() const
{
    return m_folder + QStringLiteral("/recovery.nct");
}

QString RecoveryController::infoPath() const
{
    return m_folder + QStringLiteral("/recovery.json");
}

bool RecoveryController::writeCopy()
{
    if (!m_usable || m_leftover)
        return false;
    QJsonObject info;
    // An untitled project stores an empty name, which offerRestore turns back into the untitled
    // file.
    const bool untitled = m_project.strProjectFile.isEmpty() || m_project.strProjectFile == Project::untitledFile();
    // Names are the file system's bytes, which need not be text.
    info[kFileKey] = untitled ? QString() : QString::fromLatin1(encodeFileName(m_project.strProjectFile).toBase64());
    info[kUnrecognisedKey] = m_project.projectFileUnrecognised;
    QString problem = writeFileReplacing(infoPath(), QJsonDocument(info).toJson(QJsonDocument::Compact));
    // The copy is written only after the note has been written; a failed note leaves the previous
    // copy untouched.
    if (problem.isEmpty())
        problem = writeFileReplacing(copyPath(), ProjectXmlText(m_project, nullptr));
    if (!problem.isEmpty()) {
        qCWarning(lcRecovery) << "The recovery copy could not be written:" << problem;
        return false;
    }
    return true;
}

bool RecoveryController::offerRestore(Prompter& prompter, ProjectFileServices& files)
{
    if (!m_leftover)
        return false;
    // This is cleared first so that discard, which is called when the author answers No, is
    // allowed to remove the files.
    m_leftover = false;

    QString original;
    bool unrecognised = false;
    {
        QFile infoFile(infoPath());
        if (infoFile.open(QIODevice::ReadOnly)) {
            const QJsonObject info = QJsonDocument::fromJson(infoFile.readAll()).object();
            // A missing note leaves the name empty and the flag false, and the copy is then
            // restored as Untitled.
            original = decodeFileName(QByteArray::fromBase64(info.value(kFileKey).toString().toLatin1()));
            unrecognised = info.value(kUnrecognisedKey).toBool();
        }
    }
    const QString shownName = original.isEmpty() ? QStringLiteral("Untitled") : displayFileName(original);
    const QString when = QFileInfo(copyPath()).lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm"));
    qCInfo(lcRecovery) << "Offering the recovery copy" << copyPath() << "of" << shownName;
    const PromptAnswer answer = prompter.message(restoreQuestion().arg(shownName, when), PromptButtons::YesNo,
                                                 PromptIcon::Question, Project::applicationTitle());
    if (answer != PromptAnswer::Yes) {
        discard();
        return false;
    }
    if (!projectWasRead(PrjOpenXML(m_project, copyPath(), files))) {
        // The author was told why; the copy stays for another try.
        m_leftover = true;
        return false;
    }
    // PrjOpenXML read the copy under its own path, so the project takes back the name of the file
    // the changes belong to. It is also marked modified, so later saves and copies treat the
    // restored changes as unsaved.
    m_project.strProjectFile = original.isEmpty() ? Project::untitledFile() : original;
    m_project.setCaption(Project::captionFor(m_project.strProjectFile));
    m_project.projectFileUnrecognised = unrecognised;
    m_project.setModified(true);
    if (!m_timer.isActive())
        m_timer.start();
    return true;
}

void RecoveryController::cleanExit()
{
    m_timer.stop();
    discard();
}

void RecoveryController::onModifiedChanged(bool modified)
{
    if (modified) {
        if (!m_timer.isActive())
            m_timer.start();
        return;
    }
    // Once the project is no longer modified, the copy holds nothing that the saved state lacks,
    // so the copy and its note are removed.
    m_timer.stop();
    discard();
}

void RecoveryController::discard()
{
    // A copy left by an earlier run stays until the author has been asked about it.
    if (!m_usable || m_leftover)
        return;
    ::unlink(encodeFileName(copyPath()).constData());
    ::unlink(encodeFileName(infoPath()).constData());
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_RecoveryController.cpp"
