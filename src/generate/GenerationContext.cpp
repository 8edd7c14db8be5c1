/*
 * Records write failures for a generation run: both functions append "path: reason" to problems
 * and log under kalvio.generate. Only warnWriteFile also counts the warning and, when a prompter
 * is set, shows it.
 */
#include "generate/GenerationContext.h"

#include "util/Prompter.h"

#include <QLoggingCategory>

namespace kalvio {

Q_LOGGING_CATEGORY(lcGenerate, "kalvio.generate")

void GenerationContext::warnWriteFile(const QString& text, const QString& path)
{
    problems.append(path + QStringLiteral(": ") + QStringLiteral("access denied"));
    qCWarning(lcGenerate) << "Access denied writing" << path;
    ++warningsShown;
    if (prompter)
        prompter->message(text, PromptButtons::Ok, PromptIcon::Warning, WriteFileText::kTitle);
}

void GenerationContext::noteProblem(const QString& path, const QString& reason)
{
    problems.append(path + QStringLiteral(": ") + reason);
    qCWarning(lcGenerate) << "Could not write" << path << reason;
}

} // namespace kalvio
