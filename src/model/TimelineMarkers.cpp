/*
 * Keeps the timeline's markers in one vector. The constructor makes slot 0 loaded and hidden; it
 * is the template. load copies the template's left position into a new slot, the setters change
 * only loaded slots, and each call that changes something emits markersChanged once.
 */
#include "model/TimelineMarkers.h"

namespace kalvio {

TimelineMarkers::TimelineMarkers(QObject* parent)
    : QObject(parent)
{
    m_markers.append({true, false, 0, QString()});
}

void TimelineMarkers::load(int index)
{
    if (index <= 0)
        return;
    if (index >= size())
        m_markers.resize(index + 1);
    m_markers[index] = {true, false, m_markers[0].left, QString()};
    emit markersChanged();
}

void TimelineMarkers::setVisible(int index, bool visible)
{
    // The template stays hidden.
    if (!isLoaded(index) || index == 0)
        return;
    m_markers[index].visible = visible;
    emit markersChanged();
}

void TimelineMarkers::setLeft(int index, qint32 left)
{
    if (!isLoaded(index))
        return;
    m_markers[index].left = left;
    emit markersChanged();
}

void TimelineMarkers::setToolTip(int index, const QString& text)
{
    if (!isLoaded(index))
        return;
    m_markers[index].toolTip = text;
    emit markersChanged();
}

void TimelineMarkers::setLefts(const QVector<std::pair<int, qint32>>& lefts)
{
    bool changed = false;
    for (const auto& [index, left] : lefts) {
        if (!isLoaded(index))
            continue;
        m_markers[index].left = left;
        changed = true;
    }
    if (changed)
        emit markersChanged();
}

void TimelineMarkers::unloadAll()
{
    m_markers.resize(1);
    emit markersChanged();
}

int TimelineMarkers::loadedCount() const
{
    int n = 0;
    // Starts at 1 so the template is not counted.
    for (int i = 1; i < size(); ++i)
        n += m_markers[i].loaded ? 1 : 0;
    return n;
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_TimelineMarkers.cpp"
