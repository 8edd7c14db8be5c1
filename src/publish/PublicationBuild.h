#pragma once

#include "generate/DataScript.h"
#include "publish/ShellCopy.h"
#include "util/Task.h"

#include <QString>
#include <QStringList>

namespace kalvio {

class Prompter;

// Everything one publication folder is built from, as plain values taken when Publish is pressed.
struct PublicationBuild {
    bool ftpRoute = false;        // built straight into a fresh work folder, in the order of that route
    QString D;                    // the destination (local) or the fresh work folder (FTP)
    QString templateDir;
    QString pageFormat;           // the template's PageFormat
    QString startPageSource;      // shares/index.htm or shares/index-pop.htm
    QString logoPath;             // strLogoPath ("" for none)
    bool blnWindowsMedia = true;  // index.asx, otherwise index.ram
    QString mediaReference;       // what the playlist names
    bool mediaUrlBoxEmpty = true; // the "Media Server URL" box is empty
    bool needsMedia = false;      // the template needs the media file
    QString strMediaFile;
    QString playableCopy;         // a browser-playable copy of the media ("" when none was made)
    QString strWorkRoot;
    QString firstRowTime;         // "Time" of the synchronization view's first row
    QString programDir;
    DataScriptInputs data;
};

// The name of the media file in the publication's video folder: its own name in lower case.
QString PublishedMediaName(const QString& strMediaFile);
// The name the browser-playable copy takes beside it: the media's published name followed by the
// copy's own suffix ("talk.wmv" and "x.mp4" give "talk.wmv.mp4"); the pages look for it there.
QString PublishedPlayableName(const QString& strMediaFile, const QString& playableCopy);
// "index.asx" or "index.ram".
QString PlaylistName(bool blnWindowsMedia);

// Builds a publication: the template's files into web/, the start page, the logo, the playlist,
// the media (and its playable copy) into video/, the data script with the content files, and the
// pages of an "html-frame" template.
//
// A work folder of the FTP route is fresh: the files are built straight into it. A local
// destination may hold the author's own files: the publication is first built whole in a scratch
// folder inside it, then every file that would replace one of the author's is asked about (see
// PublicationCommit) and only then is anything moved into place, so a Cancel (or a question left
// unanswered) leaves the destination as it was. Files that could not be built are listed in
// problems() and the rest is published; links of the template that lead out of it are left out
// (skipped()). Cancel stops between files and leaves no half-written file.
class PublicationBuildTask : public Task {
public:
    PublicationBuildTask(PublicationBuild build, Prompter& prompter);

    QString title() const override { return QStringLiteral("Publishing"); }
    // Cancelled when the author cancelled the task or answered Cancel to a question (then
    // refused() is true); failed only when nothing could be built at all.
    TaskResult run(TaskContext& context) override;

    // Read once the task has ended. Paths are below the destination folder.
    // What could not be built or put in place, one line each with the reason.
    const QStringList& problems() const { return m_problems; }
    // What was deliberately left out: links leading out of the template, the author's files kept.
    const QStringList& skipped() const { return m_skipped; }
    // Notes that concern no published file (the record of what was written could not be kept).
    const QStringList& notes() const { return m_notes; }
    bool refused() const { return m_refused; }

private:
    bool build(const QString& root, TaskContext& context);
    bool copyStep(ShellCopy& copy, const QList<CopyPair>& pairs, const QString& root, const QString& what);
    void report(TaskContext& context, qint64 done, const QString& name);
    QString belowRoot(const QString& line, const QString& root) const;

    PublicationBuild m_build;
    Prompter& m_prompter;
    QStringList m_problems;
    QStringList m_skipped;
    QStringList m_notes;
    bool m_refused = false;
    qint64 m_total = 0;
};

} // namespace kalvio
