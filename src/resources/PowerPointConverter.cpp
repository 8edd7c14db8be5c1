/*
 * Runs one deck conversion at a time. Both public conversions funnel into convert, which checks
 * the backend and the data folder, runs a DeckConversionTask through the services' runTask, and
 * changes the project only after the task has succeeded. Every failure goes through tell, which
 * keeps the text as lastError, logs it and shows it when a prompter is set.
 */
#include "resources/PowerPointConverter.h"

#include "model/Project.h"
#include "resources/DeckBackend.h"
#include "resources/DeckConversionTask.h"
#include "resources/DeckLog.h"
#include "util/Prompter.h"

namespace kalvio {

PowerPointConverter::PowerPointConverter(DeckConverterServices services)
    : m_services(std::move(services))
{
    // Filling clock and runTask here lets convert call them without checking; backend, prompter,
    // cache and showFramePage stay optional.
    if (!m_services.clock)
        m_services.clock = [] { return QDateTime::currentDateTime(); };
    if (!m_services.runTask)
        m_services.runTask = [](const std::shared_ptr<Task>& task) { return TaskRunner::runHere(*task); };
}

bool PowerPointConverter::ConvertPowerPoint(Project& project, const QString& deckPath)
{
    // Only the exact lowercase "htm" gives pages; any other value, empty included, gives pictures.
    if (project.strSavePptAs != QLatin1String("htm"))
        return ConvertPpttoImage(project, deckPath);
    return ConvertPpttoHtml(project, deckPath);
}

bool PowerPointConverter::ConvertPpttoImage(Project& project, const QString& deckPath)
{
    return convert(project, deckPath, false);
}

bool PowerPointConverter::ConvertPpttoHtml(Project& project, const QString& deckPath)
{
    return convert(project, deckPath, true);
}

void PowerPointConverter::tell(const QString& text)
{
    m_lastError = text;
    qCDebug(lcDeck).noquote() << text;
    if (m_services.prompter)
        m_services.prompter->message(text, PromptButtons::Ok, PromptIcon::Warning);
}

bool PowerPointConverter::convert(Project& project, const QString& deckPath, bool pages)
{
    // A call made during a conversion, or one without a backend, returns false before anything is
    // cleared or told.
    if (m_converting || !m_services.backend)
        return false;
    m_converting = true;
    // Resets m_converting on every return below, including the cancel and each failure.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_converting};
    m_lastSlides.clear();
    m_lastError.clear();

    if (m_services.backend->needsOffice(deckPath) && !m_services.backend->officeAvailable()) {
        tell(noOfficeMessage());
        return false;
    }
    const QString dataDir = project.udtProjectPaths_.strDataDir;
    if (dataDir.isEmpty()) {
        tell(QStringLiteral("\"%1\" could not be converted: there is no folder for its slides.").arg(deckPath));
        return false;
    }

    // Cleared before the task runs, so a failed or cancelled conversion leaves the project without
    // a stamp.
    project.strConvertStamp.clear();
    DeckConversionRequest request;
    request.deckPath = deckPath;
    request.format = pages ? QStringLiteral("htm") : project.strSavePptAs;
    request.dataDir = dataDir;
    request.stamp = ConvertStamp(dataDir, m_services.clock());
    request.programDir = m_services.programDir;
    auto task = std::make_shared<DeckConversionTask>(request, *m_services.backend, m_services.cache);
    const TaskResult result = m_services.runTask(task);
    // A cancel is not told, so lastError stays empty.
    if (result.cancelled())
        return false;
    if (!result.succeeded()) {
        tell(result.message);
        return false;
    }

    project.strConvertStamp = task->stamp();
    const TitlePass& pass = task->titles();
    AddSlideItems(project, pass.slides);
    m_lastSlides = pass.slides;
    // The slides before stoppedAt were still added, so this warning can come with a true result.
    if (pass.stoppedAt > 0) {
        tell(QStringLiteral("Slides %1 and later of \"%2\" were left out: slide %1 has the identifier %3, which is "
                            "above the largest Kalvio can keep (32767).")
                 .arg(pass.stoppedAt)
                 .arg(deckPath)
                 .arg(pass.stoppedId));
    }

    if (pages) {
        if (m_services.showFramePage)
            m_services.showFramePage(task->exportFolder() + QStringLiteral("/ppttop.htm"));
        // Show the first slide: the row of the first slide item in collection order.
        if (const clsSlideSyn* first = project.colSlideSyn.findFirst([](const clsSlideSyn& i) { return i.intPPTNum >= 1; }))
            project.slideList.setCurrentRow(first->intListNum);
    }
    // A conversion that yields no slides returns false without a message.
    return !pass.slides.isEmpty();
}

} // namespace kalvio
