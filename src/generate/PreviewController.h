#pragma once

#include "generate/PreviewFiles.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>

namespace kalvio {

class MediaDurationSource;
class PlayableCopyMaker;
class Project;
class Prompter;
class SettingsStore;
class TaskRunner;
struct TaskResult;

// What the preview needs of the embedded browser WebBrowser1.
class PreviewBrowser {
public:
    virtual ~PreviewBrowser() = default;
    // Shows the address without taking the page from a cache.
    virtual void navigate(const QUrl& url) = 0;
    // Runs the script in the shown top-level document; a script that fails changes nothing.
    virtual void runScript(const QString& script) = 0;
    // What the pages shown from now on may load (PreviewMayLoad); set before each navigation.
    virtual void setAccess(const PreviewAccess& access) { (void)access; }
};

// The "&Preview" tab: entering it writes the preview files and shows the presentation, leaving it
// blanks the browser, and once a page has loaded its data script, slide frame and player are
// pointed at the generated files. It also keeps browser-playable copies of the project's media:
// they are made in the background on the application's task runner as soon as the media is known,
// and the preview plays the copy.
class PreviewController : public QObject {
    Q_OBJECT
public:
    static constexpr int kPreviewTab = 3;

    struct Parts {
        Project* project = nullptr;
        SettingsStore* settings = nullptr;
        Prompter* prompter = nullptr;               // "Write File" warnings and copies that failed
        const MediaDurationSource* duration = nullptr; // the media length for g_Duration
        // Asked when `duration` answers 0 for an existing media file (the player has not read
        // it yet); may be empty.
        std::function<qint32(const QString&)> probeDuration;
        QString programDir;
        PlayableCopyMaker* copies = nullptr;        // null: media is played as it is
        TaskRunner* tasks = nullptr;                // null: no copies are made
    };

    explicit PreviewController(Parts parts, QObject* parent = nullptr);
    ~PreviewController() override;

    // The browser may be handed over late (it is made when the tab is first shown).
    void setBrowser(PreviewBrowser* browser) { m_browser = browser; }
    PreviewBrowser* browser() const { return m_browser; }

    // What the last Show preview showed.
    const PreviewPage& shownPage() const { return m_page; }
    bool previewShown() const { return m_shown; }

    // The preview's part of the tab change: entering tab 3 runs Show preview; leaving it
    // navigates the browser to "about:blank".
    void tabChanged(int previous, int current);

    // Show preview: writes the playlist, the data script and (for an assembled template) the
    // assembled pages, then shows the address with "?preview". Without a template, or with a start
    // time that is not a number (the author is told), the browser shows "about:blank" and nothing
    // is written.
    void ShowPreview();

    // The page-loaded handling of the top-level document: nothing for "about:blank"; otherwise
    // the data script, slide frame and player elements of the page are set.
    void pageLoaded(const QUrl& url);

    // The script that sets the elements of a loaded page: "scriptdata", "PPTTop" (templates
    // shown from their folder), and "MediaPlayer" (URL, fileName) or "RealPlayer" (SetSource).
    // Each step is skipped when its element is missing or refuses.
    static QString pageLoadedScript(const PreviewPage& page, bool windowsMedia);

    // Whether a copy of the media is being made or waits for its turn.
    bool copyPending(const QString& mediaFile) const;

public slots:
    // The project's media became `path` (import, project opened): when browsers cannot play it,
    // its playable copy is made in the background, once; a copy that cannot be made is reported
    // once. An empty path does nothing.
    void mediaChanged(const QString& path);

signals:
    // A playable copy of `mediaFile` is ready at `copyPath`.
    void playableCopyReady(const QString& mediaFile, const QString& copyPath);
    // Show preview has navigated the browser (`page.address` is "about:blank" without template).
    void previewWritten(const kalvio::PreviewPage& page);

private:
    struct PendingCopy;
    void startNextCopy();
    void copyFinished(const TaskResult& result);
    QString playableFileFor(const QString& mediaFile) const;

    Parts m_parts;
    PreviewBrowser* m_browser = nullptr;
    PreviewPage m_page;
    bool m_shown = false;
    bool m_onPreviewTab = false;
    std::deque<std::shared_ptr<PendingCopy>> m_waiting;
    std::shared_ptr<PendingCopy> m_running;
    QMetaObject::Connection m_runnerIdle;
    QMetaObject::Connection m_runnerFinished;
};

} // namespace kalvio
