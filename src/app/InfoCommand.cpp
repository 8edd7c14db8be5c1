#include "app/InfoCommand.h"

#include "app/ConsolePrompter.h"
#include "app/HeadlessProject.h"
#include "projectfile/ProjectInfoJson.h"

#include <QJsonDocument>
#include <QTextStream>

namespace kalvio {

int runInfoCommand(const QString& projectPath, const QString& programDir)
{
    ConsolePrompter prompter;
    // The project's deck is converted as the window converts it, but in place (progress on a
    // terminal only): its slides come back and its synchronized slides find them again. No
    // keyring is asked from the command line: passwords are masked in the output anyway.
    HeadlessProject headless(prompter, programDir);
    if (!headless.workFolderError().isEmpty())
        QTextStream(stderr) << headless.workFolderError() << Qt::endl;
    if (!headless.open(projectPath))
        return 1;
    QTextStream(stdout) << QJsonDocument(projectInfoJson(headless.project)).toJson(QJsonDocument::Indented);
    return 0;
}

} // namespace kalvio
