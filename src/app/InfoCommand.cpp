#include "app/InfoCommand.h"

#include "app/ConsolePrompter.h"
#include "app/HeadlessProject.h"
#include "projectfile/ProjectInfoText.h"

#include <QTextStream>

#include <cstdio>

namespace kalvio {

int runInfoCommand(const QString& projectPath, const QString& programDir, const DeckConverterMaker& deck)
{
    ConsolePrompter prompter;
    // The project's deck is converted as the window converts it, but in place (progress on a
    // terminal only): its slides come back and its synchronized slides find them again. No
    // keyring is asked from the command line: passwords are masked in the output anyway.
    HeadlessProject headless(prompter, programDir, deck);
    if (!headless.workFolderError().isEmpty())
        QTextStream(stderr) << headless.workFolderError() << Qt::endl;
    if (!headless.open(projectPath))
        return 1;
    // Written straight from the project as bytes: JSON objects, and a text stream that decodes and
    // encodes the text again, took longer than opening a large project.
    const QByteArray json = projectInfoText(headless.project);
    std::fwrite(json.constData(), 1, static_cast<size_t>(json.size()), stdout);
    return 0;
}

} // namespace kalvio
