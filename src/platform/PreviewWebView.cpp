#include "platform/PreviewWebView.h"

#include <QLoggingCategory>
#include <QMutex>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

Q_LOGGING_CATEGORY(lcPreviewPage, "kalvio.preview.page")

namespace kalvio {

namespace {

// A page that keeps quiet: what its scripts say or ask goes to the log, never into a dialog.
class SilentPage : public QWebEnginePage {
public:
    SilentPage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override
    {
        if (level == ErrorMessageLevel)
            qCInfo(lcPreviewPage).noquote() << source << line << message;
        else
            qCDebug(lcPreviewPage).noquote() << source << line << message;
    }
    void javaScriptAlert(const QUrl&, const QString& msg) override { qCInfo(lcPreviewPage) << "alert:" << msg; }
    bool javaScriptConfirm(const QUrl&, const QString& msg) override
    {
        qCInfo(lcPreviewPage) << "confirm:" << msg;
        return false;
    }
    bool javaScriptPrompt(const QUrl&, const QString& msg, const QString&, QString*) override
    {
        qCInfo(lcPreviewPage) << "prompt:" << msg;
        return false;
    }
};

} // namespace

// Every request of the preview's pages passes here: file URLs outside the preview's own files and
// network requests of pages from disk are refused (PreviewMayLoad).
class PreviewRequestGate : public QWebEngineUrlRequestInterceptor {
public:
    explicit PreviewRequestGate(QObject* parent) : QWebEngineUrlRequestInterceptor(parent) {}

    void setAccess(const PreviewAccess& access)
    {
        const QMutexLocker lock(&m_mutex);
        m_access = access;
    }

    void interceptRequest(QWebEngineUrlRequestInfo& info) override
    {
        PreviewRequest request;
        request.url = info.requestUrl();
        request.initiator = info.initiator();
        const auto type = info.resourceType();
        request.frameNavigation = type == QWebEngineUrlRequestInfo::ResourceTypeMainFrame
                                  || type == QWebEngineUrlRequestInfo::ResourceTypeSubFrame;
        request.method = info.requestMethod();
        bool allowed = false;
        {
            const QMutexLocker lock(&m_mutex);
            allowed = PreviewMayLoad(m_access, request);
        }
        if (!allowed) {
            qCInfo(lcPreviewPage) << "refused:" << request.url.toDisplayString() << "asked by"
                                  << request.initiator.toDisplayString();
            info.block(true);
        }
    }

private:
    QMutex m_mutex;
    PreviewAccess m_access;
};

PreviewWebView::PreviewWebView(QWidget* parent)
    : QWebEngineView(parent)
{
    // Its own profile, kept in memory: a preview never shows a page or a data script of an
    // earlier one from a cache.
    m_profile = new QWebEngineProfile();
    m_profile->setHttpCacheType(QWebEngineProfile::NoCache);
    auto* page = new SilentPage(m_profile, this);
    // The profile ends with the page, after it.
    m_profile->setParent(page);
    QWebEngineSettings* s = page->settings();
    // Pages from disk read the preview's files (the gate keeps them to those) and nothing remote.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    m_gate = new PreviewRequestGate(m_profile);
    m_profile->setUrlRequestInterceptor(m_gate);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    setPage(page);
    connect(page, &QWebEnginePage::loadFinished, this, [this, page](bool ok) {
        if (!ok)
            qCInfo(lcPreviewPage) << "page did not load completely:" << page->url();
        emit pageLoaded(page->url());
    });
}

PreviewWebView::~PreviewWebView() = default;

void PreviewWebView::navigate(const QUrl& url)
{
    page()->load(url);
}

void PreviewWebView::runScript(const QString& script)
{
    page()->runJavaScript(script);
}

void PreviewWebView::setAccess(const PreviewAccess& access)
{
    m_gate->setAccess(access);
}

} // namespace kalvio
