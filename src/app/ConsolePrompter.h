#pragma once

#include "util/Prompter.h"

#include <QTextStream>

namespace kalvio {

// The author of a window-less command is the terminal: messages go to standard error and nothing
// can be chosen, so every question is answered "not now" (No, or Cancel where there is no No) and
// every dialog is left unanswered. Commands that answer questions themselves override message().
class ConsolePrompter : public Prompter {
public:
    PromptAnswer message(const QString& text, PromptButtons buttons, PromptIcon, const QString&) override
    {
        QTextStream(stderr) << text << Qt::endl;
        switch (buttons) {
        case PromptButtons::Ok: return PromptAnswer::Ok;
        case PromptButtons::YesNo: return PromptAnswer::No;
        default: return PromptAnswer::Cancel;
        }
    }
    FileDialogResult openFile(const FileDialogRequest&) override { return {}; }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    QString BrowseForFolder(const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

} // namespace kalvio
