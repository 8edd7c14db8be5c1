/*
 * Paints the timeline strip: the ruler's base line and ticks, its labels, the sound waveform, the
 * markers and the playhead. The positions come from TimelineController and the project's markers,
 * in TimelineGeometry scale units stretched over the widget's pixel size. A press is hit-tested
 * against the playhead first, then the markers from the top-most down, and otherwise goes to the
 * ruler; the controller keeps the drag state, and later moves and the release are forwarded to it.
 * The scroll bar sets the controller's scroll, and rulerChanged copies the controller's scroll
 * back into the bar. A resize turns the twips sizes into scale units for the current size and has
 * the controller lay out the ruler and markers again. Drops are passed to SyncCommands.
 */
#include "ui/TimelineStripWidget.h"

#include "model/Project.h"
#include "timeline/SyncCommands.h"
#include "timeline/TimelineController.h"
#include "ui/Twips.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

namespace kalvio {

namespace {

// Palette entry 1 of the 16-colour basic palette: dark blue.
const QColor kRulerColour(0, 0, 128);
// These sizes are in twips, so the playhead and markers keep the same physical size however far
// the strip is stretched.
constexpr double kPlayheadTwipsW = 150, kPlayheadTwipsH = 165;
constexpr double kMarkerTwipsW = 75, kMarkerTwipsH = 300;
// The waveform fills the band between the base line and the scroll bar, behind the markers.
const QColor kWaveformColour(150, 180, 220);
// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;

} // namespace

TimelinePicture::TimelinePicture(Project& project, TimelineController& timeline, SyncCommands& commands, QWidget* parent)
    : QWidget(parent)
    , m_project(project)
    , m_timeline(timeline)
    , m_commands(commands)
{
    setObjectName(QStringLiteral("Picture1"));
    setAcceptDrops(true);
    setMouseTracking(false);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(QStringLiteral("HScroll1"));
    m_scroll->setRange(0, m_timeline.scrollMaximum());
    // With both steps at 1, an arrow click or a click on the trough moves the view by exactly one
    // scroll position.
    m_scroll->setSingleStep(1);
    m_scroll->setPageStep(1);
    connect(m_scroll, &QScrollBar::valueChanged, &m_timeline, &TimelineController::setScroll);
    connect(&m_timeline, &TimelineController::scrollRangeChanged, m_scroll, &QScrollBar::setMaximum);
    connect(&m_timeline, &TimelineController::rulerChanged, this, [this] {
        // Copies into the bar a scroll that the controller changed on its own. When the change
        // came from the bar, the values already match.
        if (m_scroll->value() != m_timeline.geometry().scroll)
            m_scroll->setValue(m_timeline.geometry().scroll);
        update();
    });
    connect(&m_timeline, &TimelineController::playheadMoved, this, qOverload<>(&QWidget::update));
    connect(&m_project.markers, &TimelineMarkers::markersChanged, this, qOverload<>(&QWidget::update));
    connect(&m_timeline.waveform(), &WaveformController::waveformChanged, this, qOverload<>(&QWidget::update));
}

double TimelinePicture::toUnitsX(double px) const
{
    // qMax(1, width()) avoids a division by zero before the widget has a size. On a 500-pixel-wide
    // strip, pixel 250 maps to half of kScaleWidth.
    return px * TimelineGeometry::kScaleWidth / qMax(1, width());
}

double TimelinePicture::toUnitsY(double py) const
{
    return py * TimelineGeometry::kScaleHeight / qMax(1, height());
}

double TimelinePicture::toPixelsX(double ux) const
{
    return ux * width() / TimelineGeometry::kScaleWidth;
}

double TimelinePicture::toPixelsY(double uy) const
{
    return uy * height() / TimelineGeometry::kScaleHeight;
}

double TimelinePicture::markerHeightUnits() const
{
    // Twips are turned into pixels and then into scale units, so the height stays physical while
    // the scale units stretch. At 96 dpi, 300 twips is 20 pixels.
    return toUnitsY(twipsToPixels(kMarkerTwipsH, this));
}

double TimelinePicture::playheadHeightUnits() const
{
    return toUnitsY(twipsToPixels(kPlayheadTwipsH, this));
}

void TimelinePicture::syncPictureWidths()
{
    // The playhead width is passed as a double, while the marker width is rounded to a whole
    // number of units. At 96 dpi, 75 twips is 5 pixels (5.0 + 0.5, truncated), which toUnitsX then
    // scales.
    m_timeline.setPictureWidths(toUnitsX(twipsToPixels(kPlayheadTwipsW, this)),
                                static_cast<int>(toUnitsX(twipsToPixels(kMarkerTwipsW, this)) + 0.5));
}

void TimelinePicture::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The bar starts at kScrollTop and spans the ruler's length. Its height is the size hint,
    // clipped to the space left below, but never less than 8 pixels.
    const int top = static_cast<int>(toPixelsY(TimelineGeometry::kScrollTop));
    const int barHeight = qMin(m_scroll->sizeHint().height(), height() - top);
    m_scroll->setGeometry(0, top, static_cast<int>(toPixelsX(TimelineGeometry::kRulerLength)), qMax(barHeight, 8));
    // The controller receives the widths for the new size before it lays out the ruler and places
    // the markers.
    syncPictureWidths();
    m_timeline.LayoutRuler();
    m_timeline.RelabelRuler();
    m_timeline.PlaceMarkers();
}

void TimelinePicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const double y0 = toPixelsY(TimelineGeometry::kRulerY);
    p.setPen(QPen(kRulerColour, 1));
    p.drawLine(QPointF(0, y0), QPointF(toPixelsX(TimelineGeometry::kRulerLength), y0));
    // Tick i runs from the base line down to tickBottom(i). Index 0 is not drawn.
    for (int i = 1; i <= TimelineGeometry::kTickCount; ++i) {
        const double x = toPixelsX(TimelineGeometry::tickX(i));
        p.drawLine(QPointF(x, y0), QPointF(x, toPixelsY(TimelineGeometry::tickBottom(i))));
    }
    p.setFont(labelFont());
    p.setPen(palette().color(QPalette::Text));
    const QFontMetrics fm(labelFont());
    for (int i = 0; i < m_timeline.labels().size(); ++i) {
        const QRectF r = labelRect(i);
        // drawText with a point positions the baseline, so the ascent is added to move the text
        // into the top of labelRect.
        p.drawText(QPointF(r.left(), r.top() + fm.ascent()), m_timeline.labels().at(i));
    }

    // The waveform is painted after the ruler and before the markers and the playhead, so they are
    // drawn over it.
    paintWaveform(p);

    // Markers below the base line.
    const double markerW = toPixelsX(m_timeline.markerWidth());
    const double markerH = toPixelsY(markerHeightUnits());
    p.setPen(QPen(QColor(0, 90, 0)));
    p.setBrush(QColor(40, 170, 60));
    // Entry 0 is never drawn, which also lets markerAt use 0 to mean "no marker". Markers that are
    // not loaded or not visible are skipped.
    for (int k = 1; k < m_project.markers.size(); ++k) {
        const TimelineMarker m = m_project.markers.at(k);
        if (!m.loaded || !m.visible)
            continue;
        p.drawRect(QRectF(toPixelsX(m.left), y0, markerW, markerH));
    }

    // The playhead, centred on the base line.
    const double phW = toPixelsX(m_timeline.playheadWidth());
    const double phH = toPixelsY(playheadHeightUnits());
    const double left = toPixelsX(m_timeline.playheadLeft());
    // A downward-pointing triangle: its flat top lies phH/2 above the base line and its tip phH/2
    // below it.
    const QPointF tri[3] = {{left, y0 - phH / 2}, {left + phW, y0 - phH / 2}, {left + phW / 2, y0 + phH / 2}};
    p.setPen(QPen(Qt::darkRed));
    p.setBrush(QColor(220, 30, 30));
    p.drawPolygon(tri, 3);
}

