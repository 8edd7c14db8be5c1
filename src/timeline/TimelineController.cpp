#include "timeline/TimelineController.h"

#include "model/Project.h"
#include "model/TimeValues.h"
#include "timeline/MediaPlayer.h"
#include "timeline/SyncListController.h"
#include "undo/ProjectHistory.h"

#include <QFileInfo>
#include <QHash>
#include <QUrl>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <utility>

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
    connect(&m_followTimer, &QTimer::timeout, this, &TimelineController::FollowPlayer);
    // An opened project fills the synchronization list in one go, after its markers were made:
    // place them by this strip's zoom, scroll position and marker width, as every other marker.
    connect(&m_project.syncList, &QAbstractItemModel::modelReset, this, &TimelineController::PlaceMarkers);
    BuildRuler();
}

void TimelineController::setPictureWidths(double playheadWidth, int markerWidth)
{
    m_playheadWidth = playheadWidth > 0 ? playheadWidth : m_playheadWidth;
    m_markerWidth = qMax(2, markerWidth - markerWidth % 2);
    PlaceMarkers();
}

void TimelineController::centrePlayheadAt(double x)
{
    m_playheadMs = (x / m_geometry.secondWidth() + m_geometry.windowStartSeconds()) * 1000.0;
    m_playheadOnPlayer = false;
    emit playheadMoved();
}

qint32 TimelineController::markerTime(int k) const
{
    return m_geometry.XToTime(m_project.markers.at(k).left + m_markerWidth / 2);
}

void TimelineController::placeMarker(int k, qint32 ms)
{
    m_project.markers.setLeft(k, markerLeftFor(ms));
    itemReached(ms);
}

void TimelineController::itemReached(qint32 ms)
{
    if (ms <= m_lastItemMs)
        return;
    m_lastItemMs = ms;
    updateScrollRange();
}

void TimelineController::mediaLengthChanged()
{
    updateScrollRange();
    // The player loaded other media (or none): the waveform is that of the project's media.
    m_waveform.follow(m_project.strMediaFile);
    if (m_fitPending && m_player.mediaLength() > 0) {
        m_fitPending = false;
        zoomToFit();
    }
}

void TimelineController::updateScrollRange()
{
    const double extent = qMax(qMax(static_cast<double>(m_player.mediaLength()), static_cast<double>(m_lastItemMs)),
                               m_playheadMs);
    const int before = m_geometry.scrollMax;
    m_geometry.setExtent(extent);
    if (m_geometry.scrollMax != before)
        emit scrollRangeChanged(m_geometry.scrollMax);
    if (m_geometry.scroll > m_geometry.scrollMax) {
        m_geometry.scroll = m_geometry.scrollMax;
        RelabelRuler();
        placeAllMarkers();
        emit playheadMoved();
    }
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
    placeAllMarkers();
    updateScrollRange();
}

void TimelineController::placeAllMarkers()
{
    QVector<std::pair<int, qint32>> lefts;
    lefts.reserve(m_project.colSlideSyn.Count());
    qint32 last = 0;
    for (const auto& item : m_project.colSlideSyn) {
        if (item->blnSyn && item->intImageIndex > 0) {
            lefts.append({item->intImageIndex, markerLeftFor(item->lngSynTime)});
            last = qMax(last, item->lngSynTime);
        }
    }
    m_lastItemMs = last;
    m_project.markers.setLefts(lefts);
}

void TimelineController::setScroll(int v)
{
    v = m_geometry.clampScroll(v);
    if (v == m_geometry.scroll)
        return;
    m_geometry.scroll = v;
    RelabelRuler();
    placeAllMarkers();
    emit playheadMoved();
}

void TimelineController::afterZoom()
{
    // The playhead keeps its moment; while playing that is where the player is now.
    if (m_player.isPlaying())
        m_playheadMs = roundHalfEven(m_player.GetPlayerPosition());
    // The window now spans another length of time: so does the range left to scroll.
    updateScrollRange();
    RelabelRuler();
    placeAllMarkers();
    emit playheadMoved();
}

void TimelineController::setZoomState(bool canZoomIn, bool canZoomOut)
{
    if (canZoomIn == m_canZoomIn && canZoomOut == m_canZoomOut)
        return;
    m_canZoomIn = canZoomIn;
    m_canZoomOut = canZoomOut;
    emit zoomStateChanged();
}

void TimelineController::setZoomLevel(int level)
{
    level = std::clamp(level, 0, TimelineGeometry::levelCount() - 1);
    if (level != m_geometry.level()) {
        m_geometry.setLevel(level);
        afterZoom();
    }
    setZoomState(level > 0, level < TimelineGeometry::levelCount() - 1);
}

void TimelineController::ZoomTimelineIn()
{
    setZoomLevel(m_geometry.level() - 1);
}

void TimelineController::ZoomTimelineOut()
{
    setZoomLevel(m_geometry.level() + 1);
}

