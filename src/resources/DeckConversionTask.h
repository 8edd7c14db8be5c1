#pragma once

#include "resources/DeckTitles.h"
#include "resources/DeckValue.h"
#include "util/Task.h"

#include <QString>

namespace kalvio {

class DeckBackend;
class DeckCache;

// What one conversion works on; plain values taken from the project before the work starts.
struct DeckConversionRequest {
    QString deckPath;
    QString format;     // strSavePptAs: "htm" for pages, else the picture format
    QString dataDir;    // strDataDir
    QString stamp;      // strConvertStamp as formed (without the page folder suffix)
    QString programDir; // the folder holding "shares"
};

// The long half of a conversion: the slide files of the deck in the export folder (from the cache
// when the deck is unchanged, else from the backend) and the titles of its slides. It never
// touches the project; the converter adds the slide items once it has finished.
class DeckConversionTask : public Task {
public:
    DeckConversionTask(DeckConversionRequest request, DeckBackend& backend, DeckCache* cache);

    // The caption of the progress window and the text of its label.
    static QString caption() { return QStringLiteral("PowerPoint Converting in Progress"); }
    static QString label() { return QStringLiteral("Kalvio is converting PowerPoint File , please wait..."); }
    // Suffix of the export folder of pages.
    static QString pageFolderSuffix() { return QStringLiteral("_files"); }

    QString title() const override { return caption(); }
    TaskResult run(TaskContext& context) override;

    // Results, valid once run() has succeeded.
    const Deck& deck() const { return m_deck; }
    const TitlePass& titles() const { return m_titles; }
    // strConvertStamp after the conversion (with the page folder suffix for pages).
    QString stamp() const { return m_stamp; }
    QString exportFolder() const { return m_request.dataDir + m_stamp; }
    bool fromCache() const { return m_fromCache; }

private:
    TaskResult fail(const QString& folder, const QString& why);
    void copySupportFiles(const QString& folder) const;

    DeckConversionRequest m_request;
    DeckBackend& m_backend;
    DeckCache* m_cache;
    Deck m_deck;
    TitlePass m_titles;
    QString m_stamp;
    bool m_fromCache = false;
};

} // namespace kalvio