QRectF TimelinePicture::waveformBand() const
{
    // The band runs from one pixel under the base line to one pixel above the scroll bar, and its
    // height is clamped at 0.
    const double top = toPixelsY(TimelineGeometry::kRulerY) + 1;
    const double bottom = toPixelsY(TimelineGeometry::kScrollTop) - 1;
    return QRectF(0, top, toPixelsX(TimelineGeometry::kRulerLength), qMax(0.0, bottom - top));
}

void TimelinePicture::paintWaveform(QPainter& p) const
{
    const Waveform& waveform = m_timeline.waveform().waveform();
    const QRectF band = waveformBand();
    // Nothing is drawn when there are no samples, or when the band is less than 2 pixels high.
    if (waveform.isEmpty() || band.height() < 2)
        return;
    // One line per pixel column, as high as the loudest peak of the time that column covers,
    // mirrored about the middle of the band: speech shows as a ribbon, a pause as a gap.
    const TimelineGeometry& g = m_timeline.geometry();
    const double middle = band.center().y();
    const double half = band.height() / 2;
    p.save();
    p.setPen(QPen(kWaveformColour, 1));
    const int columns = static_cast<int>(band.width());
    for (int x = 0; x < columns; ++x) {
        const double fromMs = g.XToTime(toUnitsX(x));
        const double toMs = g.XToTime(toUnitsX(x + 1));
        // Each query covers at least 1 ms, so when zoomed in far enough that a column spans less
        // than a millisecond, the column still reads a span of samples rather than an empty one.
        const int peak = waveform.peakBetween(fromMs, qMax(toMs, fromMs + 1));
        if (peak == 0)
            continue;
        // A peak of 255 fills half the band on each side of the middle; with half = 40, a peak of
        // 51 draws 8 pixels each way. Any nonzero peak draws at least 1 pixel.
        const double h = qMax(1.0, half * peak / 255.0);
        p.drawLine(QPointF(x + 0.5, middle - h), QPointF(x + 0.5, middle + h));
    }
    p.restore();
}

QFont TimelinePicture::labelFont() const
{
    // paintEvent and labelRect both use this font, so the measured rectangles match the drawn
    // text.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(9);
    return font;
}

QRectF TimelinePicture::labelRect(int i) const
{
    const QStringList& labels = m_timeline.labels();
    if (i < 0 || i >= labels.size())
        return {};
    const QFontMetrics fm(labelFont());
    // Every label is centred on its time as if it were as wide as the first one; the first and the
    // last stand on the ends of the strip, so they are kept inside it rather than cut in half.
    const double halfFirst = fm.horizontalAdvance(labels.first()) / 2.0;
    const double width = fm.horizontalAdvance(labels.at(i));
    // Example: a first label 24 pixels wide gives halfFirst 12, so a label centred at x = 0 would
    // start at -12 and is clamped to 0. A label wider than the widget also ends up at 0.
    double left = toPixelsX(TimelineGeometry::labelCentreX(i)) - halfFirst;
    left = qMax(0.0, qMin(left, this->width() - width));
    // The labels sit above the base line, with a gap of 60 scale units turned into pixels.
    const double top = toPixelsY(TimelineGeometry::kRulerY) - fm.height() - toPixelsY(60);
    return QRectF(left, top, width, fm.height());
}

int TimelinePicture::markerAt(const QPoint& pos) const
{
    const double ux = toUnitsX(pos.x());
    const double uy = toUnitsY(pos.y());
    // Only points from the base line down to the bottom of the markers can hit one. A point
    // outside that band returns 0 without scanning the markers.
    if (uy < TimelineGeometry::kRulerY || uy > TimelineGeometry::kRulerY + markerHeightUnits())
        return 0;
    // The last loaded marker is drawn on top, so it is the one hit.
    for (int k = m_project.markers.size() - 1; k >= 1; --k) {
        const TimelineMarker m = m_project.markers.at(k);
        if (m.loaded && m.visible && ux >= m.left && ux <= m.left + m_timeline.markerWidth())
            return k;
    }
    return 0;
}

