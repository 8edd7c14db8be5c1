/*
 * Builds a publication folder from a template, the media, a logo, a playlist and generated pages.
 * For a local destination it then hands the built tree to PublicationCommit. run picks the route:
 * the FTP route builds straight into its fresh folder. A local one builds into a scratch folder
 * made inside the destination, commits it, and removes the scratch folder when run returns.
 * Progress goes through the task context: copies up to 98, 98 for the data script, 99 while files
 * are put in place, 100 at the end. Problems, skipped links and notes collect in member lists that
 * the caller reads once the task ends.
 */
#include "publish/PublicationBuild.h"

#include "generate/CaptionsFile.h"
#include "generate/PageCompanions.h"
#include "generate/SearchIndex.h"
#include "generate/GeneratedFile.h"
#include "generate/PageAssembly.h"
#include "generate/Playlists.h"
#include "model/FileTypes.h"
#include "publish/PublicationCommit.h"
#include "publish/ShellCopy.h"
#include "util/FileHelpers.h"
#include "util/FileSystemNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSet>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace kalvio {

QString PublishedMediaName(const QString& strMediaFile)
{
    // The name is written into the playlist, which holds text: stray bytes of a name that is no
    // text are published as replacement characters.
    return displayFileName(FileNameOf(strMediaFile)).toLower();
}

QString PublishedPlayableName(const QString& strMediaFile, const QString& playableCopy)
{
    // For example, talk.WMV with a copy named x.MP4 gives talk.wmv.mp4, both parts in lower case.
    return PublishedMediaName(strMediaFile) + QLatin1Char('.') + QFileInfo(playableCopy).suffix().toLower();
}

QString PlaylistName(bool blnWindowsMedia)
{
    return blnWindowsMedia ? QStringLiteral("index.asx") : QStringLiteral("index.ram");
}

PublicationBuildTask::PublicationBuildTask(PublicationBuild build, Prompter& prompter)
    : m_build(std::move(build)), m_prompter(prompter)
{
}

void PublicationBuildTask::report(TaskContext& context, qint64 done, const QString& name)
{
    // Copy progress is capped at 98 so the later steps keep their own marks. For example, 300 of
    // 400 bytes gives 300*98/400 = 73. With nothing to copy, the bar stays at 0.
    const int percent = m_total > 0 ? static_cast<int>(qMin<qint64>(done * 98 / m_total, 98)) : 0;
    context.progress(percent, QStringLiteral("Copying ") + name);
}

// Replaces every occurrence of root in a message with the destination path. On the FTP route root
// is D itself, so the line is returned unchanged.
QString PublicationBuildTask::belowRoot(const QString& line, const QString& root) const
{
    // The author knows the destination, not the scratch folder the files were built in.
    return root == m_build.D ? line : QString(line).replace(root, m_build.D);
}

TaskResult PublicationBuildTask::run(TaskContext& context)
{
    const QString D = m_build.D;
    // The FTP route's folder is fresh, so no commit step follows and a stopped build is simply a
    // cancel.
    if (m_build.ftpRoute)
        return build(D, context) ? TaskResult::success() : TaskResult::cancel();

    // Built beside the author's files first, on the same file system: putting a file in place is
    // then a rename, and nothing of the destination changes before every question is answered.
    QByteArray scratch = QFile::encodeName(D) + "/.kalvio-publishing-XXXXXX";
    // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder, so scratch
    // then holds the real path.
    if (!::mkdtemp(scratch.data())) {
        // errno is saved at once, before the Qt calls below can overwrite it.
        const int error = errno;
        return TaskResult::failure(QStringLiteral("Nothing was published: the folder \"%1\" cannot be written (%2).")
                                       .arg(QDir::toNativeSeparators(D), QString::fromLocal8Bit(std::strerror(error))));
    }
    const QString staging = QFile::decodeName(scratch);
    // Runs on every return from here on (cancelled, refused or committed), so no scratch folder is
    // left in the destination.
    const auto removeScratch = qScopeGuard([&staging] { QDir(staging).removeRecursively(); });
    if (!build(staging, context))
        return TaskResult::cancel();

    context.progress(99, QStringLiteral("Putting the files in place"));
    PublicationCommit commit(m_prompter);
    // Refused means the author answered Cancel to a replace question. The destination is
    // untouched, and refused() lets the caller tell this case from a plain cancel.
    if (commit.commit(staging, D) == PublicationCommit::Outcome::Refused) {
        m_refused = true;
        return TaskResult::cancel();
    }
    // The commit's lines are relative to the destination, so they are turned into full paths here.
    for (const QString& line : commit.problems())
        m_problems.append(QDir(D).filePath(line));
    if (!commit.recordProblem().isEmpty())
        m_notes.append(commit.recordProblem());
    context.progress(100, QStringLiteral("Done"));
    return TaskResult::success();
}

