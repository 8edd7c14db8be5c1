/*
 * Shows a slide in one of two places that share the same spot: a picture in a label, or a page in
 * a viewer made on demand by the factory. Each show method hides the other place. ensureViewer
 * calls the factory once and then drops it, so if the factory returns null, viewer() stays null
 * and the page methods do nothing from then on. Double clicks on the label (through the event
 * filter) and on the viewer (through its signal) both come out as doubleClicked.
 */
#include "ui/SlideViewWidgets.h"

#include "platform/SlidePageViewer.h"

#include <QEvent>
#include <QImageReader>
#include <QLabel>
#include <QUrl>

namespace kalvio {

SlideViewWidgets::SlideViewWidgets(QLabel* picture, ViewerFactory makeViewer, QObject* parent)
    : QObject(parent)
    , m_picture(picture)
    , m_makeViewer(std::move(makeViewer))
{
    if (m_picture)
        m_picture->installEventFilter(this);
}

SlidePageViewer* SlideViewWidgets::ensureViewer()
{
    if (!m_viewer && m_makeViewer) {
        m_viewer = m_makeViewer();
        m_makeViewer = nullptr;
        if (m_viewer)
            connect(m_viewer, &SlidePageViewer::doubleClicked, this, &SlideViewWidgets::doubleClicked);
    }
    return m_viewer;
}

QLabel* SlideViewWidgets::picture() const
{
    return m_picture;
}

SlidePageViewer* SlideViewWidgets::viewer()
{
    return ensureViewer();
}

void SlideViewWidgets::blankPageViewer()
{
    // Blanking does not make the viewer; one never made has nothing to blank.
    if (!m_viewer)
        return;
    m_viewer->hide();
    m_viewer->blank();
}

void SlideViewWidgets::showPicture(const QString& path)
{
    if (!m_picture)
        return;
    QPixmap pixmap;
    // An empty path, or a file that fails to load, leaves a null pixmap, which clears the picture.
    if (!path.isEmpty())
        pixmap.load(path);
    m_picture->setPixmap(pixmap);
    if (m_viewer)
        m_viewer->hide();
    m_picture->show();
}

void SlideViewWidgets::showPictureEntry(const QString& path)
{
    if (!m_picture)
        return;
    // The file's content decides, not its name: a picture saved under another extension shows.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    // An unreadable file leaves the current display as it was, unlike showPicture, which clears
    // it.
    if (image.isNull())
        return;
    if (m_viewer)
        m_viewer->hide();
    m_picture->setPixmap(QPixmap::fromImage(image));
    m_picture->show();
}

void SlideViewWidgets::showViewer()
{
    if (m_picture)
        m_picture->hide();
    // Callers make sure the viewer exists before calling this.
    m_viewer->show();
    m_viewer->raise();
}

void SlideViewWidgets::showPageFile(const QString& path)
{
    // A path the viewer cannot give an address for leaves the display as it was.
    if (!ensureViewer() || m_viewer->addressOf(path).isEmpty())
        return;
    showViewer();
    m_viewer->navigate(path, false);
}

void SlideViewWidgets::showInSlideFrame(const QString& fileOrAddress, const QString& framePage)
{
    if (!ensureViewer() || m_viewer->addressOf(fileOrAddress).isEmpty())
        return;
    showViewer();
    m_viewer->showInSlideFrame(fileOrAddress, framePage);
}

void SlideViewWidgets::showFramePage(const QString& framePage)
{
    if (!ensureViewer())
        return;
    showViewer();
    m_viewer->navigate(framePage, true);
}

bool SlideViewWidgets::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_picture && event->type() == QEvent::MouseButtonDblClick)
        emit doubleClicked();
    // The double click is reported but still passed on.
    return QObject::eventFilter(watched, event);
}

} // namespace kalvio
