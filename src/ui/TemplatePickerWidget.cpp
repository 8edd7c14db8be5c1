/*
 * Shows the template library's thumbnails as labels placed from twip geometry that the library
 * computes, with a flat horizontal scroll bar. The library holds all the state. The widget makes
 * new labels on thumbnailsRebuilt and repositions them on viewChanged. Scroll movements and
 * picture clicks go back to the library by index. The widget places only the scroll bar itself, on
 * resize.
 */
#include "ui/TemplatePickerWidget.h"

#include "templates/TemplateGeometry.h"
#include "templates/TemplateLibrary.h"
#include "ui/Twips.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>

namespace kalvio {

namespace {

QRect toPixels(const TwipsRect& r, const QWidget* w)
{
    // The two corners are converted and the size is taken as their difference, so each edge sits
    // where its own twip position converts to.
    const int left = twipsToPixels(r.left, w);
    const int top = twipsToPixels(r.top, w);
    return {left, top, twipsToPixels(r.right(), w) - left, twipsToPixels(r.bottom(), w) - top};
}

} // namespace

TemplatePickerWidget::TemplatePickerWidget(TemplateLibrary& library, QWidget* parent)
    : QFrame(parent)
    , m_library(library)
{
    setObjectName(QStringLiteral("PicTemplate"));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xE0, 0xE0, 0xE0));
    setPalette(pal);

    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setObjectName(QStringLiteral("FlatScrollBar1"));
    // The range stays empty until refresh reads the library's maximum.
    m_scrollBar->setRange(0, 0);
    // One template per step, by arrow and by page alike.
    m_scrollBar->setSingleStep(1);
    m_scrollBar->setPageStep(1);
    // Flat look: no bevels, a plain groove and handle.
    m_scrollBar->setStyleSheet(QStringLiteral(
        "QScrollBar:horizontal { background: #d0d0d0; border: none; }"
        "QScrollBar::handle:horizontal { background: #a0a0a0; min-width: 24px; border: none; }"
        "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { background: #c0c0c0; border: none; width: 16px; }"));
    connect(m_scrollBar, &QScrollBar::valueChanged, this, &TemplatePickerWidget::onScrollValue);
    // The end of a drag is a change: it brings the selection frame back.
    connect(m_scrollBar, &QScrollBar::sliderReleased, this,
            [this] { m_library.FlatScrollBar1_Change(m_scrollBar->value()); });

    connect(&m_library, &TemplateLibrary::thumbnailsRebuilt, this, &TemplatePickerWidget::rebuild);
    connect(&m_library, &TemplateLibrary::viewChanged, this, &TemplatePickerWidget::refresh);
    rebuild();
}

void TemplatePickerWidget::onScrollValue(int value)
{
    // While the thumb is held, movements go to the scroll handler; arrow, page and other changes
    // go to the change handler, and a drag's end is reported on release.
    if (m_scrollBar->isSliderDown())
        m_library.FlatScrollBar1_Scroll(value);
    else
        m_library.FlatScrollBar1_Change(value);
}

void TemplatePickerWidget::rebuild()
{
    // All labels from the last build are deleted first, so each label's position in its list
    // matches its thumbnail's position.
    qDeleteAll(m_frames);
    qDeleteAll(m_pictures);
    qDeleteAll(m_captions);
    m_frames.clear();
    m_pictures.clear();
    m_captions.clear();

    const auto& thumbs = m_library.thumbnails();
    for (size_t i = 0; i < thumbs.size(); ++i) {
        const int index = static_cast<int>(i);
        auto* frame = new QLabel(this);
        frame->setObjectName(QStringLiteral("Imgbg"));
        frame->setProperty("index", index);
        frame->setStyleSheet(QStringLiteral("background-color: #2f5f9f; border: 2px solid #1c3c66; border-radius: 6px;"));

        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("ImgTemplate"));
        picture->setProperty("index", index);
        picture->setScaledContents(true);
        picture->setCursor(Qt::PointingHandCursor);
        // A missing or unreadable preview leaves the picture empty; caption and click still work.
        picture->setPixmap(QPixmap(thumbs[i].picturePath));
        // The widget watches each picture's mouse events to catch clicks.
        picture->installEventFilter(this);

        auto* caption = new QLabel(thumbs[i].caption, this);
        caption->setObjectName(QStringLiteral("lblPic"));
        caption->setProperty("index", index);

        // Labels stay hidden until refresh gives them geometry and visibility.
        frame->hide();
        picture->hide();
        caption->hide();
        m_frames.append(frame);
        m_pictures.append(picture);
        m_captions.append(caption);
    }
    refresh();
}

void TemplatePickerWidget::refresh()
{
    {
        // Blocking signals keeps setRange and setValue from emitting valueChanged, which would
        // send the library's own value back to it as a scroll.
        const QSignalBlocker block(m_scrollBar);
        m_scrollBar->setRange(0, m_library.scrollMaximum());
        m_scrollBar->setValue(m_library.scrollValue());
    }
    const auto& thumbs = m_library.thumbnails();
    // The loop stops at the shorter of the label list and the thumbnail list, in case they differ
    // between rebuilds.
    for (int i = 0; i < m_pictures.size() && static_cast<size_t>(i) < thumbs.size(); ++i) {
        const TemplateThumbnail& t = thumbs[static_cast<size_t>(i)];
        const ThumbnailGeometry g = m_library.thumbnailGeometry(i);
        m_frames[i]->setGeometry(toPixels(g.frame, this));
        m_pictures[i]->setGeometry(toPixels(g.picture, this));
        m_captions[i]->setGeometry(toPixels(g.caption, this));
        // The frame has its own visibility flag, apart from the picture and caption, which share
        // one.
        m_frames[i]->setVisible(t.frameVisible);
        m_pictures[i]->setVisible(t.visible);
        m_captions[i]->setVisible(t.visible);
        // The frame stays behind its picture.
        m_frames[i]->lower();
    }
    // The bar is raised above any labels whose geometry overlaps it.
    m_scrollBar->raise();
}

void TemplatePickerWidget::placeScrollBar()
{
    // The size is worked out in twips, so the bar keeps the design height along the bottom edge
    // and stops short of the right edge.
    const double height = pixelsToTwips(this->height(), this);
    const double width = pixelsToTwips(this->width(), this);
    m_scrollBar->setGeometry(toPixels({0, height - TemplatePickerDesign::kScrollBarHeight, width - 50,
                                       TemplatePickerDesign::kScrollBarHeight},
                                      this));
}

void TemplatePickerWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The base handles the event first, then the bar is fitted to the new size.
    placeScrollBar();
}

bool TemplatePickerWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* label = qobject_cast<QLabel*>(watched);
        // Only a left-button release inside the label counts, so pressing and then dragging off
        // the picture selects nothing.
        if (label && mouse->button() == Qt::LeftButton && label->rect().contains(mouse->position().toPoint())) {
            // The index is the label's position in m_pictures; a watched object not found there
            // falls through to the base filter.
            const int index = m_pictures.indexOf(label);
            if (index >= 0) {
                m_library.ImgTemplate_Click(index);
                // The click is consumed once the library has handled it.
                return true;
            }
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace kalvio
