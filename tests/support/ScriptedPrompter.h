#pragma once

#include "util/Prompter.h"

#include <QStringList>
#include <deque>

namespace kalvio::test {

// A Prompter that answers from queues the test fills, and records every question it was asked.
// A question with no scripted answer fails the test, so no dialog is ever answered by accident.
class ScriptedPrompter : public Prompter {
public:
    std::deque<PromptAnswer> answers;
    std::deque<FileDialogResult> fileAnswers;
    std::deque<QStringList> multiFileAnswers;
    std::deque<QString> folderAnswers;
    std::deque<std::pair<bool, QString>> textAnswers;

    QStringList messages;              // texts of the message boxes shown
    QStringList titles;                // and their titles
    QList<PromptIcon> icons;           // and their icons
    QList<FileDialogRequest> fileRequests;
    QStringList folderPrompts;

    PromptAnswer message(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title) override;
    FileDialogResult openFile(const FileDialogRequest& request) override;
    QStringList openFiles(const FileDialogRequest& request) override;
    FileDialogResult saveFile(const FileDialogRequest& request) override;
    QString BrowseForFolder(const QString& prompt) override;
    bool inputText(const QString& prompt, const QString& title, QString& text) override;
};

} // namespace kalvio::test
