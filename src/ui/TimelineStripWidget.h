#pragma once

#include <QWidget>

class QPainter;
class QScrollBar;

namespace kalvio {

class Project;
class SyncCommands;
class TimelineController;

// The drag of a slide-list entry carries this format; a drop of it on the timeline synchronizes
// the selected slide-list entry at the drop point.
inline constexpr const char* kSlideListDragFormat = "application/x-kalvio-slide-list-entry";

// Picture1: paints the ruler, markers and playhead that the timeline controller holds, maps
// pixels to the strip's scale units and forwards the pointer. HScroll1 sits inside it.
class TimelinePicture : public QWidget {
    Q_OBJECT
public:
    TimelinePicture(Project& project, TimelineController& timeline, SyncCommands& commands, QWidget* parent = nullptr);

    QScrollBar* scrollBar() const { return m_scroll; }
    // Scale units of a pixel position and back.
    double toUnitsX(double px) const;
    double toUnitsY(double py) const;
    double toPixelsX(double ux) const;
    double toPixelsY(double uy) const;
    // The visible marker under a point in pixels; 0 when none.
    int markerAt(const QPoint& pos) const;
    bool playheadAt(const QPoint& pos) const;
    // Where ruler label i (0..10) is drawn, in pixels; empty for a label that does not exist.
    QRectF labelRect(int i) const;
    // Where the waveform of the media's sound is drawn, in pixels.
    QRectF waveformBand() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void syncPictureWidths();
    void paintWaveform(QPainter& p) const;
    QFont labelFont() const;
    double markerHeightUnits() const;
    double playheadHeightUnits() const;

    Project& m_project;
    TimelineController& m_timeline;
    SyncCommands& m_commands;
    QScrollBar* m_scroll = nullptr;
    // Where a marker was grabbed, from its left edge, in scale units: the marker keeps that point
    // under the pointer rather than jumping to put its left edge there.
    double m_grabOffset = 0;
    int m_wheel = 0; // wheel turn not yet zoomed by, in eighths of a degree
};

} // namespace kalvio
