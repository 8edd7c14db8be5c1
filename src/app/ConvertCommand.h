#pragma once

#include <QString>


namespace kalvio {

struct ConvertCommandOptions {
    QString deckPath;
    QString format;     // "jpg", "gif", "png", "htm"; "" for the format the settings choose
    QString outDir;     // the temp data folder the slides go into; "" for the work folder's
    QString programDir; // holds "shares"
};

// `kalvio convert DECK [--format F] [--out DIR]`: converts the deck as an import does (same
// export folders, same cache) and prints one JSON object per slide: intPPTIndex, intPPTNum, name,
// strSynTopic, strSynFile, sngAdvTime. Messages go to standard error, progress too when it is a
// terminal. Returns the exit status: 1 when the deck could not be converted.
int runConvertCommand(const ConvertCommandOptions& options);

} // namespace kalvio
