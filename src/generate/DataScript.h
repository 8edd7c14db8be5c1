#pragma once

#include "generate/GenerationContext.h"
#include "model/Records.h"
#include "model/SlideSyn.h"
#include "util/FileHelpers.h"

#include <QSet>
#include <QString>
#include <QVector>

namespace kalvio {

// Everything the data script is made from, read at the moment of writing.
struct DataScriptInputs {
    udtPresenterInfo presenter;    // from the presentation-information boxes
    bool autoStart = false;        // the "AutoStart" setting is "1"
    qint32 mediaDurationMs = 0;    // GetMediaDuration
    double startOffset = 0.0;      // seconds, from the start time box
    QVector<clsSlideSyn> items;    // colSlideSyn in collection order
    QString strSavePptAs;          // "jpg", "gif", "png" or "htm"
    QString strDataDir;            // temp data folder
    QString strConvertStamp;       // "" when no deck was converted
    QString programDir;            // folder holding shares/
    // Publish: lower-cased names in the web folder that belong to the publication's pages (the
    // template's files, the data scripts, the frame pages, the logo); no item is copied under one.
    QSet<QString> reservedNames;
    // The captions as WebVTT, read from presenter.strCaptionsPath when the run began; "" for none.
    // They are written beside the data script (captions.vtt, captions.js), which stays as it is.
    QString captionsText;

    // The folder of the current deck export.
    QString conversionFolder() const { return strDataDir + strConvertStamp; }
};

// One entry of the script's array, in time order.
struct DataScriptEntry {
    const clsSlideSyn* item = nullptr;
    QString reference;   // what the entry names: an address, a file:// URL or a published file name
    qint32 time = 0;     // after the start offset
    int kind = 0;        // 0..5
    bool isAddress = false;
};

// The text of the data script, markers still in, and the entries it names.
struct DataScriptText {
    QString text;
    QVector<DataScriptEntry> entries;
};

// The item kind code of a file reference: 4 an address (http or https), 2 a page (5 when the item
// is an imported page, kind -2), 1 an image, 3 Flash; -1 when no rule matches (the entry then
// takes the code of the one before it). Cannot fail.
int ItemKindCode(const QString& strSynFile, qint16 intPPTNum);

// The names the entries of a publication copy their files under, in entry order: the lower-cased
// file name, or with an export format other than "htm" "slide" + position + the four characters
// from the name's first full stop. Two different files never get the same name: a later one is
// given a free name with "-2", "-3" ... before its extension, and so is a file whose name is one
// of `reserved` (lower-cased names the pages of the publication need). Addresses give "". Cannot
// fail.
QVector<QString> PublishedNames(const QVector<const clsSlideSyn*>& itemsInEntryOrder, const QString& strSavePptAs,
                                const QSet<QString>& reserved = {});

// The name of the first entry of a publication (no other item can take it from it; a reserved
// name is not given). Cannot fail.
QString PublishedFirstName(const QString& strSynFile, const QString& strSavePptAs, const QSet<QString>& reserved = {});

// Builds the script text for the mode. Cannot fail.
DataScriptText BuildDataScriptText(const DataScriptInputs& inputs, GenerationMode mode);

// Writes the data script. Preview (root folder = work root): work root + "/previewdir/datatable.js".
// Publish (root folder = the publication's web folder): copies each entry's file under its
// published name, then the slide export's support files and the slide frame pages, and writes
// datatable.js and datatablea.js (or, for "HTML-Frame" pages, work root + "/previewdir/datatable.js"
// for the page to embed). Failed copies are passed over (the entries still name them); write
// failures follow the writers (warnings for locked files, the rest noted in the context).
// `copies` counts the support files visited.
void WriteDataScript(GenerationContext& context, const DataScriptInputs& inputs, const QString& rootFolder,
                     GenerationMode mode, CopyProgress* copies = nullptr);

// Copies the supporting files of a slide export from `source` into `destination`, walking
// sub-folders into the matching destination sub-folders that already exist (none are created).
// Slide pages (lower-cased names beginning "slide0" and holding ".htm") are skipped. Each entry
// visited counts in `progress`; failed copies are passed over.
void CopySlideSupportFiles(const QString& source, const QString& destination, CopyProgress& progress);

} // namespace kalvio
