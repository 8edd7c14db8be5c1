/*
 * Declares the Prompter overrides for message boxes, file and folder choosers and text input, all
 * shown for the QWidget in m_owner, which the constructor or setOwner sets.
 */
#pragma once

#include "util/Prompter.h"

class QWidget;

namespace kalvio {

// Message boxes and file dialogs owned by a window.
class WidgetPrompter : public Prompter {
public:
    explicit WidgetPrompter(QWidget* owner = nullptr);
    void setOwner(QWidget* owner) { m_owner = owner; }

    PromptAnswer message(const QString& text, PromptButtons buttons, PromptIcon icon, const QString& title) override;
    FileDialogResult openFile(const FileDialogRequest& request) override;
    QStringList openFiles(const FileDialogRequest& request) override;
    FileDialogResult saveFile(const FileDialogRequest& request) override;
    QString BrowseForFolder(const QString& prompt) override;
    bool inputText(const QString& prompt, const QString& title, QString& text) override;

private:
    // Only stored here: the implicit destructor never deletes it.
    QWidget* m_owner;
};

} // namespace kalvio
