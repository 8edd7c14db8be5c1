#pragma once

#include "generate/GenerationContext.h"
#include "model/SlideSyn.h"

#include <QString>
#include <QVector>

namespace kalvio {

// Fills the template's main page: "<$PPTTOP$>" receives the UTF-8 form of `frameReference`
// (also left in work root + "/previewdir/temp.txt"), "<$SCRIPTDATA$>" the bytes of work root +
// "/previewdir/datatable.js" as they are. The result is written to `outputPage` as UTF-8 with a
// byte order mark. A missing template page or data script leaves that part out; a write-protected
// output page shows a "Write File" warning and stays as it was; other write failures are noted in
// the context. True when the output page was written.
bool BuildTemplatePage(GenerationContext& context, const QString& templatePage, const QString& outputPage,
                       const QString& frameReference);

// Fills the slide frame page: its "about:blank" receives the UTF-8 form of `firstPageReference`
// (also left in work root + "/previewdir/temp1.txt"). Written and failing as BuildTemplatePage.
bool BuildSlideFramePage(GenerationContext& context, const QString& framePage, const QString& outputPage,
                         const QString& firstPageReference);

// The reference of the first content shown: the item carrying the time of the synchronization
// view's first row (`firstRowTime`, its "Time" text), first in collection order. A web address
// as it stands; a file, in Publish, by the name the publication's first entry gives it, in
// Preview by its file URL, both encoded as addresses. "about:blank" when there is no row or no
// item with that time. The page builders write the reference with both quotes as entities.
QString FirstPageUrl(const QString& firstRowTime, const QVector<clsSlideSyn>& items, bool blnPublishMode,
                     const QString& strSavePptAs);

} // namespace kalvio
