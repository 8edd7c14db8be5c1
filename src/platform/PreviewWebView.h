#pragma once

#include "generate/PreviewController.h"

#include <QWebEngineView>

class QWebEngineProfile;

namespace kalvio {

class PreviewRequestGate;

// WebBrowser1: the embedded browser of the "&Preview" tab. Its pages come from the work folders
// and the template library: they may read the preview's own files (the data script, the playlist,
// the slides, the media; nothing else on disk) and reach the network only to show the project's
// web addresses in a frame. Media plays without a click, nothing is cached between previews, and
// script errors or dialogs of a page never interrupt the author (they go to the log).
class PreviewWebView : public QWebEngineView, public PreviewBrowser {
    Q_OBJECT
public:
    explicit PreviewWebView(QWidget* parent = nullptr);
    ~PreviewWebView() override;

    // PreviewBrowser
    void navigate(const QUrl& url) override;
    void runScript(const QString& script) override;
    void setAccess(const PreviewAccess& access) override;

signals:
    // The top-level document finished loading `url` (frames inside it do not count).
    void pageLoaded(const QUrl& url);

private:
    QWebEngineProfile* m_profile = nullptr;
    PreviewRequestGate* m_gate = nullptr;
};

} // namespace kalvio
