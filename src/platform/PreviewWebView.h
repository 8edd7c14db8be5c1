#pragma once

#include "generate/PreviewController.h"

#include <QWebEngineView>

class QWebEngineProfile;

namespace kalvio {

// WebBrowser1: the embedded browser of the "&Preview" tab. Its pages come from the work folders
// and the template library: local pages may read local files (the data script, the playlist, the
// slides), media plays without a click, nothing is cached between previews, and script errors or
// dialogs of a page never interrupt the author (they go to the log).
class PreviewWebView : public QWebEngineView, public PreviewBrowser {
    Q_OBJECT
public:
    explicit PreviewWebView(QWidget* parent = nullptr);
    ~PreviewWebView() override;

    // PreviewBrowser
    void navigate(const QUrl& url) override;
    void runScript(const QString& script) override;

signals:
    // The top-level document finished loading `url` (frames inside it do not count).
    void pageLoaded(const QUrl& url);

private:
    QWebEngineProfile* m_profile = nullptr;
};

} // namespace kalvio
