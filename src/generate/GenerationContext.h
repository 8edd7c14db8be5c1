#pragma once

#include <QString>
#include <QStringList>

namespace kalvio {

class Prompter;

// Preview writes into the work folders and refers to every file where it lies; Publish writes a
// publication and refers to files by the names it copies them under.
enum class GenerationMode { Preview = 0, Publish = 1 };

// The page style that decides how the data script is stored; only this exact text counts.
inline constexpr const char* kHtmlFramePageFormat = "HTML-Frame";

// What every writer of one generation run shares: the work root, the mode flags, the selected
// template's page style, where warnings go, and a record of what could not be written.
struct GenerationContext {
    QString strWorkRoot;
    bool blnPreviewMode = true;
    bool blnPublishMode = false;
    QString pageFormat;            // PageFormat of the selected template's descriptor
    Prompter* prompter = nullptr;  // "Write File" warnings; none shown when null
    QStringList problems;          // one line per file that was not written, with the reason
    int warningsShown = 0;

    static GenerationContext forMode(GenerationMode mode, const QString& workRoot, const QString& pageFormat,
                                     Prompter* prompter)
    {
        GenerationContext c;
        c.strWorkRoot = workRoot;
        c.blnPreviewMode = mode == GenerationMode::Preview;
        c.blnPublishMode = mode == GenerationMode::Publish;
        c.pageFormat = pageFormat;
        c.prompter = prompter;
        return c;
    }

    bool isHtmlFrame() const { return pageFormat == QLatin1String(kHtmlFramePageFormat); }

    // Shows a "Write File" warning and notes the problem.
    void warnWriteFile(const QString& text, const QString& path);
    // Notes a failure that the author is not asked about.
    void noteProblem(const QString& path, const QString& reason);
};

// Warning texts of the writers, titled "Write File".
namespace WriteFileText {
inline const QString kTitle = QStringLiteral("Write File");
// A locked UTF-16 file or playlist.
inline const QString kMediaPlayerFile = QStringLiteral(
    "The file you are trying to overwrite is currently opened in another application.  Please make sure that the "
    "file  is not currently open in a Media Player.");
// A locked target of the UTF-8 writers.
inline const QString kUtf8Target = QStringLiteral(
    "The  file you are trying to overwrite is currently opened in another application.  Please make sure that the "
    "file  is not currently open in a Media Player.");
// A locked scratch document of the UTF-8 writers.
inline const QString kScratchDocument = QStringLiteral(
    "The HTML file you are trying to overwrite is currently opened in another application.  Please make sure that "
    "the file  is not currently open in an Internet Browser or HTML editor.");
// A locked assembled page; %1 is its path.
inline const QString kAssembledPage = QStringLiteral(
    "The page %1 cannot be written: it is write-protected or opened in another application.  Please make sure "
    "that the file is not currently open in an Internet Browser or HTML editor.");
} // namespace WriteFileText

} // namespace kalvio
