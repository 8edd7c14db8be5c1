#pragma once

#include <QString>

namespace kalvio {

class Project;
class Prompter;

// Adds a content entry (image, HTML page, Flash file or web address) to the end of the slide
// list, with a node under its category and no time. Returns the entry's kind code, or 0 (nothing
// added) when the name is of no such kind by the project's rule (its last three characters).
qint16 AppendContentEntry(Project& project, const QString& topic, const QString& fileOrAddress);

// The topic a file name gives: the name up to its first "."; a name without "." is its own topic.
QString BatchTopicOf(const QString& fileName);

// Adds one file of the folder as a content entry, or skips it when its ending is not one batch
// import takes. Returns true when it was added.
bool ImportBatchFile(Project& project, const QString& folder, const QString& fileName);

// frmBatchImport without its window: the folder box txtFilePath, "&Browse" and "OK".
class BatchImportForm {
public:
    static QString caption() { return QStringLiteral("Batch import"); }
    static QString infoText() { return QStringLiteral("Files with extensions .jpg,.gif,.htm,.html,.swf  can be batch imported."); }
    static QString browsePrompt() { return QStringLiteral("Please select a Directory."); }
    static QString missingFolderMessage()
    {
        return QStringLiteral("Your specified directory does not exist,please specify another one!");
    }

    BatchImportForm(Project& project, Prompter& prompter);

    QString txtFilePath;

    // The folder picker's answer replaces the folder box, also "" when it was cancelled.
    void cmdBrowse_Click();
    // Imports every file of the folder, in the order the file system lists them, and returns true
    // (close the dialog). A folder box that names no folder (empty included) is told and false is
    // returned: the dialog stays open.
    bool cmdOK_Click();
    // Entries the last OK added.
    int added() const { return m_added; }

private:
    Project& m_project;
    Prompter& m_prompter;
    int m_added = 0;
};

} // namespace kalvio
