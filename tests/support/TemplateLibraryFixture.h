#pragma once

#include "util/Prompter.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace kalvio::templatetest {

// A program folder in a temporary directory with an empty TemplateLib beside it.
class TemplateLibraryFixture {
public:
    TemplateLibraryFixture();
    bool isValid() const { return m_dir.isValid(); }
    QString programDir() const { return m_dir.path(); }
    QString libraryDir() const { return m_dir.path() + QStringLiteral("/TemplateLib"); }
    QString folder(const QString& name) const { return libraryDir() + QLatin1Char('/') + name; }

    struct Files {
        bool preview = true;
        QString detailsXml;                // written when not empty
        QByteArray detailsTxt;             // written when not empty
        QColor previewColor = Qt::blue;    // fill of preview.jpg
    };
    // Creates TemplateLib/<name> with the given files; returns its path.
    QString addTemplate(const QString& name, const Files& files);
    // A template with a preview and a complete details.xml named after the folder.
    QString addTemplate(const QString& name);

    // Folder names of TemplateLib in the order the file system lists them.
    QStringList directoryOrder() const;

private:
    QTemporaryDir m_dir;
};

// A complete descriptor; `name` is its TemplateName.
QString completeDescriptor(const QString& name);

// Records every message and answers Ok; the file dialogs are never expected here.
class MessageRecorder : public Prompter {
public:
    struct Message {
        QString text;
        PromptIcon icon;
        QString title;
    };
    QList<Message> messages;

    PromptAnswer message(const QString& text, PromptButtons, PromptIcon icon, const QString& title) override;
    FileDialogResult openFile(const FileDialogRequest&) override { return {}; }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    FileDialogResult saveFile(const FileDialogRequest&) override { return {}; }
    QString BrowseForFolder(const QString&) override { return {}; }
    bool inputText(const QString&, const QString&, QString&) override { return false; }
};

} // namespace kalvio::templatetest
