#pragma once

#include "generate/DataScript.h"
#include "generate/GenerationContext.h"

#include <QString>

namespace kalvio {

// Writes the files the page reads beside its data script, which itself stays as it is: the
// captions (captions.js, and captions.vtt when there are captions) and the slides' words for the
// search (search.js). Failures are noted in the context; the run goes on.
void WritePageCompanions(GenerationContext& context, const DataScriptInputs& inputs, const QString& folder);

} // namespace kalvio
