#include "generate/PageCompanions.h"

#include "generate/CaptionsFile.h"
#include "generate/SearchIndex.h"

namespace kalvio {

void WritePageCompanions(GenerationContext& context, const DataScriptInputs& inputs, const QString& folder)
{
    WriteCaptionsFiles(context, inputs.captionsText, folder);
    // The entries in the order the data script writes them; the mode only changes their references.
    const DataScriptText script = BuildDataScriptText(inputs, GenerationMode::Preview);
    QVector<const clsSlideSyn*> entries;
    entries.reserve(script.entries.size());
    for (const DataScriptEntry& e : script.entries)
        entries.append(e.item);
    const QHash<QString, QString> texts =
        inputs.strConvertStamp.isEmpty() ? QHash<QString, QString>() : ReadSlideTexts(inputs.conversionFolder());
    WriteSearchScript(context, folder, SearchScriptText(entries, texts));
}

} // namespace kalvio
