/*
 * Moves a built publication tree into its destination folder, asking before it replaces a file it
 * has no matching record of, and keeps a record file in the destination listing what it wrote.
 * commit reads the record and gathers every built file and folder. It asks every replace question
 * first, then makes folders, renames files into place, stamps each one and writes the record
 * again. PublishedRecord maps each path, relative to the destination, to the size, modification
 * time in nanoseconds and inode the file had right after it was written. A file whose stamp still
 * matches is replaced without a question.
 */
#include "publish/PublicationCommit.h"

#include "generate/GeneratedFile.h"
#include "publish/ShellCopy.h"
#include "util/Prompter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QUrl>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace kalvio {

namespace {

const QByteArray kRecordHeader = QByteArrayLiteral("Kalvio publication record 1");

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// lstat does not follow a symbolic link. Only a regular file gets a stamp; anything else counts as
// missing.
bool PublishedRecord::stampOf(const QString& path, Stamp& stamp)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp.size = st.st_size;
    // Seconds and nanoseconds are joined into one count. For example, 1 s and 500 ns give
    // 1000000500.
    stamp.modifiedNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    stamp.inode = st.st_ino;
    return true;
}

PublishedRecord PublishedRecord::read(const QString& destination)
{
    PublishedRecord record;
    // A missing or unreadable record gives an empty one, so every existing file will be asked
    // about.
    QFile file(destination + QLatin1Char('/') + fileName());
    if (!file.open(QIODevice::ReadOnly))
        return record;
    // A record is small; anything far larger is not one of ours.
    const QByteArray bytes = file.read(64 << 20);
    const QList<QByteArray> lines = bytes.split('\n');
    // The first line must match the header exactly; otherwise nothing in the file is used.
    if (lines.isEmpty() || lines.first() != kRecordHeader)
        return record;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].split('\t');
        // A malformed line is skipped on its own; the rest of the record still counts.
        if (fields.size() != 4)
            continue;
        Stamp stamp;
        bool ok1 = false, ok2 = false, ok3 = false;
        stamp.size = fields[0].toLongLong(&ok1);
        stamp.modifiedNs = fields[1].toLongLong(&ok2);
        stamp.inode = fields[2].toULongLong(&ok3);
        // Paths are stored percent-encoded, so tabs and newlines in a name cannot break the line
        // format.
        const QString relative = QUrl::fromPercentEncoding(fields[3]);
        // Only paths below the destination: a record is read from a folder anyone may have filled.
        if (!ok1 || !ok2 || !ok3 || relative.isEmpty() || QDir::isAbsolutePath(relative)
            || QDir::cleanPath(relative) != relative || relative.startsWith(QLatin1String("..")))
            continue;
        // A path listed twice keeps the stamp of its last line.
        record.m_files.insert(relative, stamp);
    }
    return record;
}

// True only when the path is recorded and its current stamp matches exactly. A file edited or
// replaced since then differs in size, time or inode, and one turned into a link gets no stamp at
// all.
bool PublishedRecord::unchangedSinceWritten(const QString& destination, const QString& relative) const
{
    const auto found = m_files.constFind(relative);
    if (found == m_files.constEnd())
        return false;
    Stamp now;
    return stampOf(destination + QLatin1Char('/') + relative, now) && now == *found;
}

// A file that cannot be stamped after the move is dropped from the record, so the next publication
// asks about it.
void PublishedRecord::noteWritten(const QString& destination, const QString& relative)
{
    Stamp stamp;
    if (stampOf(destination + QLatin1Char('/') + relative, stamp))
        m_files.insert(relative, stamp);
    else
        m_files.remove(relative);
}

// Removes every entry whose file has changed or gone, including entries for files this run did not
// touch.
void PublishedRecord::dropChanged(const QString& destination)
{
    for (auto it = m_files.begin(); it != m_files.end();) {
        Stamp now;
        if (stampOf(destination + QLatin1Char('/') + it.key(), now) && now == it.value())
            ++it;
        else
            it = m_files.erase(it);
    }
}

bool PublishedRecord::write(const QString& destination, QString* why) const
{
    QByteArray bytes = kRecordHeader + '\n';
    for (auto it = m_files.constBegin(); it != m_files.constEnd(); ++it) {
        bytes += QByteArray::number(it->size) + '\t' + QByteArray::number(it->modifiedNs) + '\t'
                 + QByteArray::number(it->inode) + '\t' + QUrl::toPercentEncoding(it.key(), "/") + '\n';
    }
    const FileWriteResult result = ReplaceFileContents(destination + QLatin1Char('/') + fileName(), bytes);
    if (!result.written() && why)
        *why = result.reason.isEmpty() ? QStringLiteral("access denied") : result.reason;
    return result.written();
}

