#include "generate/DataScript.h"

#include "generate/FileWriters.h"
#include "generate/GeneratedFile.h"
#include "generate/ScriptText.h"
#include "generate/SearchIndex.h"
#include "model/FileTypes.h"
#include "model/TimeValues.h"
#include "util/FileSystemNames.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace kalvio {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// A reference is written as it stands; a double quote or a backslash left in it would end or
// bend the script string, so those two go through the markers like user text, and a line break
// or another control character (a file name may hold one) becomes a script escape.
QString referenceText(const QString& reference)
{
    QString s = reference;
    s.replace(QLatin1Char('\\'), QLatin1String(kBackslashMarker));
    s.replace(QLatin1Char('"'), QLatin1String(kQuoteMarker));
    return EscapeScriptControls(s);
}

QString withSlashes(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

// "name.ext" -> "name-<n>.ext"; a name without a full stop gets the number at its end.
QString numberedName(const QString& name, int n)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QLatin1Char('-') + QString::number(n);
    return dot <= 0 ? name + suffix : name.left(dot) + suffix + name.mid(dot);
}

QString plainPublishedName(const QString& strSynFile, const QString& strSavePptAs, int position)
{
    // The name is written into the data script, which holds text: stray bytes of a name that is
    // no text are published as replacement characters.
    const QString name = displayFileName(FileNameOf(strSynFile)).toLower();
    if (strSavePptAs == QLatin1String("htm"))
        return name;
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return QStringLiteral("slide") + QString::number(position) + (dot < 0 ? QString() : name.mid(dot, 4));
}

QString logoReference(const QString& logoPath, GenerationMode mode)
{
    if (mode == GenerationMode::Preview)
        return EncodedFileUrl(logoPath);
    return QStringLiteral("logo") + logoPath.right(4).toLower();
}

// The synchronized items in time order; for equal times the first item in collection order
// stands for every one of them, as a row of the synchronization view does.
QVector<const clsSlideSyn*> itemsInTimeOrder(const QVector<clsSlideSyn>& items)
{
    QVector<qint32> times;
    QHash<qint32, const clsSlideSyn*> firstByTime;
    for (const clsSlideSyn& item : items) {
        if (item.lngSynTime < 0)
            continue;
        times.append(item.lngSynTime);
        if (!firstByTime.contains(item.lngSynTime))
            firstByTime.insert(item.lngSynTime, &item);
    }
    SortLongs(times);
    QVector<const clsSlideSyn*> ordered;
    ordered.reserve(times.size());
    for (const qint32 t : times)
        ordered.append(firstByTime.value(t));
    return ordered;
}

bool isSlidePage(const QString& lowerName)
{
    return lowerName.startsWith(QLatin1String("slide0")) && lowerName.contains(QLatin1String(".htm"));
}

} // namespace

int ItemKindCode(const QString& strSynFile, qint16 intPPTNum)
{
    switch (ContentKindByTail(strSynFile)) {
    case FileKind::Address: return 4;
    case FileKind::Page: return intPPTNum == KindHtml ? 5 : 2;
    case FileKind::Image: return 1;
    case FileKind::Flash: return 3;
    default: return -1;
    }
}

QString PublishedFirstName(const QString& strSynFile, const QString& strSavePptAs, const QSet<QString>& reserved)
{
    const QString plain = plainPublishedName(strSynFile, strSavePptAs, 1);
    QString name = plain;
    for (int n = 2; reserved.contains(name); ++n)
        name = numberedName(plain, n);
    return name;
}

QVector<QString> PublishedNames(const QVector<const clsSlideSyn*>& itemsInEntryOrder, const QString& strSavePptAs,
                                const QSet<QString>& reserved)
{
    QVector<QString> names;
    names.reserve(itemsInEntryOrder.size());
    QHash<QString, QString> sourceOfName; // published name -> the file it holds
    for (int i = 0; i < itemsInEntryOrder.size(); ++i) {
        const clsSlideSyn* item = itemsInEntryOrder[i];
        if (IsWebAddress(item->strSynFile)) {
            names.append(QString());
            continue;
        }
        const QString plain = plainPublishedName(item->strSynFile, strSavePptAs, i + 1);
        QString name = plain;
        // The same file may stand in several entries; another file under the taken name may not,
        // nor may it take the name of a file the publication's pages need (the template's page,
        // its scripts and styles, the data scripts): that file would be replaced by the item.
        auto taken = [&](const QString& candidate) {
            return reserved.contains(candidate)
                   || (sourceOfName.contains(candidate) && sourceOfName.value(candidate) != item->strSynFile);
        };
        for (int n = 2; taken(name); ++n)
            name = numberedName(plain, n);
        sourceOfName.insert(name, item->strSynFile);
        names.append(name);
    }
    return names;
}

