/*
 * Converts one deck without a window and prints its slides as JSON. It builds a bare project whose
 * slide format and data folder come from the options or the settings, converts with a console
 * prompter and terminal progress, and writes one object per slide to standard output; failures
 * return 1.
 */
#include "app/ConvertCommand.h"

#include "app/CommandLineProgress.h"
#include "app/ConsolePrompter.h"

#include "model/Project.h"
#include "platform/OfficeDeckConverter.h"
#include "shell/WorkFolders.h"
#include "util/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cstdio>

namespace kalvio {

namespace {

// A float advance time as the shortest decimal that reads back as the same float (12.5, 0.1).
double jsonSeconds(float seconds)
{
    // Text with six significant digits: a float 0.1 widened straight to double is
    // 0.10000000149011612, through text it is 0.1.
    return QString::number(seconds).toDouble();
}

} // namespace

int runConvertCommand(const ConvertCommandOptions& options)
{
    ConsolePrompter prompter;
    SettingsStore settings(SettingsStore::defaultUserFile(), SettingsStore::defaultMachineFile());

    Project project;
    // The format an import would use: the settings' one, "htm" when they name none.
    QString format = options.format.toLower();
    // An empty option falls to the SavePptAS setting; when both are empty the format is "htm".
    // "--format PNG" gives "png".
    if (format.isEmpty())
        format = settings.setting(QStringLiteral("SavePptAS")).toLower();
    project.strSavePptAs = format.isEmpty() ? QStringLiteral("htm") : format;
    if (options.outDir.isEmpty()) {
        // Without --out the slides go into the temp data folder of this user's work folders.
        project.udtProjectPaths_.strDataDir = PrepareWorkFolders(GetTempDirectory()).tempData;
    } else {
        // A relative --out is resolved against the current folder; mkpath also succeeds when the
        // folder already exists.
        const QString out = QFileInfo(options.outDir).absoluteFilePath();
        if (!QDir().mkpath(out)) {
            QTextStream(stderr) << QStringLiteral("The folder \"%1\" cannot be created.").arg(out) << Qt::endl;
            return 1;
        }
        project.udtProjectPaths_.strDataDir = out;
    }
    const QString deck = QFileInfo(options.deckPath).absoluteFilePath();
    project.udtProjectPaths_.strPptFile = deck;

    OfficeDeckConverter::Setup setup;
    setup.prompter = &prompter;
    setup.programDir = options.programDir;
    // One LibreOffice for all of the user's commands (and the window), started by the first.
    setup.office.serviceFolder = LibreOfficeService::userServiceFolder();
    setup.runTask = [](const std::shared_ptr<Task>& task) { return CommandLineProgress::run(*task); };
    OfficeDeckConverter converter(std::move(setup));
    if (!converter.ConvertPowerPoint(project, deck)) {
        // A generic message only when the converter left no error text, so a failure without one
        // still says something.
        if (converter.conversion().lastError().isEmpty())
            QTextStream(stderr) << QStringLiteral("\"%1\" could not be converted.").arg(options.deckPath) << Qt::endl;
        return 1;
    }

    QJsonArray slides;
    for (const SlideEntry& e : converter.conversion().lastSlides()) {
        slides.append(QJsonObject{{QStringLiteral("intPPTIndex"), e.intPPTIndex},
                                  {QStringLiteral("intPPTNum"), e.intPPTNum},
                                  {QStringLiteral("name"), e.name},
                                  {QStringLiteral("strSynTopic"), e.strSynTopic},
                                  {QStringLiteral("strSynFile"), e.strSynFile},
                                  {QStringLiteral("sngAdvTime"), jsonSeconds(e.sngAdvTime)}});
    }
    // An empty slide list prints "[]".
    QTextStream(stdout) << QJsonDocument(slides).toJson(QJsonDocument::Indented);
    return 0;
}

} // namespace kalvio
