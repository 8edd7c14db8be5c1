#pragma once

#include "resources/ImportFilters.h"

#include <QObject>
#include <QString>
#include <functional>

namespace kalvio {

class DeckConverter;
class Project;
class Prompter;
class TimelineSession;

// The main window's open-file dialog dlgFileOpen: what it was last opened with and what the
// author left it on. It lives as long as the window, so the file name and the filter index carry
// over from one import to the next.
struct OpenFileDialogState {
    QString FileName;
    QVector<FilterEntry> Filter;
    int FilterIndex = 0; // 1-based entry of Filter; 0 when none is preselected
};

// What the import reaches that is a window of its own. Every hook may be empty: that step is then
// left out.
struct ImportHooks {
    // Shows the "Synchronize Content" dialog modally in a content mode (5 image, 6 HTML page,
    // 7 Flash, 8 URL), with the path put into its file box ("" for the mode's own start) and its
    // Browse button enabled or not. The dialog adds the entry itself.
    std::function<void(qint16 intContentMode, const QString& presetPath, bool browseEnabled)> showContentDialog;
    // Shows the automatic timing dialog modally (after a deck import).
    std::function<void()> showAutoTiming;
};

// The import command (cmdLoadFile, the File menu's "&Import" entries, the tool bar's import menu
// and files dropped on the window): it turns a chosen file into material entries of the project.
// A project holds at most one media file and one deck; a second one replaces the first after a
// question. Which kind a chosen file is imported as follows the dialog's filter entry, unless the
// file-type registry knows the file as another kind: it is then imported as what it is.
class ImportController : public QObject {
    Q_OBJECT
public:
    static QString initialCaption() { return QStringLiteral("Load  Files"); }
    static QString deckQuestion();
    static QString mediaQuestion();
    // A dropped file of a kind that cannot be imported; %1 is its name.
    static QString unknownDropMessage();

    ImportController(Project& project, Prompter& prompter, TimelineSession& session, DeckConverter& deck,
                     QString programDir, ImportHooks hooks, QObject* parent = nullptr);

    OpenFileDialogState dlgFileOpen;

    // The caption of cmdLoadFile; only "Load  Files" means anything to the command.
    QString loadButtonCaption() const { return m_caption; }
    void setLoadButtonCaption(const QString& caption);
    bool blnFromToolbarMenu() const { return m_fromToolbarMenu; }

    // Runs the import (the Click of cmdLoadFile). Cancelling the file dialog ends it silently.
    void LoadFilesCommand();
    // A File > "&Import" entry by its filter index (1 media, 5 PowerPoint, 6 image, 7 HTML,
    // 8 Flash); `fromToolbarMenu` runs it for the tool bar's import menu (blnFromToolbarMenu).
    void importEntry(int filterIndex, bool fromToolbarMenu);
    // File > "&Import" > "URL": the content dialog in URL mode, without Browse.
    void importUrl(bool fromToolbarMenu);

    bool HasPowerPointFile() const;
    bool HasMediaFile() const;
    void ImportMediaFile(const QString& path);
    void ReplaceMediaFile(const QString& path);
    // True when the deck gave slides and its entry was added.
    bool ImportPowerPointFile(const QString& path);
    // The new deck is converted first; only when it gave slides do they replace the old deck's
    // slides (and the synchronization kept for them), and the entry names the new file. Otherwise
    // the project is left as it was and false is returned.
    bool ReplacePowerPointFile(const QString& path);

    // A file named outside the dialog (dropped on the window, or given on the command line),
    // imported by its type from the file-type registry: media and decks as from their filter
    // entries (the replacement question included), images, pages, Flash files and web addresses
    // through the content dialog with the path preset. Returns false, after telling the author,
    // for a type Kalvio does not import; false also when a replacement question was declined.
    bool importFile(const QString& path);

signals:
    void loadButtonCaptionChanged(const QString& caption);
    // The project's media is now `path` (imported or replaced).
    void mediaImported(const QString& path);

private:
    bool showDialog(const QVector<FilterEntry>& filter);
    void openContentDialog(int filterIndex, const QString& presetPath, bool browseEnabled = true);
    bool importMediaRoute(const QString& path);
    bool importDeckRoute(const QString& path);
    // The project's one media file or one deck: imported, or replaced after the question. With
    // `path` empty the file is chosen in the open dialog (after the question). False when the
    // author declined or cancelled.
    enum class Material { Media, Deck };
    bool importOrReplace(Material material, const QString& path);
    bool confirmReplace(const QString& question);
    void deckSteps(const QString& path);
    void playheadToStart();
    void showAutoTiming();

    Project& m_project;
    Prompter& m_prompter;
    TimelineSession& m_session;
    DeckConverter& m_deck;
    QString m_programDir;
    ImportHooks m_hooks;
    QString m_caption = initialCaption();
    bool m_fromToolbarMenu = false;
    // The entry a File > "&Import" entry asked for, for one run: the all-types dialog opens on it.
    int m_askedEntry = 0;
};

} // namespace kalvio