void TimelineController::zoomAt(double x, bool in)
{
    const int level = m_geometry.level() + (in ? -1 : 1);
    if (level < 0 || level >= TimelineGeometry::levelCount())
        return;
    // The moment under the pointer stays under it, as near as the scroll steps allow.
    const double seconds = m_geometry.XToTime(x) / 1000.0;
    m_geometry.setLevel(level);
    const double start = seconds - x / m_geometry.secondWidth();
    m_geometry.scroll = qMax(0, static_cast<int>(std::lround(start / m_geometry.scrollStepSeconds())));
    afterZoom();
    setZoomState(level > 0, level < TimelineGeometry::levelCount() - 1);
}

void TimelineController::zoomToFit()
{
    const double extent = qMax(static_cast<double>(m_player.mediaLength()), static_cast<double>(m_lastItemMs));
    if (extent <= 0)
        return;
    m_geometry.scroll = 0;
    setZoomLevel(TimelineGeometry::levelShowing(extent / 1000.0));
    // A level reached already leaves the start where it was: the whole media shows from 0.
    setScroll(0);
}

void TimelineController::fitWhenLengthKnown()
{
    m_fitPending = true;
}

void TimelineController::FollowPlayer()
{
    const double p = roundHalfEven(m_player.GetPlayerPosition());
    const double e = p / 1000.0;
    const double visible = m_geometry.visibleSeconds();
    const double step = m_geometry.scrollStepSeconds();
    // The page turns two seconds before the playhead reaches the right edge (less at the fine
    // levels, whose whole window may be ten seconds).
    const double margin = 2.0 / m_geometry.fineDivisor;
    m_playheadMs = p;
    m_playheadOnPlayer = true;
    // A player whose length is not known yet may play past the range so far.
    updateScrollRange();
    if (e - m_geometry.scroll * step > visible - margin)
        setScroll(m_geometry.clampScroll(roundHalfEven((e - visible / 2.0) / step)));
    if (e - m_geometry.scroll * step < -1)
        setScroll(m_geometry.clampScroll(std::floor(e / step)));
    emit playheadMoved();
}

void TimelineController::playerRested()
{
    if (!m_playheadOnPlayer || m_player.isPlaying() || m_drag == Drag::Playhead)
        return;
    // Only the moment changes: the view stays where the author may have scrolled it meanwhile.
    m_playheadMs = roundHalfEven(m_player.GetPlayerPosition());
    updateScrollRange();
    emit playheadMoved();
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
    // The whole drag, however many moves it takes, is one step.
    if (!m_dragStep) {
        m_dragStep = true;
        ProjectHistory::of(m_project).beginEdit(m_drag == Drag::AllMarkers ? moveAllMarkersStep() : moveMarkerStep());
    }
    if (m_drag == Drag::AllMarkers)
        buildGroupDrag();
    markerStatus();
}

void TimelineController::markerStatus()
{
    // The item's time where there is one: at the ends of the media a marker only stands near it.
    const clsSlideSyn* item = m_project.colSlideSyn.findByImageIndex(static_cast<qint16>(m_dragMarker));
    const qint32 t = item && item->blnSyn ? item->lngSynTime : markerTime(m_dragMarker);
    setStatus(FormatMs(t) + QLatin1Char('-') + m_project.markers.at(m_dragMarker).toolTip);
}

qint32 TimelineController::clampToMedia(qint32 ms) const
{
    const qint32 length = m_player.mediaLength();
    if (length > 0 && ms > length)
        return length;
    return ms < 0 ? 0 : ms;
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
    if (m_drag == Drag::OneMarker)
        m_syncList.SortSyncList();
    markerStatus();
    m_project.setModified(true);
}

void TimelineController::dragOneMarker(double x)
{
    const int k = m_dragMarker;
    qint32 left = static_cast<qint32>(roundHalfEven(x));
    qint32 t = m_geometry.XToTime(left + m_markerWidth / 2);
    // A marker stops at the start and at the end of the media, wherever the pointer goes.
    if (const qint32 kept = clampToMedia(t); kept != t) {
        t = kept;
        left = markerLeftFor(t);
    }
    m_project.markers.setLeft(k, left);
    itemReached(t);
    clsSlideSyn* item = m_project.colSlideSyn.findByImageIndex(static_cast<qint16>(k));
    if (!item)
        return;
    const int row = m_syncList.rowOfItem(*item);
    item->lngSynTime = t;
    if (row >= 0) {
        SyncRow r = m_project.syncList.row(row);
        r.time = FormatMs(item->lngSynTime);
        m_project.syncList.setRow(row, r);
    }
}