DataScriptText BuildDataScriptText(const DataScriptInputs& in, GenerationMode mode)
{
    DataScriptText out;
    const QVector<const clsSlideSyn*> ordered = itemsInTimeOrder(in.items);
    const QVector<QString> published =
        mode == GenerationMode::Publish ? PublishedNames(ordered, in.strSavePptAs, in.reservedNames) : QVector<QString>();
    const qint64 offsetMs = in.startOffset > 0.1 ? static_cast<qint64>(roundHalfEven(in.startOffset * 1000.0)) : 0;

    QString& t = out.text;
    t.reserve(256 + ordered.size() * 96);
    t += in.autoStart ? QStringLiteral("g_AutoStart = true;") : QStringLiteral("g_AutoStart = false;");
    t += kCrLf;
    t += QStringLiteral("g_Duration = ") + FormatGeneralNumber(in.mediaDurationMs / 1000.0) + QLatin1Char(';') + kCrLf;
    t += QStringLiteral("g_Title = \"") + EncodeScriptText(in.presenter.strTitle) + QStringLiteral("\";") + kCrLf;
    t += QStringLiteral("g_Presenter = \"") + EncodeScriptText(in.presenter.strPresenter) + QStringLiteral("\";") + kCrLf;
    t += QStringLiteral("g_Intro = \"") + EncodeScriptText(in.presenter.strIntro) + QStringLiteral("\";") + kCrLf;
    if (FileExists(in.presenter.strLogoPath)) {
        t += QStringLiteral(" g_Logo = \"") + referenceText(logoReference(in.presenter.strLogoPath, mode))
             + QStringLiteral("\";") + kCrLf;
    }
    t += QStringLiteral(" StrArray = new Array(") + kCrLf;

    int previousKind = 0;
    out.entries.reserve(ordered.size());
    for (int i = 0; i < ordered.size(); ++i) {
        const clsSlideSyn* item = ordered[i];
        DataScriptEntry e;
        e.item = item;
        e.isAddress = IsWebAddress(item->strSynFile);
        if (mode == GenerationMode::Preview)
            e.reference = e.isAddress ? withSlashes(item->strSynFile) : EncodedFileUrl(item->strSynFile);
        else
            e.reference = e.isAddress ? item->strSynFile : published[i];
        e.time = static_cast<qint32>(std::clamp<qint64>(item->lngSynTime - offsetMs, INT32_MIN, INT32_MAX));
        const int kind = ItemKindCode(item->strSynFile, item->intPPTNum);
        e.kind = kind < 0 ? previousKind : kind;
        previousKind = e.kind;

        t += QStringLiteral("  new hrefList(\"");
        t += referenceText(e.reference);
        t += QStringLiteral("\",\"");
        t += EncodeScriptText(item->strSynTopic);
        t += QStringLiteral("\",");
        t += QString::number(e.time) + QLatin1Char(',') + QString::number(e.kind) + QLatin1Char(',')
             + QString::number(item->nLevel) + QLatin1Char(',') + QString::number(item->nChild);
        t += i + 1 == ordered.size() ? QStringLiteral(")") : QStringLiteral("),");
        t += kCrLf;
        out.entries.append(e);
    }
    t += QStringLiteral(");") + kCrLf;
    return out;
}

void CopySlideSupportFiles(const QString& source, const QString& destination, CopyProgress& progress)
{
    const QDir dir(source);
    if (!dir.exists())
        return;
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    for (const QFileInfo& entry : entries) {
        const QString target = destination + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            // Only into sub-folders the destination already has.
            if (FolderExists(target))
                CopySlideSupportFiles(entry.filePath(), target, progress);
        } else if (!isSlidePage(entry.fileName().toLower()) && entry.fileName() != kSlideTextName) {
            // The slides' words reach the page as search.js; the conversion's own record stays.
            CopyFileReplacing(entry.filePath(), target);
        }
        ++progress.intCopyCount;
    }
    progress.blnCopyDone = true;
}

void WriteDataScript(GenerationContext& context, const DataScriptInputs& inputs, const QString& rootFolder,
                     GenerationMode mode, CopyProgress* copies)
{
    const DataScriptText script = BuildDataScriptText(inputs, mode);

    if (mode == GenerationMode::Publish) {
        QSet<QString> copied;
        for (const DataScriptEntry& e : script.entries) {
            if (e.isAddress || copied.contains(e.reference))
                continue;
            copied.insert(e.reference);
            // Only the name is lower-cased: the folders above it are the author's as they are.
            if (!CopyFileReplacing(e.item->strSynFile, rootFolder + QLatin1Char('/') + e.reference))
                context.noteProblem(rootFolder + QLatin1Char('/') + e.reference,
                                    QStringLiteral("could not copy ") + e.item->strSynFile);
        }
        if (!script.entries.isEmpty()) {
            CopyProgress local;
            CopyProgress& progress = copies ? *copies : local;
            const QString conversion = inputs.conversionFolder();
            if (inputs.strSavePptAs == QLatin1String("htm") && !inputs.strConvertStamp.isEmpty() && FileExists(conversion))
                CopySlideSupportFiles(conversion, rootFolder, progress);
            if (!FileExists(rootFolder + QStringLiteral("/ppttop.htm"))) {
                const QString shares = inputs.programDir + QStringLiteral("/shares/");
                CopyFileReplacing(shares + QStringLiteral("pptview.htm"), rootFolder + QStringLiteral("/pptview.htm"));
                CopyFileReplacing(shares + QStringLiteral("ppttop.htm"), rootFolder + QStringLiteral("/ppttop.htm"));
            }
        }
    }

    const bool htmlFrame = context.isHtmlFrame();
    const QString previewScript = context.strWorkRoot + QStringLiteral("/previewdir/datatable.js");
    if (mode == GenerationMode::Preview) {
        WriteScriptFile(context, previewScript, htmlFrame ? script.text : ApplyStringEscapes(script.text));
    } else if (!htmlFrame) {
        WriteUnicodeFile(context, rootFolder + QStringLiteral("/datatable.js"), ApplyStringEscapes(script.text));
        WriteScriptFile(context, rootFolder + QStringLiteral("/datatablea.js"), script.text);
    } else {
        WriteScriptFile(context, previewScript, script.text);
    }
}

} // namespace kalvio
