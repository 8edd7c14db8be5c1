#pragma once

#include "resources/DeckConverter.h"
#include "resources/DeckTitles.h"
#include "util/Task.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

namespace kalvio {

class DeckBackend;
class DeckCache;
class Prompter;

// What a conversion reaches besides the project.
struct DeckConverterServices {
    DeckBackend* backend = nullptr;
    Prompter* prompter = nullptr;
    // Runs a task to its end and returns how it ended: in the window the task runner's
    // runAndWait (the progress window shows it, the window stays responsive); on the command
    // line TaskRunner::runHere. Empty: runHere without progress.
    std::function<TaskResult(const std::shared_ptr<Task>&)> runTask;
    QString programDir; // holds "shares"
    // The local time the export folder is named after; empty: the clock of the machine.
    std::function<QDateTime()> clock;
    DeckCache* cache = nullptr; // optional
    // Loads the frame page "ppttop.htm" of a page export into the slide view's page viewer
    // (shown, without a history entry). Optional.
    std::function<void(const QString& framePage)> showFramePage;
};

// Converts a deck into slide items: the slide files go into a time-stamped export folder under
// the data folder, and every slide gets an item and a slide-list row with its title, identifier
// and advance time. The work runs as a task; the project is changed only after it has finished.
class PowerPointConverter : public DeckConverter {
public:
    static QString noOfficeMessage()
    {
        return QStringLiteral("Powerpoint is not installed on this computer,file can't be converted.");
    }

    explicit PowerPointConverter(DeckConverterServices services);

    // Pages for the format "htm", pictures for every other one. Returns when the conversion has
    // ended: true when slides were added. Every failure is told to the author (a cancelled
    // conversion silently); the project then gets no slides.
    bool ConvertPowerPoint(Project& project, const QString& deckPath) override;
    bool ConvertPpttoImage(Project& project, const QString& deckPath);
    bool ConvertPpttoHtml(Project& project, const QString& deckPath);

    // True from the start of a conversion until its end; a conversion asked for meanwhile is
    // refused.
    bool blnConverting() const { return m_converting; }

    // The slides the last conversion added (with their deck names) and why it failed ("" when it
    // did not).
    const QVector<SlideEntry>& lastSlides() const { return m_lastSlides; }
    QString lastError() const { return m_lastError; }

private:
    bool convert(Project& project, const QString& deckPath, bool pages);
    void tell(const QString& text);

    DeckConverterServices m_services;
    bool m_converting = false;
    QVector<SlideEntry> m_lastSlides;
    QString m_lastError;
};

} // namespace kalvio