bool TimelinePicture::playheadAt(const QPoint& pos) const
{
    const double ux = toUnitsX(pos.x());
    const double uy = toUnitsY(pos.y());
    const double half = playheadHeightUnits() / 2;
    return ux >= m_timeline.playheadLeft() && ux <= m_timeline.playheadLeft() + m_timeline.playheadWidth()
           && uy >= TimelineGeometry::kRulerY - half && uy <= TimelineGeometry::kRulerY + half;
}

void TimelinePicture::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    // The playhead is tested first, so it wins where it overlaps a marker.
    if (playheadAt(pos)) {
        m_timeline.pressPlayhead();
        return;
    }
    if (const int k = markerAt(pos)) {
        // The offset is stored before pressMarker so that the moves which follow can subtract it.
        m_grabOffset = toUnitsX(pos.x()) - m_project.markers.at(k).left;
        m_timeline.pressMarker(k, event->button(), event->modifiers());
        return;
    }
    m_timeline.pressRuler(toUnitsX(pos.x()), toUnitsY(pos.y()));
}

void TimelinePicture::mouseMoveEvent(QMouseEvent* event)
{
    const auto drag = m_timeline.dragState();
    const bool marker = drag == TimelineController::Drag::OneMarker || drag == TimelineController::Drag::AllMarkers;
    // Mouse tracking is off, so moves arrive only while a button is held. Every move goes to the
    // controller; the grab offset is subtracted only during a drag of one marker or all markers.
    m_timeline.moveTo(toUnitsX(event->position().x()) - (marker ? m_grabOffset : 0));
}

void TimelinePicture::mouseReleaseEvent(QMouseEvent*)
{
    m_timeline.release();
}

void TimelinePicture::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drags that carry the slide-list format are accepted, both on entering and while moving
    // over the strip.
    if (event->mimeData()->hasFormat(QString::fromLatin1(kSlideListDragFormat)))
        event->acceptProposedAction();
}

void TimelinePicture::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->mimeData()->hasFormat(QString::fromLatin1(kSlideListDragFormat)))
        event->acceptProposedAction();
}

void TimelinePicture::dropEvent(QDropEvent* event)
{
    const bool fromSlideList = event->mimeData()->hasFormat(QString::fromLatin1(kSlideListDragFormat));
    // The drop position goes over in scale units, together with whether the data came from the
    // slide list.
    m_commands.dropOnTimeline(toUnitsX(event->position().x()), fromSlideList);
    event->acceptProposedAction();
}

void TimelinePicture::wheelEvent(QWheelEvent* event)
{
    // Without Ctrl the wheel goes to the base class.
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QWidget::wheelEvent(event);
        return;
    }
    // Ctrl+wheel zooms around the moment under the pointer, a level per notch; a touchpad's small
    // steps add up to a notch first.
    m_wheel += event->angleDelta().y();
    const double x = toUnitsX(event->position().x());
    // A mouse notch of 120 zooms once, and a delta of 240 zooms twice. Touchpad steps of 40 zoom
    // on every third event, and what is left over is kept for the next one. Negative turns zoom
    // out.
    while (qAbs(m_wheel) >= kWheelNotch) {
        const bool in = m_wheel > 0;
        m_wheel -= in ? kWheelNotch : -kWheelNotch;
        m_timeline.zoomAt(x, in);
    }
    event->accept();
}

bool TimelinePicture::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        // Over a marker the controller's text is shown; anywhere else any open tip is hidden. The
        // event is taken in both cases.
        if (const int k = markerAt(help->pos()))
            QToolTip::showText(help->globalPos(), m_timeline.markerToolTip(k), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace kalvio