// root is the folder being filled. Messages meant for the author name b.D instead.
bool PublicationBuildTask::build(const QString& root, TaskContext& context)
{
    const PublicationBuild& b = m_build;
    const QString web = root + QStringLiteral("/web");
    const QString video = root + QStringLiteral("/video");
    for (const QString& folder : {web, video}) {
        // A folder that cannot be made is only listed and the build goes on. If errno is zero
        // after the failed mkdir, the reason given is the text for EACCES.
        if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            m_problems.append(belowRoot(folder, root) + QStringLiteral(": the folder cannot be made: ")
                              + QString::fromLocal8Bit(std::strerror(errno ? errno : EACCES)));
    }

    QStringList links;
    // Links that lead out of the template come back in links instead of being copied, and are
    // listed as skipped under the destination's web folder.
    const QList<CopyPair> templatePairs = FolderCopyPairs(b.templateDir, web, &links);
    for (const QString& line : std::as_const(links))
        m_skipped.append(b.D + QStringLiteral("/web/") + line);
    QList<CopyPair> mediaPairs;
    if (b.needsMedia) {
        mediaPairs.append({b.strMediaFile, video + QLatin1Char('/') + PublishedMediaName(b.strMediaFile),
                           QFileInfo(openableFileName(b.strMediaFile)).size()});
        // Browsers do not play every media format: the copy they can play goes beside it.
        if (!b.playableCopy.isEmpty() && FileExists(b.playableCopy))
            mediaPairs.append({b.playableCopy, video + QLatin1Char('/') + PublishedPlayableName(b.strMediaFile, b.playableCopy),
                               QFileInfo(b.playableCopy).size()});
    }
    // m_total is the byte sum of every planned copy, which report divides into.
    for (const CopyPair& p : templatePairs + mediaPairs)
        m_total += p.size;

    // No item may be copied under the name of a file the pages need.
    const QString logoName = QStringLiteral("logo") + b.logoPath.right(4).toLower();
    QSet<QString> reserved{QStringLiteral("datatable.js"), QStringLiteral("datatablea.js"), QStringLiteral("pptview.htm"),
                           QStringLiteral("ppttop.htm"),   QStringLiteral("default.htm"),   QStringLiteral("defaultpreview.htm"),
                           QStringLiteral("pptpreview.htm"), kCaptionsVttName, kCaptionsScriptName, kSearchScriptName};
    // Each file the template puts directly in web becomes reserved as well, so no content item can
    // take its name. Files in the template's sub-folders are not reserved.
    for (const CopyPair& p : templatePairs) {
        if (QFileInfo(p.destination).path() == web)
            reserved.insert(QFileInfo(p.destination).fileName().toLower());
    }
    const bool hasLogo = !b.logoPath.isEmpty() && FileExists(b.logoPath);
    if (hasLogo)
        reserved.insert(logoName);
    // Stored in the data inputs, so the data script, page companions and frame pages written later
    // all see the same set.
    m_build.data.reservedNames = reserved;

    // The copy reports bytes through report and checks the task's cancel request.
    ShellCopy copy(
        m_prompter, [this, &context](qint64 done, const QString& name) { report(context, done, name); },
        [&context] { return context.cancelRequested(); });

    GenerationContext generation =
        GenerationContext::forMode(GenerationMode::Publish, b.strWorkRoot, b.pageFormat, &m_prompter);

    // Both helpers replace an existing file and only list a failure; neither stops the build.
    auto copyStartPage = [&] {
        if (!CopyFileReplacing(b.startPageSource, root + QStringLiteral("/index.htm")))
            m_problems.append(b.D + QStringLiteral("/index.htm: could not copy ") + b.startPageSource);
    };
    auto copyLogo = [&] {
        if (hasLogo && !CopyFileReplacing(b.logoPath, web + QLatin1Char('/') + logoName))
            m_problems.append(b.D + QStringLiteral("/web/") + logoName + QStringLiteral(": could not copy ") + b.logoPath);
    };
    auto writePlaylist = [&] {
        const QString path = root + QLatin1Char('/') + PlaylistName(b.blnWindowsMedia);
        if (b.blnWindowsMedia)
            WriteAsxPlaylist(generation, b.mediaReference, path, b.data.startOffset);
        else
            WriteRamPlaylist(generation, b.mediaReference, path, b.mediaUrlBoxEmpty);
    };

    context.progress(0, QStringLiteral("Copying the template"));
    if (!copyStep(copy, templatePairs, root, QStringLiteral("The rest of the template's files were not copied.")))
        return false;
    if (b.ftpRoute) {
        copyLogo();
        copyStartPage();
    } else {
        copyStartPage();
        copyLogo();
    }
    // The playlist is written before the media copy, so it exists even when that copy fails.
    writePlaylist();
    // The media step adds no extra text, so a failure is listed with the copy's own error alone. A
    // cancel noticed after the copy also ends the build before the data script is written.
    if (!copyStep(copy, mediaPairs, root, QString()) || context.cancelRequested())
        return false;

    context.progress(98, QStringLiteral("Writing the data script"));
    WriteDataScript(generation, m_build.data, web, GenerationMode::Publish);
    WritePageCompanions(generation, m_build.data, web);

    // Only an html-frame template (compared in lower case) loses its preview pages and gets its
    // frame pages built.
    if (b.pageFormat.toLower() == QLatin1String("html-frame")) {
        QFile::remove(web + QStringLiteral("/defaultpreview.htm"));
        QFile::remove(web + QStringLiteral("/pptpreview.htm"));
        // The first content as the data script's first entry names it.
        QString first = FirstPageUrl(b.firstRowTime, m_build.data.items, false, m_build.data.strSavePptAs);
        // A local first page is renamed with the same reserved set used for the other items.
        // about:blank and web addresses pass unchanged.
        if (first != QLatin1String("about:blank") && !IsWebAddress(first))
            first = PublishedFirstName(first, m_build.data.strSavePptAs, reserved);
        BuildSlideFramePage(generation, b.programDir + QStringLiteral("/shares/pptview.htm"),
                            web + QStringLiteral("/pptview.htm"), first);
        BuildTemplatePage(generation, b.templateDir + QStringLiteral("/default.htm"), web + QStringLiteral("/default.htm"),
                          QStringLiteral("pptview.htm"));
    }
    // Generation problems name paths below root, so they are rewritten to name the destination.
    for (const QString& line : std::as_const(generation.problems))
        m_problems.append(belowRoot(line, root));
    return true;
}

// A failed copy was reported by the copy itself; the publication goes on without that file (and,
// as the copy stops there, without the files after it). False only when the task was cancelled.
bool PublicationBuildTask::copyStep(ShellCopy& copy, const QList<CopyPair>& pairs, const QString& root,
                                    const QString& what)
{
    // Only Cancelled ends the build. A failed or refused copy is listed, and the publication
    // continues.
    switch (copy.copy(pairs)) {
    case ShellCopy::Outcome::Copied: return true;
    case ShellCopy::Outcome::Cancelled: return false;
    case ShellCopy::Outcome::Failed:
        // what follows the copy's error on the same line. For example, the template step adds that
        // the rest of its files were not copied.
        m_problems.append(belowRoot(what.isEmpty() ? copy.lastError() : copy.lastError() + QLatin1Char(' ') + what, root));
        return true;
    // A refused copy is listed with the copy's general failure text.
    case ShellCopy::Outcome::Refused: m_problems.append(ShellCopy::operationFailed()); return true;
    }
    // Reached only for a value outside the four cases handled above.
    return true;
}

} // namespace kalvio
