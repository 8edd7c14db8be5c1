/*
 * Carries each slide's words from a deck conversion to the generated page's search.
 * WriteSlideTexts saves a file-name-to-text map as JSON in the export folder, and ReadSlideTexts
 * loads it back. SearchScriptText then turns that map into a g_SlideText array with one string per
 * data script entry, in entry order, and WriteSearchScript writes it as search.js.
 */
#include "generate/SearchIndex.h"

#include "generate/GeneratedFile.h"
#include "generate/ScriptText.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace kalvio {

bool WriteSlideTexts(const QString& exportFolder, const QHash<QString, QString>& textByFileName)
{
    QJsonObject o;
    for (auto it = textByFileName.cbegin(); it != textByFileName.cend(); ++it)
        o.insert(it.key(), it.value());
    // Only whether the file was written is returned; the failure reason is dropped.
    return ReplaceFileContents(exportFolder + QLatin1Char('/') + kSlideTextName, QJsonDocument(o).toJson()).written();
}

QHash<QString, QString> ReadSlideTexts(const QString& exportFolder)
{
    QHash<QString, QString> texts;
    // An empty folder name reads nothing. A missing or malformed file makes object() empty, and
    // non-string values are skipped.
    if (exportFolder.isEmpty())
        return texts;
    const QByteArray bytes = ReadAllBytes(exportFolder + QLatin1Char('/') + kSlideTextName);
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    for (auto it = o.constBegin(); it != o.constEnd(); ++it) {
        if (it.value().isString())
            texts.insert(it.key(), it.value().toString());
    }
    return texts;
}

QString SearchScriptText(const QVector<const clsSlideSyn*>& entries, const QHash<QString, QString>& textByFileName)
{
    QString out = QStringLiteral("g_SlideText = [");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        // The lookup uses only the file name, so items in different folders with the same name get
        // the same text. Null entries and unknown names give "".
        const QString name = entries.at(i) ? QFileInfo(entries.at(i)->strSynFile).fileName() : QString();
        // JSON escaping also keeps "</script>" and line separators harmless in a script file.
        out += QStringLiteral("\n  ") + JsonStringLiteral(textByFileName.value(name));
    }
    // Example: no entries give "g_SlideText = [];\n"; two entries give each string on its own
    // indented line before "\n];\n".
    out += entries.isEmpty() ? QStringLiteral("];\n") : QStringLiteral("\n];\n");
    return out;
}

bool WriteSearchScript(GenerationContext& context, const QString& folder, const QString& text)
{
    const QString path = folder + QLatin1Char('/') + kSearchScriptName;
    // The text is written as UTF-8. On failure the writer's reason is noted in the context against
    // the path.
    const FileWriteResult r = ReplaceFileContents(path, text.toUtf8());
    if (!r.written())
        context.noteProblem(path, r.reason);
    return r.written();
}

} // namespace kalvio
