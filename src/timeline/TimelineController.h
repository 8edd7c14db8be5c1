#pragma once

#include "timeline/TimelineGeometry.h"
#include "timeline/WaveformController.h"

#include <QAction>
#include <QObject>
#include <QPointer>
#include <QStringList>

class QTimer;

namespace kalvio {

class MediaPlayer;
class Project;
class clsSlideSyn;
class SyncListController;

// The timeline strip Picture1: ruler, playhead, markers, scroll position and zoom, all in the
// strip's own scale units. The widget only paints what this holds and forwards the pointer.
class TimelineController : public QObject {
    Q_OBJECT
public:
    enum class Drag { None, Playhead, OneMarker, AllMarkers };
    // The names of the undo steps of marker drags.
    static QString moveMarkerStep() { return QStringLiteral("Move Marker"); }
    static QString moveAllMarkersStep() { return QStringLiteral("Move All Markers"); }

    // followTimer is the player's 200 ms timer (ImgIndTimer); cmdNext the "&Next" button.
    TimelineController(Project& project, MediaPlayer& player, SyncListController& syncList,
                       QTimer& followTimer, QAction& cmdNext, QObject* parent = nullptr);

    const TimelineGeometry& geometry() const { return m_geometry; }
    // The ruler's captions, labels 0 to 10.
    const QStringList& labels() const { return m_labels; }

    // Sizes of the playhead and marker pictures in scale units; they change with the strip's
    // width on screen. The marker width is kept even so that its centre is a whole unit.
    void setPictureWidths(double playheadWidth, int markerWidth);
    double playheadWidth() const { return m_playheadWidth; }
    int markerWidth() const { return m_markerWidth; }

    // Playhead ImgInd: its centre in scale units and the time under it. The playhead stands for a
    // moment of the media: zooming and scrolling move it on the strip, never to another time.
    double playheadCentre() const { return m_geometry.xOf(m_playheadMs); }
    double playheadLeft() const { return playheadCentre() - m_playheadWidth / 2.0; }
    void centrePlayheadAt(double x);
    qint32 playheadTime() const { return m_geometry.XToTime(playheadCentre()); }

    // Marker k: left edge for a time, and the time at its centre.
    qint32 markerLeftFor(qint32 ms) const { return m_geometry.ImgLeft(ms) - m_markerWidth / 2; }
    qint32 markerTime(int k) const;
    // Centres marker k at the time.
    void placeMarker(int k, qint32 ms);

    void BuildRuler();
    void LayoutRuler();
    void RelabelRuler();
    void PlaceMarkers();
    // Changes the scroll position (the scroll bar); clamped to 0..scrollMaximum().
    void setScroll(int v);
    // The scroll bar's maximum: the last position still shows the end of the media (or the latest
    // synchronized item or the playhead, when later), at this zoom; 0 when the window shows it all.
    int scrollMaximum() const { return m_geometry.scrollMax; }
    // Takes a new length of the loaded media into the scroll range.
    void mediaLengthChanged();
    // Zoom In and Out walk through every level (TimelineGeometry::level), the fine ones included.
    void ZoomTimelineIn();
    void ZoomTimelineOut();
    void setZoomLevel(int level);
    // Ctrl+wheel: one level closer (or wider) around the moment under x.
    void zoomAt(double x, bool in);
    // "Fit": the closest level that shows the whole media (and every item on it), from its start.
    void zoomToFit();
    // The next media length the player reports is fitted into the view (a media file was imported).
    void fitWhenLengthKnown();
    void FollowPlayer();
    // The paused player came to rest elsewhere: a playhead still on the player's moment follows it;
    // one the author has placed since stays where it was put.
    void playerRested();

    // Pointer input in scale units. A dragged marker stops at 0 and at the end of the media; a
    // group of markers stops before any of them would come before 1 second or, moving right, past
    // the end of the media.
    void pressRuler(double x, double y);
    void pressPlayhead();
    void pressMarker(int k, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void moveTo(double x);
    void release();
    Drag dragState() const { return m_drag; }
    int intDragMarker() const { return m_dragMarker; }
    // Ends every drag of the strip (a drop on it, or a release anywhere).
    void endDrags();

    QString statusText() const { return m_status; }

    // The tooltip of marker k as rich text: its item's title, its time and, when the item is a
    // picture (an image, or a slide exported as one), a small copy of it. "" for no item.
    QString markerToolTip(int k) const;
    static constexpr int kToolTipPictureWidth = 160;

    // The waveform of the media drawn along the strip.
    WaveformController& waveform() { return m_waveform; }

    // Whether Zoom In and Zoom Out can go further; zoomStateChanged() tells when either changes.
    bool canZoomIn() const { return m_canZoomIn; }
    bool canZoomOut() const { return m_canZoomOut; }

signals:
    void zoomStateChanged();
    void scrollRangeChanged(int maximum);
    void rulerChanged();
    void playheadMoved();
    void statusTextChanged(const QString& text);

private:
    void setStatus(const QString& text);
    void markerStatus();
    void dragOneMarker(double x);
    void dragAllMarkers(double x);
    void afterZoom();
    // Places every marker without touching the scroll range.
    void placeAllMarkers();
    // Sets the scroll range from what there is to show; a position past its new end moves back.
    void updateScrollRange();
    // The time is later than every item so far: the range may have to grow.
    void itemReached(qint32 ms);
    void setZoomState(bool canZoomIn, bool canZoomOut);
    // A time kept within the media: not before 0, not past its length when the length is known.
    qint32 clampToMedia(qint32 ms) const;

    // Rows of the items a group drag moves, found once when the drag starts and carried through
    // every re-sort, so that a step does not read thousands of time texts back.
    struct GroupDrag {
        QVector<clsSlideSyn*> items;
        QVector<int> rows;     // -1: the item has no row
        QVector<QString> texts; // the row's time text as this drag last wrote it
    };
    void buildGroupDrag();
    bool groupDragValid() const;

    Project& m_project;
    MediaPlayer& m_player;
    SyncListController& m_syncList;
    QTimer& m_followTimer;
    QAction& m_cmdNext;
    TimelineGeometry m_geometry;
    QStringList m_labels;
    double m_playheadWidth = 76.0;
    int m_markerWidth = 38;
    double m_playheadMs = 0.0;   // the moment the playhead stands for
    bool m_playheadOnPlayer = false; // the playhead was last set from the player's position
    qint32 m_lastItemMs = 0;     // the latest time of a synchronized item, as last placed
    Drag m_drag = Drag::None;
    int m_dragMarker = 0;
    QString m_status;
    GroupDrag m_group;
    bool m_canZoomIn = true;
    bool m_canZoomOut = true;
    bool m_dragStep = false; // a marker drag's undo step is open
    bool m_fitPending = false;
    WaveformController m_waveform;
};

} // namespace kalvio
