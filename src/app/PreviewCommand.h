#pragma once

#include <QString>

namespace kalvio {

// `kalvio preview PROJECT.nct`: opens the project as the Open command does, without a window (its
// deck converted into this user's work folder), writes the preview files as entering the
// "&Preview" tab does and prints the address the preview shows. Returns the exit status: 1 with a
// message when the project cannot be opened, no template is selected, the template is missing or
// the start time is not a number.
int runPreviewCommand(const QString& projectPath, const QString& programDir);

// The messages of the refusals.
QString NoTemplateSelectedMessage();
QString TemplateMissingMessage(const QString& templateDir);

} // namespace kalvio
