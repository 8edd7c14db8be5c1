#include "platform/SlidePageViewer.h"

#include "model/FileTypes.h"
#include "platform/FlashPlayerHost.h"

#include <QChildEvent>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineSettings>

Q_LOGGING_CATEGORY(lcSlideViewer, "kalvio.slideview")

namespace kalvio {

namespace {

// Sets the location of PPTSld inside PPTTop without a history entry; false when the page has no
// such frames. Frames of another origin may still be found and sent elsewhere. A picture shown in
// the frame is fitted into it, as a slide is, rather than shown at its own size with scroll bars.
QString frameScript(const QUrl& address)
{
    const QByteArray quoted = QJsonDocument(QJsonArray{QJsonValue(address.toString(QUrl::FullyEncoded))}).toJson(QJsonDocument::Compact);
    return QStringLiteral("(function (a) {"
                          "  try {"
                          "    var top = window.frames['PPTTop'];"
                          "    var sld = top && top.frames['PPTSld'];"
                          "    if (!sld) return false;"
                          "    try {"
                          "      var el = top.document.getElementById('PPTSld');"
                          "      if (el && !el.kalvioFits) {"
                          "        el.kalvioFits = true;"
                          "        el.addEventListener('load', function () {"
                          "          try {"
                          "            var d = el.contentDocument;"
                          "            if (!d || !/^image\\//.test(d.contentType) || !d.images.length) return;"
                          "            d.documentElement.style.height = '100%';"
                          "            d.body.style.cssText = 'margin:0;height:100%;overflow:hidden;background:#fff';"
                          "            d.images[0].style.cssText = 'display:block;width:100%;height:100%;object-fit:contain';"
                          "          } catch (e) {}"
                          "        });"
                          "      }"
                          "    } catch (e) {}"
                          "    sld.location.replace(a[0]);"
                          "    return true;"
                          "  } catch (e) { return false; }"
                          "})(%1)")
        .arg(QString::fromUtf8(quoted));
}

} // namespace

SlidePageViewer::SlidePageViewer(QString programDir, QWidget* parent)
    : QWebEngineView(parent)
    , m_programDir(std::move(programDir))
{
    // The frame pages are files, and the slide frame in them takes web addresses and the Flash
    // player page served on the loopback interface.
    settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    // A Flash movie or a page with sound plays it when shown, as the presentation will.
    settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    connect(this, &QWebEngineView::loadStarted, this, [this] { m_loading = true; });
    connect(this, &QWebEngineView::loadFinished, this, &SlidePageViewer::onLoadFinished);
}

SlidePageViewer::~SlidePageViewer() = default;

FlashPlayerHost& SlidePageViewer::flashHost()
{
    if (!m_flash)
        m_flash = new FlashPlayerHost(FlashPlayerHost::findRuffleFolder(m_programDir), this);
    return *m_flash;
}

QUrl SlidePageViewer::addressOf(const QString& fileOrAddress)
{
    if (IsWebAddress(fileOrAddress)) {
        const QUrl address = QUrl::fromUserInput(fileOrAddress.trimmed());
        const QString scheme = address.scheme().toLower();
        if (address.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")))
            return address;
        return {};
    }
    const QFileInfo file(fileOrAddress);
    if (fileOrAddress.isEmpty() || !file.exists())
        return {};
    if (ContentKindByTail(fileOrAddress) == FileKind::Flash)
        return flashHost().playerPage(file.absoluteFilePath());
    return QUrl::fromLocalFile(file.absoluteFilePath());
}

void SlidePageViewer::blank()
{
    ++m_lastRequest;
    m_pending.reset();
    m_clearHistory = true;
    m_loading = true;
    setUrl(QUrl(QStringLiteral("about:blank")));
}

void SlidePageViewer::navigate(const QString& fileOrAddress, bool noHistory)
{
    const QUrl address = addressOf(fileOrAddress);
    if (address.isEmpty()) {
        qCInfo(lcSlideViewer) << "Not shown:" << fileOrAddress;
        return;
    }
    m_clearHistory = noHistory;
    // The page that loads now decides: a frame request made before it waits for it.
    m_loading = true;
    setUrl(address);
}

void SlidePageViewer::showInSlideFrame(const QString& fileOrAddress, const QString& framePage)
{
    FrameRequest request;
    request.entry = fileOrAddress;
    request.framePage = framePage;
    request.id = ++m_lastRequest;
    setFrameLocation(request);
}

void SlidePageViewer::setFrameLocation(FrameRequest request)
{
    if (request.id != m_lastRequest)
        return;
    if (m_loading) {
        m_pending = request;
        return;
    }
    const QUrl address = addressOf(request.entry);
    if (address.isEmpty()) {
        qCInfo(lcSlideViewer) << "Not shown:" << request.entry;
        return;
    }
    QPointer<SlidePageViewer> self(this);
    page()->runJavaScript(frameScript(address), [self, request, address](const QVariant& result) mutable {
        if (!self || request.id != self->m_lastRequest)
            return;
        if (result.toBool()) {
            emit self->slideFrameSet(address);
            return;
        }
        // No frame to show it in: load the frame page once, then try again.
        if (request.frameLoaded || !QFileInfo::exists(request.framePage)) {
            qCInfo(lcSlideViewer) << "No slide frame for" << request.entry;
            return;
        }
        request.frameLoaded = true;
        self->m_pending = request;
        self->navigate(request.framePage, true);
    });
}

void SlidePageViewer::onLoadFinished()
{
    m_loading = false;
    if (m_clearHistory) {
        history()->clear();
        m_clearHistory = false;
    }
    if (m_pending) {
        const FrameRequest request = *m_pending;
        m_pending.reset();
        setFrameLocation(request);
    }
}

void SlidePageViewer::childEvent(QChildEvent* event)
{
    // The page is drawn by a child widget, which gets the pointer's events.
    if (event->added() && event->child()->isWidgetType())
        event->child()->installEventFilter(this);
    QWebEngineView::childEvent(event);
}

bool SlidePageViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && watched->parent() == this)
        emit doubleClicked();
    return QWebEngineView::eventFilter(watched, event);
}

} // namespace kalvio
