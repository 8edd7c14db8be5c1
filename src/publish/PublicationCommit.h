#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace kalvio {

class Prompter;

// What the last publication wrote into a destination folder, kept there in a small file: each
// file's path below the folder with its size, modification time and file number as they were
// just after it was written. A file that no longer matches (edited, replaced) or that was never
// written by a publication belongs to the author.
class PublishedRecord {
public:
    // The record's file in the destination folder.
    static QString fileName() { return QStringLiteral(".kalvio-published"); }

    // The record of `destination`; empty when there is none or it cannot be read.
    static PublishedRecord read(const QString& destination);

    // Whether the file at `relative` is the one a publication wrote and nobody changed since.
    bool unchangedSinceWritten(const QString& destination, const QString& relative) const;
    // Notes the file at `relative` as written now; forgets it when it cannot be read.
    void noteWritten(const QString& destination, const QString& relative);
    void forget(const QString& relative) { m_files.remove(relative); }
    // Keeps only the entries whose files are still as they were written.
    void dropChanged(const QString& destination);
    bool contains(const QString& relative) const { return m_files.contains(relative); }

    // Replaces the record file whole; the system's reason when it cannot.
    bool write(const QString& destination, QString* why) const;

private:
    struct Stamp {
        qint64 size = -1;
        qint64 modifiedNs = 0;
        quint64 inode = 0;
        bool operator==(const Stamp&) const = default;
    };
    static bool stampOf(const QString& path, Stamp& stamp);

    QMap<QString, Stamp> m_files;
};

// Moves a publication built in a scratch folder into its destination. Every file is checked
// before anything is moved: a destination file that the last publication did not write (or that
// was changed since) is the author's, and replacing it is asked ("Yes", "Yes to all", "No",
// "Cancel"). "No" keeps the author's file; "Cancel" ends with nothing moved. Then the files are
// renamed into place (each one whole: the old file or the new one, never a mix) and the record of
// what was written is kept in the destination for the next publication.
class PublicationCommit {
public:
    enum class Outcome {
        Committed, // moved, perhaps with files kept or problems (see below)
        Refused,   // the author answered Cancel: the destination was not changed
    };

    explicit PublicationCommit(Prompter& prompter) : m_prompter(prompter) {}

    Outcome commit(const QString& built, const QString& destination);

    // Files that could not be put in place, one line each with the reason.
    const QStringList& problems() const { return m_problems; }
    // Files of the author kept because the answer was "No" (paths below the destination).
    const QStringList& kept() const { return m_kept; }
    // A note for the author when the record could not be kept ("" when it was).
    const QString& recordProblem() const { return m_recordProblem; }

private:
    Prompter& m_prompter;
    QStringList m_problems;
    QStringList m_kept;
    QString m_recordProblem;
};

} // namespace kalvio
