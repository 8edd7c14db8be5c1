#include "app/SampleCommand.h"

#include "app/CommandLineProgress.h"
#include "app/MakeCommand.h"
#include "app/SampleMaterial.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/stat.h>

namespace kalvio {

namespace {

int refuse(const QString& message)
{
    QTextStream(stderr) << message << Qt::endl;
    return 1;
}

MakeOptions makeOptions(const SampleContent& c, const SampleFiles& files, const QString& project)
{
    MakeOptions o;
    o.projectPath = project;
    o.media = files.video;
    o.deck = files.deck;
    // The slides follow their rehearsed timings from the start of the video.
    o.timesGiven = true;
    o.timing = MakeOptions::Timing::Auto;
    o.firstSeconds = 0.0;
    o.items = {{double(c.pictureSeconds), files.picture}, {double(c.addressSeconds), c.address}};
    o.templateName = c.templateName;
    o.title = c.title;
    o.presenter = c.presenter;
    o.intro = c.intro;
    return o;
}

} // namespace

QString SampleProjectName()
{
    return QStringLiteral("Sample.nct");
}

QString SampleMaterialFolderName()
{
    return QStringLiteral("Sample material");
}

int runSampleCommand(const QString& dirArgument, const QString& programDir)
{
    const QFileInfo dirInfo(dirArgument);
    const QString dir = dirInfo.absoluteFilePath();
    if (dirInfo.exists() && !dirInfo.isDir())
        return refuse(QStringLiteral("%1 is not a folder: the sample needs a folder to be written into.").arg(dirArgument));
    const QString project = QDir(dir).filePath(SampleProjectName());
    const QString material = QDir(dir).filePath(SampleMaterialFolderName());
    for (const QString& taken : {project, material}) {
        if (QFileInfo::exists(taken) || QFileInfo(taken).isSymLink())
            return refuse(QStringLiteral("%1 already holds %2; it is left as it is. Choose another folder for the sample.")
                              .arg(dirArgument, QFileInfo(taken).fileName()));
    }
    // The folders made for the sample, innermost first.
    QStringList made;
    for (QString f = dir; !QFileInfo::exists(f) && !QFileInfo(f).isSymLink(); f = QFileInfo(f).path())
        made << f;
    if (!made.isEmpty() && !QDir().mkpath(dir)) {
        for (const QString& f : std::as_const(made))
            QDir().rmdir(f);
        return refuse(QStringLiteral("The folder %1 could not be made.").arg(dirArgument));
    }
    // What was made is removed again when the sample cannot be finished.
    bool materialPlaced = false;
    const auto undo = [&] {
        if (materialPlaced)
            QDir(material).removeRecursively();
        for (const QString& f : std::as_const(made))
            QDir().rmdir(f);
        return 1;
    };

    // The material is made in a scratch folder beside its place and takes its name when complete.
    QTemporaryDir scratch(QDir(dir).filePath(QStringLiteral(".sample-XXXXXX")));
    if (!scratch.isValid()) {
        undo();
        return refuse(QStringLiteral("Nothing can be written into %1: %2").arg(dirArgument, scratch.errorString()));
    }
    const SampleContent content = SampleContent::tour();
    SampleMaterialTask task(content, scratch.path());
    const TaskResult result = CommandLineProgress::run(task);
    if (!result.succeeded()) {
        scratch.remove();
        undo();
        return refuse(result.message.isEmpty() ? QStringLiteral("The sample was not made.") : result.message);
    }
    if (!QDir().rename(scratch.path(), material)) {
        scratch.remove();
        undo();
        return refuse(QStringLiteral("The sample material could not be moved to %1.").arg(material));
    }
    scratch.setAutoRemove(false);
    materialPlaced = true;
    // The scratch folder was private; the material folder is an ordinary one of the author's.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(material).constData(), 0777 & ~mask);
    SampleFiles files = task.files();
    for (QString* path : {&files.video, &files.deck, &files.picture})
        *path = QDir(material).filePath(QFileInfo(*path).fileName());

    // The project is written only when complete; the make route reports its own failure.
    if (runMakeCommand(makeOptions(content, files, project), programDir) != 0)
        return undo();
    return 0;
}

} // namespace kalvio