PublicationCommit::Outcome PublicationCommit::commit(const QString& built, const QString& destination)
{
    // Cleared so that one PublicationCommit can run several commits.
    m_problems.clear();
    m_kept.clear();
    m_recordProblem.clear();
    PublishedRecord record = PublishedRecord::read(destination);

    QStringList folders, files;
    const QDir root(built);
    QDirIterator it(built, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QString relative = root.relativeFilePath(it.filePath());
        (it.fileInfo().isDir() && !it.fileInfo().isSymLink() ? folders : files).append(relative);
    }
    // Sorting puts each parent folder before its children and asks the questions in a fixed order.
    folders.sort();
    files.sort();

    // First every question, so that a Cancel leaves the destination as it was.
    QStringList moves;
    bool replaceAll = false;
    for (const QString& relative : std::as_const(files)) {
        const QString target = destination + QLatin1Char('/') + relative;
        struct stat st {};
        // Nothing of that name exists, so nothing is replaced and the file moves without a
        // question.
        if (::lstat(QFile::encodeName(target).constData(), &st) != 0) {
            moves.append(relative);
            continue;
        }
        // A file cannot be renamed over a folder, so it is listed and stays in the scratch tree.
        if (S_ISDIR(st.st_mode)) {
            m_problems.append(relative + QStringLiteral(": a folder of that name is in the way"));
            continue;
        }
        // A link in the way is not checked for write protection, because the rename replaces the
        // link itself.
        if (!S_ISLNK(st.st_mode) && IsWriteProtected(target)) {
            m_problems.append(relative + QStringLiteral(": the file there is write-protected and was kept"));
            continue;
        }
        // Files this code wrote and nobody changed since are replaced silently. After Yes to all,
        // every later file is too.
        if (replaceAll || record.unchangedSinceWritten(destination, relative)) {
            moves.append(relative);
            continue;
        }
        const PromptAnswer answer = m_prompter.message(ShellCopy::replaceQuestion(target), PromptButtons::YesToAllNoCancel,
                                                       PromptIcon::Question, ShellCopy::replaceTitle());
        if (answer == PromptAnswer::Yes || answer == PromptAnswer::YesToAll) {
            replaceAll = answer == PromptAnswer::YesToAll;
            moves.append(relative);
        } else if (answer == PromptAnswer::No) {
            m_kept.append(relative);
            // A kept file is forgotten, so the next publication asks about it again.
            record.forget(relative);
        } else {
            // Cancel returns before any folder is made or file moved, leaving the destination as
            // it was.
            return Outcome::Refused;
        }
    }

    for (const QString& relative : std::as_const(folders)) {
        const QString target = destination + QLatin1Char('/') + relative;
        // Every built folder is made, empty ones included. A failure is only listed here.
        if (!QFileInfo(target).isDir() && !QDir().mkpath(target))
            m_problems.append(relative + QStringLiteral(": the folder cannot be made: ")
                              + systemReason(errno ? errno : EACCES));
    }
    for (const QString& relative : std::as_const(moves)) {
        const QString target = destination + QLatin1Char('/') + relative;
        const QString folder = QFileInfo(target).path();
        // The file's parent folder is made here if it is still missing.
        if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
            m_problems.append(relative + QStringLiteral(": its folder cannot be made: ") + systemReason(errno ? errno : EACCES));
            continue;
        }
        // rename moves the file in one step and replaces an existing file or link at the target.
        // This works because the scratch tree is on the same file system as the destination.
        if (::rename(QFile::encodeName(built + QLatin1Char('/') + relative).constData(),
                     QFile::encodeName(target).constData())
            != 0) {
            m_problems.append(relative + QStringLiteral(": ") + systemReason(errno));
            continue;
        }
        // The stamp is taken from the moved file, so the record holds what is on disk now.
        record.noteWritten(destination, relative);
    }
    // Entries for kept or changed files are dropped here, so those files are asked about next
    // time.
    record.dropChanged(destination);
    QString why;
    // A record that cannot be written does not undo the commit; it becomes a note for the author
    // instead.
    if (!record.write(destination, &why))
        m_recordProblem = QStringLiteral("The list of the files this publication wrote could not be kept in %1 (%2): "
                                         "the next publication will ask before replacing them.")
                              .arg(QDir::toNativeSeparators(destination), why);
    return Outcome::Committed;
}

} // namespace kalvio
