/*
 * Copies a template's folder tree file by file. FolderCopyPairs walks the folder into a list of
 * folder and file pairs sorted by destination. ShellCopy::copy makes each folder, asks through the
 * prompter before replacing an existing file, and hands each file to copyOne. copyOne moves the
 * bytes in pieces with copy_file_range, or with read and write where that is refused, into a
 * scratch file beside the destination, then renames it into place. The byte and file counters, the
 * "Yes to all" answer and the stop flag stay in the ShellCopy object across calls.
 */
#include "publish/ShellCopy.h"

#include "util/FileSystemNames.h"
#include "util/Prompter.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Failed copies are logged here as warnings; messages below Info are off unless the category is
// enabled.
Q_LOGGING_CATEGORY(lcShellCopy, "kalvio.publish.copy", QtInfoMsg)

namespace kalvio {

namespace {

// Large enough that the kernel copies at full speed (smaller pieces cost a third of the speed
// here), small enough that Cancel and the progress bar answer within about a second.
constexpr qint64 kPiece = 64 << 20;

// The C library's text for an errno value, decoded from the local encoding.
QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A file descriptor closed when it goes.
struct Fd {
    // -1 means nothing to close; code that closes the descriptor itself resets this to -1, so the
    // destructor does not close it a second time.
    int fd = -1;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

namespace {

// Only plain files are copied: reading a pipe or a device of the template would never end.
bool isPlainFile(const QString& path)
{
    // stat follows links, so a link to a plain file also passes; a failed stat gives false.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Both paths must be canonical. The added "/" keeps "/a/bc" from counting as inside "/a/b".
bool insideFolder(const QString& canonicalPath, const QString& canonicalFolder)
{
    return canonicalPath == canonicalFolder || canonicalPath.startsWith(canonicalFolder + QLatin1Char('/'));
}

// Adds the pairs of `folder` (a real folder, or one a link inside the root leads to) below
// `relative`. `canonicalFolder` is where it really lies.
void addFolderPairs(const QString& folder, const QString& canonicalFolder, const QString& relative,
                    const QString& canonicalRoot, const QString& destination, QList<CopyPair>& pairs,
                    QStringList* skipped)
{
    // Hidden and System make the walk include dot-files, broken links and special files so they
    // can be judged below; an unreadable folder gives an empty list.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        // The path relative to the root, used for the destination and for skipped lines: relative
        // "css" and entry "a.css" give "css/a.css".
        const QString name = relative.isEmpty() ? entry.fileName() : relative + QLatin1Char('/') + entry.fileName();
        QString source = entry.filePath();
        // For an entry that is not a link, the real path is built from the parent's real path, so
        // each entry need not be resolved.
        QString canonical = canonicalFolder + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink()) {
            // A link is published only when what it leads to is part of the template itself:
            // anything else (a file of the system, of the author) was never meant to be published.
            canonical = entry.canonicalFilePath();
            // canonicalFilePath is empty for a broken link, so broken links are skipped here as
            // well.
            if (canonical.isEmpty() || !insideFolder(canonical, canonicalRoot)) {
                if (skipped)
                    skipped->append(name + QStringLiteral(": a link to something outside the template, not published"));
                continue;
            }
            // A link to a folder that holds it would lead round and round.
            if (QFileInfo(canonical).isDir() && insideFolder(canonicalFolder, canonical)) {
                if (skipped)
                    skipped->append(name + QStringLiteral(": a link to a folder that holds it, not published"));
                continue;
            }
            // From here the link's target is read, so the copy holds the content and not a link.
            source = canonical;
        }
        const QFileInfo target(source);
        CopyPair pair;
        pair.source = source;
        pair.destination = destination + QLatin1Char('/') + name;
        if (target.isDir()) {
            pair.folder = true;
            pairs.append(pair);
            // The folder's pair is appended before its content. The recursion passes the real
            // path, so links deeper down are checked against where they really lie.
            addFolderPairs(source, canonical, name, canonicalRoot, destination, pairs, skipped);
        } else if (isPlainFile(source)) {
            // The size is kept for progress and is also counted when a file is kept by "No".
            pair.size = target.size();
            pairs.append(pair);
        } else if (skipped) {
            skipped->append(name + QStringLiteral(": not a plain file, not published"));
        }
    }
}

} // namespace

QList<CopyPair> FolderCopyPairs(const QString& folder, const QString& destination, QStringList* skipped)
{
    QList<CopyPair> found;
    // A missing folder has no canonical path: no pairs are returned and `skipped` is left
    // untouched.
    const QString canonicalRoot = QFileInfo(folder).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return found;
    addFolderPairs(folder, canonicalRoot, QString(), canonicalRoot, destination, found, skipped);
    // A fixed order: folders before what they hold, names in order.
    std::sort(found.begin(), found.end(),
              [](const CopyPair& a, const CopyPair& b) { return a.destination < b.destination; });
    return found;
}

// Both callbacks may be empty; each is checked before it is called.
ShellCopy::ShellCopy(Prompter& prompter, std::function<void(qint64, const QString&)> onProgress,
                     std::function<bool()> cancelled)
    : m_prompter(prompter), m_onProgress(std::move(onProgress)), m_cancelled(std::move(cancelled))
{
}

QString ShellCopy::replaceQuestion(const QString& destination)
{
    const QFileInfo info(destination);
    return QStringLiteral("The folder \"%1\" already contains a file named \"%2\".\n\n"
                          "Would you like to replace the existing file?")
        .arg(QDir::toNativeSeparators(info.path()), info.fileName());
}

ShellCopy::Outcome ShellCopy::copy(const QList<CopyPair>& pairs)
{
    // Only the error is reset. The counters, m_replaceAll and m_stopped carry over, so bytesDone
    // adds up across calls, and after a cancel inside a file every later call returns Cancelled at
    // once.
    m_error.clear();
    for (const CopyPair& pair : pairs) {
        // Cancel is checked before each pair as well as between the pieces of a file.
        if (m_stopped || (m_cancelled && m_cancelled()))
            return Outcome::Cancelled;
        if (pair.folder) {
            // mkpath also makes missing parents; a folder that already exists is accepted.
            if (!QFileInfo(pair.destination).isDir() && !QDir().mkpath(pair.destination)) {
                m_error = QStringLiteral("The folder \"%1\" cannot be created: %2.")
                              .arg(QDir::toNativeSeparators(pair.destination), systemReason(errno ? errno : EACCES));
                m_prompter.message(m_error, PromptButtons::Ok, PromptIcon::None);
                return Outcome::Failed;
            }
            continue;
        }
        // Once "Yes to all" has been answered, no further question is asked, in this call or in
        // later ones.
        if (!m_replaceAll && QFileInfo::exists(pair.destination)) {
            const PromptAnswer answer = m_prompter.message(replaceQuestion(pair.destination),
                                                           PromptButtons::YesToAllNoCancel, PromptIcon::Question,
                                                           replaceTitle());
            // "No" counts the file as kept and adds its size to the bytes done, so the progress
            // still reaches the total.
            if (answer == PromptAnswer::No) {
                ++m_kept;
                m_done += pair.size;
                if (m_onProgress)
                    m_onProgress(m_done, QFileInfo(pair.source).fileName());
                continue;
            }
            if (answer == PromptAnswer::YesToAll)
                m_replaceAll = true;
            else if (answer != PromptAnswer::Yes) {
                m_prompter.message(operationFailed(), PromptButtons::Ok, PromptIcon::None);
                return Outcome::Refused;
            }
        }
        if (!copyOne(pair)) {
            // A cancel inside a file is not reported.
            if (m_stopped)
                return Outcome::Cancelled;
            qCWarning(lcShellCopy).noquote() << m_error;
            m_prompter.message(m_error, PromptButtons::Ok, PromptIcon::None);
            return Outcome::Failed;
        }
        // Only files actually written are counted, not folders or kept files.
        ++m_copied;
    }
    return Outcome::Copied;
}

bool ShellCopy::copyOne(const CopyPair& pair)
{
    const QByteArray source = encodeFileName(pair.source);
    const QString name = QFileInfo(pair.source).fileName();
    // Gives messages such as: Cannot copy "a" to "b": No such file or directory (reading).
    auto fail = [&](int error, const QString& what) {
        m_error = QStringLiteral("Cannot copy \"%1\" to \"%2\": %3 (%4).")
                      .arg(QDir::toNativeSeparators(pair.source), QDir::toNativeSeparators(pair.destination),
                           systemReason(error), what);
        return false;
    };

    const QString folder = QFileInfo(pair.destination).path();
    // The parent folder is made here too, so a list without folder pairs still works.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return fail(errno ? errno : EACCES, QStringLiteral("making its folder"));

    Fd in;
    // O_CLOEXEC keeps the descriptor out of any child process.
    in.fd = ::open(source.constData(), O_RDONLY | O_CLOEXEC);
    if (in.fd < 0)
        return fail(errno, QStringLiteral("reading"));
    struct stat st {};
    // The size from fstat bounds the copy loop, and the mode gives the scratch file's permission
    // bits.
    if (::fstat(in.fd, &st) != 0)
        return fail(errno, QStringLiteral("reading"));
    ::posix_fadvise(in.fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    // The scratch file lies beside the destination, so the rename cannot cross file systems.
    QByteArray scratch = QFile::encodeName(folder) + "/.kalvio-copy-XXXXXX";
    Fd out;
    // mkostemp replaces the XXXXXX in `scratch` with a unique name and creates the file for the
    // owner only; `scratch` then holds that name for the unlink and rename, and the source's
    // permission bits are applied just after.
    out.fd = ::mkostemp(scratch.data(), O_CLOEXEC);
    if (out.fd < 0)
        return fail(errno, QStringLiteral("writing"));
    // Closes and removes the scratch file, leaving the destination untouched; the reset fd keeps
    // Fd from closing it again.
    auto dropScratch = [&] {
        ::close(out.fd);
        out.fd = -1;
        ::unlink(scratch.constData());
    };
    ::fchmod(out.fd, st.st_mode & 0777);

    // Once the kernel copy is refused, read and write are used for the rest of this file.
    bool kernelCopy = true;
    // The size is taken when the file is opened, so bytes added later are not copied.
    qint64 left = st.st_size;
    QByteArray buffer;
    while (left > 0) {
        // A cancel between pieces removes the scratch file and sets m_stopped, so copy() returns
        // Cancelled without a message.
        if (m_cancelled && m_cancelled()) {
            m_stopped = true;
            dropScratch();
            return false;
        }
        // Example: a 150 MiB file goes in pieces of 64, 64 and 22 MiB, with progress reported
        // after each.
        const qint64 piece = std::min(left, kPiece);
        qint64 moved = 0;
        while (moved < piece) {
            ssize_t n = -1;
            if (kernelCopy) {
                n = ::copy_file_range(in.fd, nullptr, out.fd, nullptr, static_cast<size_t>(piece - moved), 0);
                // These errors mean the kernel copy is refused here, for example between file
                // systems. The failed call moved nothing, so the same bytes are retried with read
                // and write.
                if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EINVAL || errno == EOPNOTSUPP)) {
                    kernelCopy = false;
                    continue;
                }
            } else {
                if (buffer.isEmpty())
                    buffer.resize(1 << 20);
                const ssize_t r = ::read(in.fd, buffer.data(), static_cast<size_t>(std::min<qint64>(buffer.size(), piece - moved)));
                if (r < 0) {
                    const int e = errno;
                    dropScratch();
                    return fail(e, QStringLiteral("reading"));
                }
                n = 0;
                // Short writes are repeated until the whole read part is out; an interrupted write
                // is retried.
                while (n < r) {
                    const ssize_t w = ::write(out.fd, buffer.constData() + n, static_cast<size_t>(r - n));
                    if (w < 0) {
                        if (errno == EINTR)
                            continue;
                        const int e = errno;
                        dropScratch();
                        return fail(e, QStringLiteral("writing"));
                    }
                    n += w;
                }
                if (r == 0)
                    n = 0;
            }
            // An interrupted kernel copy is retried; any other error removes the scratch file.
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                const int e = errno;
                dropScratch();
                return fail(e, QStringLiteral("writing"));
            }
            if (n == 0) { // the file became shorter while it was copied
                // Setting left to moved makes the subtraction below give 0, which ends the outer
                // loop after this piece's progress is reported.
                left = moved;
                break;
            }
            moved += n;
        }
        left -= moved;
        // m_done is the total over all files and calls, not just this file.
        m_done += moved;
        if (m_onProgress)
            m_onProgress(m_done, name);
        if (moved == 0)
            break;
    }
    // An error on close, such as a late write failure, also fails the file; the scratch file is
    // removed and the destination is kept as it was.
    if (::close(out.fd) != 0) {
        const int e = errno;
        out.fd = -1;
        ::unlink(scratch.constData());
        return fail(e, QStringLiteral("writing"));
    }
    out.fd = -1;
    // The rename replaces an existing destination in one step; both lie in the same folder, so it
    // stays on one file system.
    if (::rename(scratch.constData(), QFile::encodeName(pair.destination).constData()) != 0) {
        const int e = errno;
        ::unlink(scratch.constData());
        return fail(e, QStringLiteral("replacing"));
    }
    return true;
}

} // namespace kalvio
