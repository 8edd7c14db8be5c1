#include "app/CommandLineDeck.h"

#include "app/CommandLineProgress.h"
#include "platform/OfficeDeckConverter.h"

namespace kalvio {

std::unique_ptr<DeckConverter> CommandLineDeckConverter(Prompter& prompter, const QString& programDir)
{
    OfficeDeckConverter::Setup setup;
    setup.prompter = &prompter;
    setup.programDir = programDir;
    // One LibreOffice for all of the user's commands (and the window), started by the first.
    setup.office.serviceFolder = LibreOfficeService::userServiceFolder();
    setup.runTask = [](const std::shared_ptr<Task>& task) { return CommandLineProgress::run(*task); };
    return std::make_unique<OfficeDeckConverter>(std::move(setup));
}

} // namespace kalvio
