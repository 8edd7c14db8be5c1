#pragma once

#include "model/FileTypes.h"
#include "util/Prompter.h"

#include <QString>

namespace kalvio {

class Project;
class SyncCommands;
class SyncListController;
class clsSlideSyn;

// The values of intContentMode: who opened the "Synchronize Content" dialog and what it does.
enum ContentMode : qint16 {
    ContentEditSlide = 1, // "&Edit" under the slide list: the selected slide-list entry
    ContentEditSync = 3,  // "&Edit" beside the synchronization list: the selected entry
    ContentAddImage = 5,
    ContentAddHtml = 6,
    ContentAddFlash = 7,
    ContentAddUrl = 8,
};

// The add mode that creates an item of a file kind (image, page, Flash file, address); 0 for the
// other kinds.
qint16 ContentModeForKind(FileKind kind);

// How the dialog is opened.
struct ContentRequest {
    qint16 mode = 0;
    // Modes 1 and 3: the slide-list or synchronization-list row to edit; -1 takes the selected one.
    int row = -1;
    // Add modes: the file an import chose before the dialog opens ("" leaves the mode's default).
    QString presetFile;
};

// What the dialog shows: the topic, the file or address, the time box (HH:MM:SS.mmm by position,
// unfilled places as the mask's prompt character) and whether "Browse" is enabled.
struct ContentForm {
    QString topic;
    QString file;
    QString time;
    bool browseEnabled = true;
    bool operator==(const ContentForm&) const = default;
};

// The field a refused OK puts the focus back on; None when OK went through and the dialog closes.
enum class ContentField { None, Topic, File, Time };

// frmContentAdd without its widgets: opening in a mode, "Browse", the checks and the three ways
// OK changes the project (edit a slide-list entry, edit a synchronized entry, add a new item), and
// the same add for callers without a window. Every question goes through the Prompter.
class ContentAddController {
public:
    ContentAddController(Project& project, SyncListController& syncList, SyncCommands& commands,
                         Prompter& prompter);

    // The mask of the time box, as the dialog shows it ('#' a digit).
    static QString timeMask() { return QStringLiteral("##:##:##.###"); }
    // The message for a key the time box does not take.
    static QString refusedKeyText();
    // The message for a file that is no image, page, Flash file or address.
    static QString refusedTypeText();
    // "Browse" filters in their stored form ("description|patterns|..."), by mode: the mode's own
    // filter in modes 5, 6 and 7, else the three content types.
    static QString browseFilter(qint16 mode);
    // A stored filter in the form of the file dialog ("description (patterns);;..."), each pattern
    // also in capitals.
    static QString dialogFilter(const QString& storedFilter);
    // The topic an item gets when none is given: the whole address, or the file name up to its
    // first "." (the whole name when that leaves nothing).
    static QString defaultTopic(const QString& fileOrAddress);

    // Sets intContentMode, takes the key of the edited item and returns what the dialog shows.
    ContentForm open(const ContentRequest& request);
    // "Browse": the file dialog with the mode's filter; the chosen path, or `currentFile` unchanged
    // when the author cancels.
    QString browse(const QString& currentFile);
    // A key the time box refused: tells the author (OK only).
    void refusedKey();
    // OK: checks the fields in order and shows the first failure's message (the field to focus is
    // returned and nothing changes); else changes the project as the mode says, runs the final step
    // and returns None.
    ContentField ok(const ContentForm& form);
    // The name of the undo step that adds an entry.
    static QString addContentStep() { return QStringLiteral("Add Content"); }

    // Adds a file or address and synchronizes it at `seconds` exactly as OK in an add mode would
    // (a time under 1 ms adds it unsynchronized), with the same checks; a relative path is taken
    // from the working folder. On failure returns false with the message in `error` (when given)
    // and changes nothing. An empty topic takes defaultTopic.
    bool addAt(double seconds, const QString& fileOrUrl, QString* error, const QString& topic = QString());

    // The mode set by the last opening; 0 before the first.
    qint16 intContentMode = 0;

private:
    struct Refusal {
        ContentField field = ContentField::None;
        QString text;
        PromptIcon icon = PromptIcon::None;
    };
    bool isAddMode() const;
    Refusal check(const ContentForm& form, bool checkKind) const;
    clsSlideSyn* editedItem() const;
    void editItem(clsSlideSyn* item, const ContentForm& form, qint32 t);
    void retitle(clsSlideSyn& item);
    void refile(clsSlideSyn& item, const QString& file);
    void addItem(const ContentForm& form, qint32 t);
    void finish();

    Project& m_project;
    SyncListController& m_syncList;
    SyncCommands& m_commands;
    Prompter& m_prompter;
    qint32 m_key = -1;        // mode 1: the slide-list row; mode 3: the time of the entry (ms)
    bool m_keyValid = false;  // mode 3: the entry's time text could be read
    QString m_openedFile;     // the file field as the dialog opened
};

} // namespace kalvio
