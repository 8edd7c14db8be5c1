#include "app/ConvertCommand.h"

#include "app/CommandLineProgress.h"

#include "model/Project.h"
#include "platform/OfficeDeckConverter.h"
#include "shell/WorkFolders.h"
#include "util/Prompter.h"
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

// Messages of the conversion go to standard error; nothing is asked.
class StderrPrompter : public Prompter {
public:
    PromptAnswer message(const QString& text, PromptButtons buttons, PromptIcon, const QString&) override
    {
        QTextStream(stderr) << text << Qt::endl;
        return buttons == PromptButtons::Ok ? PromptAnswer::Ok : PromptAnswer::Cancel;
    }
    FileDialogResult openFile(const FileDialogRequest&) override { return {}; }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    QString BrowseForFolder(const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

// A float advance time as the shortest decimal that reads back as the same float (12.5, 0.1).
double jsonSeconds(float seconds)
{
    return QString::number(seconds).toDouble();
}

} // namespace

int runConvertCommand(const ConvertCommandOptions& options)
{
    StderrPrompter prompter;
    SettingsStore settings(SettingsStore::defaultUserFile(), SettingsStore::defaultMachineFile());

    Project project;
    // The format an import would use: the settings' one, "htm" when they name none.
    QString format = options.format.toLower();
    if (format.isEmpty())
        format = settings.setting(QStringLiteral("SavePptAS")).toLower();
    project.strSavePptAs = format.isEmpty() ? QStringLiteral("htm") : format;
    if (options.outDir.isEmpty()) {
        project.udtProjectPaths_.strDataDir = PrepareWorkFolders(GetTempDirectory()).tempData;
    } else {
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
    setup.runTask = [](const std::shared_ptr<Task>& task) { return CommandLineProgress::run(*task); };
    OfficeDeckConverter converter(std::move(setup));
    if (!converter.ConvertPowerPoint(project, deck)) {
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
    QTextStream(stdout) << QJsonDocument(slides).toJson(QJsonDocument::Indented);
    return 0;
}

} // namespace kalvio
