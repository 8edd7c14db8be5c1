#pragma once

#include "generate/GenerationContext.h"
#include "model/SlideSyn.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace kalvio {

// The words of each slide, for the page's search. A deck conversion leaves them in its export
// folder (slidetext.json: file name of the slide's picture or page -> its text); a generation run
// writes them beside the data script as search.js, one text per data script entry, in entry order:
//   g_SlideText = ["text of entry 1", "", ...];
inline const QString kSlideTextName = QStringLiteral("slidetext.json");
inline const QString kSearchScriptName = QStringLiteral("search.js");

// Writes slidetext.json into the export folder. False when it could not be written.
bool WriteSlideTexts(const QString& exportFolder, const QHash<QString, QString>& textByFileName);

// Reads slidetext.json of the export folder; nothing when there is none or it cannot be read.
QHash<QString, QString> ReadSlideTexts(const QString& exportFolder);

// The text of search.js for the entries (in entry order): each entry's slide text, found by the
// file name of its item; "" for items without one. Cannot fail.
QString SearchScriptText(const QVector<const clsSlideSyn*>& entries, const QHash<QString, QString>& textByFileName);

// Writes search.js into `folder`. A failure is noted in the context; false then.
bool WriteSearchScript(GenerationContext& context, const QString& folder, const QString& text);

} // namespace kalvio