void TimelineController::buildGroupDrag()
{
    m_group = {};
    const SyncListModel& list = m_project.syncList;
    // Every item takes the first still unclaimed row showing its time, in list order.
    QHash<qint32, QVector<int>> rowsAt;
    rowsAt.reserve(list.count());
    for (int r = list.count() - 1; r >= 0; --r) {
        const TimeParseResult parsed = ParseTime(list.rows().at(r).time);
        if (parsed.ok())
            rowsAt[parsed.ms].append(r);
    }
    for (const auto& item : m_project.colSlideSyn) {
        if (!item->blnSyn || item->intImageIndex <= 0 || !m_project.markers.isLoaded(item->intImageIndex))
            continue;
        int row = -1;
        auto it = rowsAt.find(item->lngSynTime);
        if (it != rowsAt.end() && !it->isEmpty())
            row = it->takeLast();
        m_group.items.append(item.get());
        m_group.rows.append(row);
        m_group.texts.append(row >= 0 ? list.rows().at(row).time : QString());
    }
}

bool TimelineController::groupDragValid() const
{
    const auto& rows = m_project.syncList.rows();
    int synchronized = 0;
    for (const auto& item : m_project.colSlideSyn)
        synchronized += (item->blnSyn && item->intImageIndex > 0) ? 1 : 0;
    if (synchronized != m_group.items.size())
        return false;
    for (int i = 0; i < m_group.items.size(); ++i) {
        const int r = m_group.rows.at(i);
        if (r >= rows.size() || (r >= 0 && rows.at(r).time != m_group.texts.at(i)))
            return false;
    }
    return true;
}

void TimelineController::dragAllMarkers(double x)
{
    const qint32 d = static_cast<qint32>(roundHalfEven(x)) - m_project.markers.at(m_dragMarker).left;
    if (d == 0)
        return;
    if (m_group.items.isEmpty() || !groupDragValid())
        buildGroupDrag();
    const int n = m_group.items.size();
    QVector<qint32> lefts(n);
    QVector<qint32> times(n);
    const double half = m_markerWidth / 2;
    const qint32 length = m_player.mediaLength();
    for (int i = 0; i < n; ++i) {
        const clsSlideSyn* item = m_group.items.at(i);
        lefts[i] = m_project.markers.at(item->intImageIndex).left + d;
        times[i] = m_geometry.XToTime(lefts[i] + half);
        // The group stops as soon as any of its markers would come before 1 second, and, moving
        // right, as soon as one would go past the end of the media.
        if (roundHalfEven(times[i] / 1000.0) < 1)
            return;
        if (d > 0 && length > 0 && times[i] > length)
            return;
    }

    QVector<std::pair<int, qint32>> newLefts;
    QVector<std::pair<int, QString>> texts;
    newLefts.reserve(n);
    texts.reserve(n);
    for (int i = 0; i < n; ++i) {
        clsSlideSyn* item = m_group.items.at(i);
        newLefts.append({item->intImageIndex, lefts.at(i)});
        item->lngSynTime = times.at(i);
        if (m_group.rows.at(i) >= 0) {
            m_group.texts[i] = FormatMs(times.at(i));
            texts.append({m_group.rows.at(i), m_group.texts.at(i)});
        }
    }
    m_project.markers.setLefts(newLefts);
    if (d > 0 && n > 0)
        itemReached(*std::max_element(times.cbegin(), times.cend()));
    SyncListModel& list = m_project.syncList;
    list.setTimeTexts(texts);
    const QVector<int> moved = list.sortByTime();
    if (!moved.isEmpty()) {
        for (int& r : m_group.rows) {
            if (r >= 0)
                r = moved.at(r);
        }
    }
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
    // Markers dragged back from the end may leave less to scroll over.
    if (m_drag == Drag::OneMarker || m_drag == Drag::AllMarkers) {
        qint32 last = 0;
        for (const auto& item : m_project.colSlideSyn) {
            if (item->blnSyn && item->intImageIndex > 0)
                last = qMax(last, item->lngSynTime);
        }
        m_lastItemMs = last;
        updateScrollRange();
    }
    m_drag = Drag::None;
    m_group = {};
    setStatus(QString());
    if (std::exchange(m_dragStep, false))
        ProjectHistory::of(m_project).endEdit();
}

QString TimelineController::markerToolTip(int k) const
{
    const clsSlideSyn* item = m_project.colSlideSyn.findByImageIndex(static_cast<qint16>(k));
    if (!item || !m_project.markers.isLoaded(k))
        return QString();
    const QString title = item->strSynTopic.isEmpty() ? m_project.markers.at(k).toolTip : item->strSynTopic;
    QString text = QStringLiteral("<b>%1</b><br>%2").arg(title.toHtmlEscaped(), FormatMs(item->lngSynTime).toHtmlEscaped());
    const QString file = item->strSynFile;
    static const QStringList pictures = {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"),
                                         QStringLiteral("gif"), QStringLiteral("bmp")};
    const QFileInfo info(file);
    if ((item->isSlide() || item->intPPTNum == KindImage) && pictures.contains(info.suffix().toLower()) && info.isFile()) {
        text += QStringLiteral("<br><img src=\"%1\" width=\"%2\">")
                    .arg(QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded).toHtmlEscaped())
                    .arg(kToolTipPictureWidth);
    }
    return text;
}

void TimelineController::setStatus(const QString& text)
{
    if (m_status == text)
        return;
    m_status = text;
    emit statusTextChanged(text);
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_TimelineController.cpp"
