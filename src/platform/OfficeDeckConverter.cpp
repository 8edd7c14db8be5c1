/*
 * Owns the LibreOffice service, the backend built on it, an optional cache, and a
 * PowerPointConverter made from them, and forwards conversions to that converter. The converter
 * takes its services once at construction, so each setter stores the new part in m_setup and
 * rebuilds it. The members are initialised in declaration order, so each one is built from members
 * that already exist.
 */
#include "platform/OfficeDeckConverter.h"

namespace kalvio {

OfficeDeckConverter::OfficeDeckConverter(Setup setup)
    : m_setup(std::move(setup))
    , m_office(std::make_unique<LibreOfficeService>(m_setup.office))
    , m_backend(std::make_unique<OfficeDeckBackend>(*m_office, m_setup.limits))
{
    // An empty cache folder leaves m_cache null, and rebuild then hands the converter no cache.
    if (!m_setup.cacheFolder.isEmpty())
        m_cache = std::make_unique<DeckCache>(m_setup.cacheFolder, m_setup.cacheLimitBytes);
    rebuild();
}

OfficeDeckConverter::~OfficeDeckConverter() = default;

void OfficeDeckConverter::rebuild()
{
    DeckConverterServices services;
    services.backend = m_backend.get();
    services.prompter = m_setup.prompter;
    services.runTask = m_setup.runTask;
    services.programDir = m_setup.programDir;
    services.clock = m_setup.clock;
    services.cache = m_cache.get();
    services.showFramePage = m_setup.showFramePage;
    m_converter = std::make_unique<PowerPointConverter>(std::move(services));
}

bool OfficeDeckConverter::ConvertPowerPoint(Project& project, const QString& deckPath)
{
    return m_converter->ConvertPowerPoint(project, deckPath);
}

void OfficeDeckConverter::setRunTask(std::function<TaskResult(const std::shared_ptr<Task>&)> runTask)
{
    m_setup.runTask = std::move(runTask);
    rebuild();
}

void OfficeDeckConverter::setShowFramePage(std::function<void(const QString&)> showFramePage)
{
    m_setup.showFramePage = std::move(showFramePage);
    rebuild();
}

void OfficeDeckConverter::setPrompter(Prompter* prompter)
{
    m_setup.prompter = prompter;
    rebuild();
}

} // namespace kalvio
