#pragma once

#include "model/Records.h"

#include <QString>

namespace kalvio {

// Sets all nineteen fields to "".
void ClearTemplateInfo(udtTemplateInfo& info);

// Reads <folder>/details.xml into `info`. Each field gets the text of the first element of its
// name (in document order) below its group, "???" when the element is missing. A root other than
// "KalvioTemplate" or a missing "AudioVideo" / "Page" group gives "???" for every field of that
// group. Returns false, leaving `info` untouched, when the file is missing or is not well-formed
// XML.
bool ReadTemplateDescriptor(const QString& folder, udtTemplateInfo& info);

// The twelve-line summary of the description box, each line ended by CR LF.
QString TemplateSummary(const udtTemplateInfo& info);

// Outcome of reading a template's free-text description.
struct DescriptionText {
    enum class Status { Ok, AccessDenied, Failed };
    Status status = Status::Failed;
    QString text; // "" unless status is Ok
};

// Reads a details.txt whole. The bytes are shown as they are: UTF-8 when they are valid UTF-8,
// otherwise taken as the 8-bit Western text such files were written in.
DescriptionText ReadDescriptionText(const QString& path);

} // namespace kalvio
