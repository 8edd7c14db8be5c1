#pragma once

#include <QString>
#include <QStringList>

namespace kalvio {

// YesToAllNoCancel: Yes, Yes to all, No and Cancel (the question before replacing a file).
enum class PromptButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, YesToAllNoCancel };
enum class PromptIcon { None, Information, Warning, Critical, Question };
enum class PromptAnswer { Ok, Cancel, Yes, No, Retry, YesToAll };

// What a file dialog is opened with. `filter` is in Qt's form ("Text (*.txt);;All (*)").
struct FileDialogRequest {
    QString title;
    QString filter;
    int filterIndex = 0;      // 0-based filter selected first
    QString initialName;      // file name proposed to the author
    QString initialFolder;
    bool confirmOverwrite = true;
};

// Answer of a file dialog: the chosen path ("" when cancelled) and the filter the author ended on.
struct FileDialogResult {
    QString path;
    int filterIndex = 0;
    bool cancelled() const { return path.isEmpty(); }
};

// Every question the program puts to the author goes through this interface, so that logic can be
// run headless with scripted answers. Each call blocks until the author answers.
class Prompter {
public:
    virtual ~Prompter() = default;

    // Shows a message box. Closing the box without a button counts as Cancel (or No / Ok when the
    // box has no Cancel).
    virtual PromptAnswer message(const QString& text, PromptButtons buttons = PromptButtons::Ok,
                                 PromptIcon icon = PromptIcon::None, const QString& title = QString()) = 0;

    virtual FileDialogResult openFile(const FileDialogRequest& request) = 0;
    virtual QStringList openFiles(const FileDialogRequest& request) = 0;
    virtual FileDialogResult saveFile(const FileDialogRequest& request) = 0;

    // The folder picker: the chosen folder, or "" when the author cancels.
    virtual QString BrowseForFolder(const QString& prompt) = 0;

    // A one-line text question; returns false when cancelled.
    virtual bool inputText(const QString& prompt, const QString& title, QString& text) = 0;
};

} // namespace kalvio
