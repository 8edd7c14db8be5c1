#pragma once

#include <QString>
#include <QUrl>
#include <QWebEngineView>
#include <optional>

namespace kalvio {

class FlashPlayerHost;

// WBHtml: the page viewer of the slide view, on Qt WebEngine. It loads frame pages and files, and
// places single entries in the frame "PPTSld" inside the frame "PPTTop" of its page. Flash files
// play there through Ruffle (see FlashPlayerHost). Only files and http/https addresses are ever
// loaded: an entry with any other scheme (javascript:, data: ...) leaves the view as it was.
class SlidePageViewer : public QWebEngineView {
    Q_OBJECT
public:
    // programDir holds TemplateLib, whose templates carry the Flash player.
    explicit SlidePageViewer(QString programDir, QWidget* parent = nullptr);
    ~SlidePageViewer() override;

    // Shows "about:blank"; a frame request not yet carried out is dropped.
    void blank();
    // Loads the page; without a history entry when asked. A file that does not exist is not
    // loaded.
    void navigate(const QString& fileOrAddress, bool noHistory);
    // Sets the location of "PPTSld" inside "PPTTop" to the entry. When the current page has no
    // such frame, the frame page is loaded (without a history entry) and the location set once
    // more; a request made while a page loads waits for it. A later request replaces one that
    // has not been carried out.
    void showInSlideFrame(const QString& fileOrAddress, const QString& framePage);

    // The address an entry is shown at: a file URL, the Flash player page of a Flash file, or
    // the web address; empty when the entry may not be loaded.
    QUrl addressOf(const QString& fileOrAddress);

signals:
    // The location of "PPTSld" was set to that address.
    void slideFrameSet(const QUrl& address);
    // The author double-clicked the page.
    void doubleClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    struct FrameRequest {
        QString entry;
        QString framePage;
        quint64 id = 0;
        bool frameLoaded = false;
    };
    void setFrameLocation(FrameRequest request);
    void onLoadFinished();
    FlashPlayerHost& flashHost();

    QString m_programDir;
    FlashPlayerHost* m_flash = nullptr;
    bool m_loading = false;
    bool m_clearHistory = false;
    quint64 m_lastRequest = 0;
    std::optional<FrameRequest> m_pending;
};

} // namespace kalvio
