#pragma once

#include "platform/LibreOfficeService.h"
#include "platform/OfficeDeckBackend.h"
#include "resources/DeckCache.h"
#include "resources/PowerPointConverter.h"

#include <memory>

namespace kalvio {

// The deck converter the program runs: LibreOffice kept running, the deck backend on LibreOffice,
// libzip and poppler, the conversion cache in the user's cache folder, and the conversion rules.
// One object for the whole run; hand it to the project readers and the import.
class OfficeDeckConverter : public DeckConverter {
public:
    struct Setup {
        Prompter* prompter = nullptr;
        QString programDir; // holds "shares"
        // Runs the conversion task (the window's runner, runAndWait); empty: runs it in place.
        std::function<TaskResult(const std::shared_ptr<Task>&)> runTask;
        // Shows the frame page of a page export in the slide view; optional.
        std::function<void(const QString&)> showFramePage;
        std::function<QDateTime()> clock; // empty: the machine's clock
        QString cacheFolder = DeckCache::defaultFolder(); // "" keeps no cache
        qint64 cacheLimitBytes = DeckCache::kDefaultLimitBytes;
        LibreOfficeService::Options office;
        OfficeDeckBackend::Limits limits;
    };

    explicit OfficeDeckConverter(Setup setup);
    ~OfficeDeckConverter() override;

    bool ConvertPowerPoint(Project& project, const QString& deckPath) override;

    // Parts built after this object can be handed over later (never while a conversion runs).
    void setRunTask(std::function<TaskResult(const std::shared_ptr<Task>&)> runTask);
    void setShowFramePage(std::function<void(const QString&)> showFramePage);
    void setPrompter(Prompter* prompter);

    // Starts LibreOffice in the background, so that the first import does not wait for it.
    void prewarm() { m_office->prewarm(); }

    PowerPointConverter& conversion() { return *m_converter; }
    LibreOfficeService& office() { return *m_office; }
    DeckCache* cache() { return m_cache.get(); }

private:
    void rebuild();

    Setup m_setup;
    std::unique_ptr<LibreOfficeService> m_office;
    std::unique_ptr<OfficeDeckBackend> m_backend;
    std::unique_ptr<DeckCache> m_cache;
    std::unique_ptr<PowerPointConverter> m_converter;
};

} // namespace kalvio
