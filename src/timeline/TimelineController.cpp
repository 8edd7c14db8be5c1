#include "timeline/TimelineController.h"

#include "model/Project.h"
#include "model/TimeValues.h"
#include "timeline/MediaPlayer.h"
#include "timeline/SyncListController.h"

#include <QHash>
#include <QTimer>
#include <cmath>

namespace kalvio {

TimelineController::TimelineController(Project& project, MediaPlayer& player, SyncListController& syncList,
                                       QTimer& followTimer, QAction& cmdNext, QObject* parent)
    : QObject(parent)
    , m_project(project)
    , m_player(player)
    , m_syncList(syncList)
    , m_followTimer(followTimer)
    , m_cmdNext(cmdNext)
{
    zoomInAction.setObjectName(QStringLiteral("ZoomIn"));
    zoomInAction.setText(QStringLiteral("Zoom Timeline In"));
    zoomInAction.setToolTip(QStringLiteral("Zoom TimeLine In"));
    zoomOutAction.setObjectName(QStringLiteral("ZoomOut"));
    zoomOutAction.setText(QStringLiteral("Zoom Timeline Out"));
    zoomOutAction.setToolTip(QStringLiteral("Zoom Timeline Out"));
    connect(&zoomInAction, &QAction::triggered, this, &TimelineController::ZoomTimelineIn);
    connect(&zoomOutAction, &QAction::triggered, this, &TimelineController::ZoomTimelineOut);
    connect(&m_followTimer, &QTimer::timeout, this, &TimelineController::FollowPlayer);
    BuildRuler();
}

void TimelineController::setPictureWidths(double playheadWidth, int markerWidth)
{
    const double centre = m_playheadCentre;
    m_playheadWidth = playheadWidth > 0 ? playheadWidth : m_playheadWidth;
    m_markerWidth = qMax(2, markerWidth - markerWidth % 2);
    m_playheadCentre = centre;
    PlaceMarkers();
}

void TimelineController::centrePlayheadAt(double x)
{
    m_playheadCentre = x;
    emit playheadMoved();
}

qint32 TimelineController::markerTime(int k) const
{
    return m_geometry.XToTime(m_project.markers.at(k).left + m_markerWidth / 2);
}

void TimelineController::placeMarker(int k, qint32 ms)
{
    m_project.markers.setLeft(k, markerLeftFor(ms));
}

void TimelineController::BuildRuler()
{
    LayoutRuler();
    RelabelRuler();
}

void TimelineController::LayoutRuler()
{
    // Base line, ticks and label centres are fixed in scale units; the widget maps them to
    // pixels when it paints, so laying out again only asks for a repaint.
    emit rulerChanged();
}

void TimelineController::RelabelRuler()
{
    QStringList labels;
    for (int i = 0; i < TimelineGeometry::kLabelCount; ++i)
        labels.append(m_geometry.labelText(i));
    m_labels = labels;
    emit rulerChanged();
}

void TimelineController::PlaceMarkers()
{
    QVector<std::pair<int, qint32>> lefts;
    lefts.reserve(m_project.colSlideSyn.Count());
    for (const auto& item : m_project.colSlideSyn) {
        if (item->blnSyn && item->intImageIndex > 0)
            lefts.append({item->intImageIndex, markerLeftFor(item->lngSynTime)});
    }
    m_project.markers.setLefts(lefts);
}

void TimelineController::setScroll(int v)
{
    v = TimelineGeometry::clampScroll(v);
    if (v == m_geometry.scroll)
        return;
    m_geometry.scroll = v;
    RelabelRuler();
    PlaceMarkers();
}

void TimelineController::afterZoom()
{
    if (m_player.isPlaying())
        centrePlayheadAt(m_geometry.xOf(roundHalfEven(m_player.GetPlayerPosition())));
    RelabelRuler();
    PlaceMarkers();
}

void TimelineController::ZoomTimelineIn()
{
    if (m_geometry.intZoomLevel <= TimelineGeometry::kMinZoom) {
        zoomInAction.setEnabled(false);
        return;
    }
    zoomOutAction.setEnabled(true);
    m_geometry.intZoomLevel /= 2;
    afterZoom();
    if (m_geometry.intZoomLevel == TimelineGeometry::kMinZoom)
        zoomInAction.setEnabled(false);
}

void TimelineController::ZoomTimelineOut()
{
    if (m_geometry.intZoomLevel >= 10) {
        zoomOutAction.setEnabled(false);
        return;
    }
    zoomInAction.setEnabled(true);
    m_geometry.intZoomLevel *= 2;
    afterZoom();
    if (m_geometry.intZoomLevel == TimelineGeometry::kMaxZoom)
        zoomOutAction.setEnabled(false);
}

void TimelineController::FollowPlayer()
{
    const double p = roundHalfEven(m_player.GetPlayerPosition());
    const double e = p / 1000.0;
    const double s = TimelineGeometry::lngTimeStep;
    const double z = m_geometry.intZoomLevel;
    const double step = s / 5.0;
    if (e - m_geometry.scroll * step > s * z - 2)
        setScroll(TimelineGeometry::clampScroll(roundHalfEven((e - s * z / 2.0) / step)));
    if (e - m_geometry.scroll * step < -1)
        setScroll(TimelineGeometry::clampScroll(std::floor(e / step)));
    centrePlayheadAt(m_geometry.xOf(p));
}

void TimelineController::pressRuler(double x, double y)
{
    if (!TimelineGeometry::inRulerBand(y))
        return;
    centrePlayheadAt(x);
    const qint32 t = m_geometry.XToTime(x);
    if (!m_player.isPlaying()) {
        m_cmdNext.setEnabled(true);
    } else {
        m_player.SetPlayerPosition(t);
        m_followTimer.start();
    }
}

void TimelineController::pressPlayhead()
{
    m_drag = Drag::Playhead;
    m_followTimer.stop();
    setStatus(FormatMs(playheadTime()) + QLatin1Char('-'));
}

void TimelineController::pressMarker(int k, Qt::MouseButton button, Qt::KeyboardModifiers modifiers)
{
    if (button != Qt::LeftButton) {
        if (m_drag == Drag::Playhead)
            release();
        return;
    }
    const Qt::KeyboardModifiers held = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    m_drag = held == Qt::ControlModifier ? Drag::AllMarkers : Drag::OneMarker;
    m_dragMarker = k;
    markerStatus();
}

void TimelineController::markerStatus()
{
    setStatus(FormatMs(markerTime(m_dragMarker)) + QLatin1Char('-') + m_project.markers.at(m_dragMarker).toolTip);
}

void TimelineController::moveTo(double x)
{
    switch (m_drag) {
    case Drag::None:
        return;
    case Drag::Playhead:
        centrePlayheadAt(x);
        setStatus(FormatMs(m_geometry.XToTime(x)) + QLatin1Char('-'));
        return;
    case Drag::OneMarker:
        dragOneMarker(x);
        break;
    case Drag::AllMarkers:
        dragAllMarkers(x);
        break;
    }
    m_syncList.SortSyncList();
    markerStatus();
    m_project.setModified(true);
}

void TimelineController::dragOneMarker(double x)
{
    const int k = m_dragMarker;
    m_project.markers.setLeft(k, static_cast<qint32>(roundHalfEven(x)));
    clsSlideSyn* item = m_project.colSlideSyn.findByImageIndex(static_cast<qint16>(k));
    if (!item)
        return;
    const int row = m_syncList.rowOfItem(*item);
    item->lngSynTime = markerTime(k);
    if (row >= 0) {
        SyncRow r = m_project.syncList.row(row);
        r.time = FormatMs(item->lngSynTime);
        m_project.syncList.setRow(row, r);
    }
}

void TimelineController::dragAllMarkers(double x)
{
    const qint32 d = static_cast<qint32>(roundHalfEven(x)) - m_project.markers.at(m_dragMarker).left;
    if (d == 0)
        return;
    struct Move {
        clsSlideSyn* item;
        qint32 left;
        qint32 time;
    };
    QVector<Move> moves;
    moves.reserve(m_project.colSlideSyn.Count());
    const double half = m_markerWidth / 2;
    for (const auto& item : m_project.colSlideSyn) {
        if (!item->blnSyn || !m_project.markers.isLoaded(item->intImageIndex) || item->intImageIndex == 0)
            continue;
        const qint32 left = m_project.markers.at(item->intImageIndex).left + d;
        const qint32 t = m_geometry.XToTime(left + half);
        // The group stops as soon as any of its markers would come before 1 second.
        if (roundHalfEven(t / 1000.0) < 1)
            return;
        moves.append({item.get(), left, t});
    }

    // Every item takes the first still unclaimed row showing its old time, in list order.
    SyncListModel& list = m_project.syncList;
    QHash<qint32, QVector<int>> rowsAt;
    rowsAt.reserve(list.count());
    for (int r = list.count() - 1; r >= 0; --r) {
        const TimeParseResult parsed = ParseTime(list.rows().at(r).time);
        if (parsed.ok())
            rowsAt[parsed.ms].append(r);
    }
    QVector<std::pair<int, qint32>> lefts;
    QVector<std::pair<int, QString>> texts;
    lefts.reserve(moves.size());
    texts.reserve(moves.size());
    for (const Move& m : moves) {
        lefts.append({m.item->intImageIndex, m.left});
        auto it = rowsAt.find(m.item->lngSynTime);
        if (it != rowsAt.end() && !it->isEmpty()) {
            texts.append({it->takeLast(), FormatMs(m.time)});
        }
        m.item->lngSynTime = m.time;
    }
    m_project.markers.setLefts(lefts);
    list.setTimeTexts(texts);
}

void TimelineController::release()
{
    if (m_drag == Drag::Playhead) {
        const qint32 t = playheadTime();
        if (!m_player.isPlaying()) {
            m_cmdNext.setEnabled(true);
        } else {
            m_player.SetPlayerPosition(t);
            m_followTimer.start();
        }
        m_syncList.SortSyncList();
        m_syncList.NormalizeLevels();
    }
    endDrags();
}

void TimelineController::endDrags()
{
    m_drag = Drag::None;
    setStatus(QString());
}

void TimelineController::setStatus(const QString& text)
{
    if (m_status == text)
        return;
    m_status = text;
    emit statusTextChanged(text);
}

} // namespace kalvio
