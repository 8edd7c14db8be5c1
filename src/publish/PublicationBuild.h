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
    bool ftpRoute = false;        // the order of the steps of a work folder
    QString D;                    // the destination: web/ and video/ already exist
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

// Builds the publication folder: the template's files into web/ (asking before replacing), the
// start page, the logo, the playlist, the media (and its playable copy) into video/, the data
// script with the content files, and the pages of an "html-frame" template. A failed template or
// media copy is reported and the build goes on, as do failed writes (warnings); Cancel stops it
// between files and leaves no half-written file.
class PublicationBuildTask : public Task {
public:
    PublicationBuildTask(PublicationBuild build, Prompter& prompter);

    QString title() const override { return QStringLiteral("Publishing"); }
    TaskResult run(TaskContext& context) override;

    // Files and writes that did not succeed, one line each (read once the task has ended).
    const QStringList& problems() const { return m_problems; }

private:
    bool copyStep(ShellCopy& copy, const QList<CopyPair>& pairs);
    void report(TaskContext& context, qint64 done, const QString& name);

    PublicationBuild m_build;
    Prompter& m_prompter;
    QStringList m_problems;
    qint64 m_total = 0;
};

} // namespace kalvio
