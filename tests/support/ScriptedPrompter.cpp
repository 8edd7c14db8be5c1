/*
 * Answers each prompt from the front of the queue for its kind, after recording what was asked,
 * and fails the test with ADD_FAILURE when that queue is empty. openFile and saveFile both draw on
 * fileAnswers, so a test that scripts both must queue their results in call order. message differs
 * from the rest: with nothing queued it lets a plain Ok box through without failing.
 */
#include "support/ScriptedPrompter.h"

#include <gtest/gtest.h>

namespace kalvio::test {

PromptAnswer ScriptedPrompter::message(const QString& text, PromptButtons buttons, PromptIcon icon,
                                       const QString& title)
{
    messages.append(text);
    titles.append(title);
    icons.append(icon);
    // With no answer queued, an Ok-only box has just one possible reply, so it passes silently.
    // Any other button set counts as an unscripted question and gets Cancel.
    if (answers.empty()) {
        if (buttons == PromptButtons::Ok)
            return PromptAnswer::Ok;
        ADD_FAILURE() << "Unscripted question: " << text.toStdString();
        return PromptAnswer::Cancel;
    }
    const PromptAnswer a = answers.front();
    answers.pop_front();
    return a;
}

FileDialogResult ScriptedPrompter::openFile(const FileDialogRequest& request)
{
    fileRequests.append(request);
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "Unscripted open dialog: " << request.title.toStdString();
        return {};
    }
    const FileDialogResult r = fileAnswers.front();
    fileAnswers.pop_front();
    return r;
}

QStringList ScriptedPrompter::openFiles(const FileDialogRequest& request)
{
    fileRequests.append(request);
    if (multiFileAnswers.empty()) {
        ADD_FAILURE() << "Unscripted open dialog: " << request.title.toStdString();
        return {};
    }
    const QStringList r = multiFileAnswers.front();
    multiFileAnswers.pop_front();
    return r;
}

FileDialogResult ScriptedPrompter::saveFile(const FileDialogRequest& request)
{
    fileRequests.append(request);
    if (fileAnswers.empty()) {
        ADD_FAILURE() << "Unscripted save dialog: " << request.title.toStdString();
        return {};
    }
    const FileDialogResult r = fileAnswers.front();
    fileAnswers.pop_front();
    return r;
}

QString ScriptedPrompter::BrowseForFolder(const QString& prompt)
{
    folderPrompts.append(prompt);
    if (folderAnswers.empty()) {
        ADD_FAILURE() << "Unscripted folder picker: " << prompt.toStdString();
        return {};
    }
    const QString r = folderAnswers.front();
    folderAnswers.pop_front();
    return r;
}

bool ScriptedPrompter::inputText(const QString& prompt, const QString&, QString& text)
{
    if (textAnswers.empty()) {
        ADD_FAILURE() << "Unscripted text question: " << prompt.toStdString();
        return false;
    }
    const auto [ok, answer] = textAnswers.front();
    textAnswers.pop_front();
    // The default text argument is ignored. When the scripted pair says the user cancelled, text
    // is left untouched.
    if (ok)
        text = answer;
    return ok;
}

} // namespace kalvio::test
