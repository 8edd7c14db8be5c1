#include "publish/PublicationBuild.h"

#include "generate/GeneratedFile.h"
#include "generate/PageAssembly.h"
#include "generate/Playlists.h"
#include "publish/ShellCopy.h"
#include "util/FileHelpers.h"
#include "util/FileSystemNames.h"

#include <QFile>
#include <QFileInfo>

namespace kalvio {

QString PublishedMediaName(const QString& strMediaFile)
{
    // The name is written into the playlist, which holds text: stray bytes of a name that is no
    // text are published as replacement characters.
    return displayFileName(FileNameOf(strMediaFile)).toLower();
}

QString PublishedPlayableName(const QString& strMediaFile, const QString& playableCopy)
{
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
    const int percent = m_total > 0 ? static_cast<int>(qMin<qint64>(done * 99 / m_total, 99)) : 0;
    context.progress(percent, QStringLiteral("Copying ") + name);
}

TaskResult PublicationBuildTask::run(TaskContext& context)
{
    const PublicationBuild& b = m_build;
    const QString web = b.D + QStringLiteral("/web");
    const QString video = b.D + QStringLiteral("/video");

    const QList<CopyPair> templatePairs = FolderCopyPairs(b.templateDir, web);
    QList<CopyPair> mediaPairs;
    if (b.needsMedia) {
        mediaPairs.append({b.strMediaFile, video + QLatin1Char('/') + PublishedMediaName(b.strMediaFile),
                           QFileInfo(openableFileName(b.strMediaFile)).size()});
        // Browsers do not play every media format: the copy they can play goes beside it.
        if (!b.playableCopy.isEmpty() && FileExists(b.playableCopy))
            mediaPairs.append({b.playableCopy, video + QLatin1Char('/') + PublishedPlayableName(b.strMediaFile, b.playableCopy),
                               QFileInfo(b.playableCopy).size()});
    }
    for (const CopyPair& p : templatePairs + mediaPairs)
        m_total += p.size;

    ShellCopy copy(
        m_prompter, [this, &context](qint64 done, const QString& name) { report(context, done, name); },
        [&context] { return context.cancelRequested(); });

    GenerationContext generation =
        GenerationContext::forMode(GenerationMode::Publish, b.strWorkRoot, b.pageFormat, &m_prompter);

    auto copyStartPage = [&] {
        // A failed copy of the start page is passed over, as the other small copies are.
        if (!CopyFileReplacing(b.startPageSource, b.D + QStringLiteral("/index.htm")))
            m_problems.append(QStringLiteral("index.htm: could not copy ") + b.startPageSource);
    };
    auto copyLogo = [&] {
        if (b.logoPath.isEmpty() || !FileExists(b.logoPath))
            return;
        const QString target = web + QStringLiteral("/logo") + b.logoPath.right(4).toLower();
        if (!CopyFileReplacing(b.logoPath, target))
            m_problems.append(QFileInfo(target).fileName() + QStringLiteral(": could not copy ") + b.logoPath);
    };
    auto writePlaylist = [&] {
        const QString path = b.D + QLatin1Char('/') + PlaylistName(b.blnWindowsMedia);
        if (b.blnWindowsMedia)
            WriteAsxPlaylist(generation, b.mediaReference, path, b.data.startOffset);
        else
            WriteRamPlaylist(generation, b.mediaReference, path, b.mediaUrlBoxEmpty);
    };

    context.progress(0, QStringLiteral("Copying the template"));
    if (!copyStep(copy, templatePairs))
        return TaskResult::cancel();
    if (b.ftpRoute) {
        copyLogo();
        copyStartPage();
    } else {
        copyStartPage();
        copyLogo();
    }
    writePlaylist();
    if (!copyStep(copy, mediaPairs))
        return TaskResult::cancel();
    if (context.cancelRequested())
        return TaskResult::cancel();

    context.progress(99, QStringLiteral("Writing the data script"));
    WriteDataScript(generation, b.data, web, GenerationMode::Publish);

    if (b.pageFormat.toLower() == QLatin1String("html-frame")) {
        QFile::remove(web + QStringLiteral("/defaultpreview.htm"));
        QFile::remove(web + QStringLiteral("/pptpreview.htm"));
        BuildSlideFramePage(generation, b.programDir + QStringLiteral("/shares/pptview.htm"),
                            web + QStringLiteral("/pptview.htm"),
                            FirstPageUrl(b.firstRowTime, b.data.items, true, b.data.strSavePptAs));
        BuildTemplatePage(generation, b.templateDir + QStringLiteral("/default.htm"), web + QStringLiteral("/default.htm"),
                          QStringLiteral("pptview.htm"));
    }
    m_problems += generation.problems;
    context.progress(100, QStringLiteral("Done"));
    return TaskResult::success();
}

// False only when the task was cancelled; a failed or refused copy was reported and the
// publication goes on without it.
bool PublicationBuildTask::copyStep(ShellCopy& copy, const QList<CopyPair>& pairs)
{
    switch (copy.copy(pairs)) {
    case ShellCopy::Outcome::Copied: return true;
    case ShellCopy::Outcome::Cancelled: return false;
    case ShellCopy::Outcome::Failed: m_problems.append(copy.lastError()); return true;
    case ShellCopy::Outcome::Refused: m_problems.append(ShellCopy::operationFailed()); return true;
    }
    return true;
}

} // namespace kalvio
