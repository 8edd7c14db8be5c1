#include "generate/PageAssembly.h"

#include "generate/DataScript.h"
#include "generate/FileWriters.h"
#include "generate/GeneratedFile.h"
#include "generate/ScriptText.h"
#include "model/FileTypes.h"
#include "model/TimeValues.h"

namespace kalvio {

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

bool writePage(GenerationContext& context, const QString& outputPage, QByteArray page)
{
    if (!page.startsWith(kUtf8Bom))
        page.prepend(kUtf8Bom);
    const FileWriteResult result = ReplaceFileContents(outputPage, page);
    if (result.accessDenied()) {
        context.warnWriteFile(WriteFileText::kAssembledPage.arg(outputPage), outputPage);
        return false;
    }
    if (!result.written()) {
        context.noteProblem(outputPage, result.reason);
        return false;
    }
    return true;
}

// A reference goes into a double-quoted attribute (src="..." of the frame): the UTF-8 form
// already writes "&", "<" and ">" as entities; both quotes are written as entities too, so that
// no reference can end the attribute and add markup of its own.
QByteArray attributeBytes(const QByteArray& utf8Form)
{
    QByteArray out = utf8Form;
    out.replace('"', QByteArrayLiteral("&quot;"));
    out.replace('\'', QByteArrayLiteral("&#39;"));
    return out;
}

} // namespace

bool BuildTemplatePage(GenerationContext& context, const QString& templatePage, const QString& outputPage,
                       const QString& frameReference)
{
    QByteArray page = ReadAllBytes(templatePage);
    const QByteArray frame =
        WriteUtf8File(context, context.strWorkRoot + QStringLiteral("/previewdir/temp.txt"), frameReference);
    page = ReplaceBytes(page, QByteArrayLiteral("<$PPTTOP$>"), attributeBytes(frame));
    const QByteArray data = ReadAllBytes(context.strWorkRoot + QStringLiteral("/previewdir/datatable.js"));
    page = ReplaceBytes(page, QByteArrayLiteral("<$SCRIPTDATA$>"), data);
    return writePage(context, outputPage, page);
}

bool BuildSlideFramePage(GenerationContext& context, const QString& framePage, const QString& outputPage,
                         const QString& firstPageReference)
{
    const QByteArray first =
        WriteUtf8File(context, context.strWorkRoot + QStringLiteral("/previewdir/temp1.txt"), firstPageReference);
    const QByteArray page = ReplaceBytes(ReadAllBytes(framePage), QByteArrayLiteral("about:blank"), attributeBytes(first));
    return writePage(context, outputPage, page);
}

QString FirstPageUrl(const QString& firstRowTime, const QVector<clsSlideSyn>& items, bool blnPublishMode,
                     const QString& strSavePptAs)
{
    const QString blank = QStringLiteral("about:blank");
    if (firstRowTime.isEmpty())
        return blank;
    const TimeParseResult time = ParseTime(firstRowTime);
    if (!time.ok())
        return blank;
    for (const clsSlideSyn& item : items) {
        if (item.lngSynTime != time.ms)
            continue;
        // The frame page's address is read as an address: a file name is encoded, so that "#",
        // "?", "%" or a blank in it still name the file.
        if (IsWebAddress(item.strSynFile))
            return item.strSynFile;
        if (blnPublishMode)
            return EncodedRelativeUrl(PublishedFirstName(item.strSynFile, strSavePptAs));
        return EncodedFileUrl(item.strSynFile);
    }
    return blank;
}

} // namespace kalvio
