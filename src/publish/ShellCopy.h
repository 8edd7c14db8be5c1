#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace kalvio {

class Prompter;

// One file to copy and the path it goes to.
struct CopyPair {
    QString source;
    QString destination;
    qint64 size = 0;
    bool folder = false; // a folder to make (the source is a folder)
};

// The pairs that copy the contents of `folder` (every file and sub-folder, hidden ones too) into
// `destination`, sub-folders first made as they are reached. A symbolic link is copied as what it
// leads to only when that lies inside `folder` (and is not a folder holding the link); other
// links, and entries that are neither files nor folders, are left out with a line each in
// `skipped`. Cannot fail: an unreadable folder gives fewer pairs.
QList<CopyPair> FolderCopyPairs(const QString& folder, const QString& destination, QStringList* skipped = nullptr);

// The copy of a publication's files, standing in for the shell's file copy: it reports its
// progress by bytes, asks before replacing an existing file ("Yes", "Yes to all", "No",
// "Cancel"), and reports a failure with the system's reason. Each file is written under a scratch
// name beside its destination and renamed over it once complete, so an existing file is either
// kept as it was or replaced whole. Run on any one thread; the prompter must be usable there.
class ShellCopy {
public:
    enum class Outcome {
        Copied,    // every file was copied or deliberately left ("No")
        Failed,    // a file could not be copied: reported, the rest of this copy was not done
        Refused,   // the author answered Cancel to a replace question: "Operation Failed" shown
        Cancelled, // the task was cancelled: nothing reported
    };

    // `onProgress(bytesDone, name)` after each piece; `cancelled` is polled between pieces.
    ShellCopy(Prompter& prompter, std::function<void(qint64, const QString&)> onProgress = {},
              std::function<bool()> cancelled = {});

    // Copies the pairs in order. A later call keeps the "Yes to all" answer of an earlier one.
    Outcome copy(const QList<CopyPair>& pairs);

    qint64 bytesDone() const { return m_done; }
    int filesCopied() const { return m_copied; }
    int filesKept() const { return m_kept; }
    // The reason of the last failure ("" when none).
    QString lastError() const { return m_error; }

    static QString replaceQuestion(const QString& destination);
    static QString replaceTitle() { return QStringLiteral("Confirm File Replace"); }
    static QString operationFailed() { return QStringLiteral("Operation Failed"); }

private:
    // False with m_error set (or m_stopped when cancelled).
    bool copyOne(const CopyPair& pair);

    Prompter& m_prompter;
    std::function<void(qint64, const QString&)> m_onProgress;
    std::function<bool()> m_cancelled;
    bool m_replaceAll = false;
    bool m_stopped = false;
    qint64 m_done = 0;
    int m_copied = 0;
    int m_kept = 0;
    QString m_error;
};

} // namespace kalvio
