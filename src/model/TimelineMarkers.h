#pragma once

#include <QObject>
#include <QString>
#include <utility>
#include <QVector>

namespace kalvio {

struct TimelineMarker {
    bool loaded = false;
    bool visible = false;
    qint32 left = 0; // in timeline scale units
    QString toolTip;
    bool operator==(const TimelineMarker&) const = default;
};

// The marker array of the timeline. Index 0 is the hidden template every marker is made from; it
// is never removed. A synchronized item refers to its marker by index (intImageIndex).
class TimelineMarkers : public QObject {
    Q_OBJECT
public:
    explicit TimelineMarkers(QObject* parent = nullptr);

    int size() const { return static_cast<int>(m_markers.size()); }
    TimelineMarker at(int index) const { return m_markers.value(index); }
    bool isLoaded(int index) const { return index >= 0 && index < size() && m_markers[index].loaded; }

    // Loads the marker of the given index (made from the template, hidden); indexes below it
    // that were never loaded stay unloaded.
    void load(int index);
    void setVisible(int index, bool visible);
    void setLeft(int index, qint32 left);
    void setToolTip(int index, const QString& text);
    // Moves many markers with one change notice (dragging or re-placing thousands of them).
    void setLefts(const QVector<std::pair<int, qint32>>& lefts);
    // Unloads every marker except the template.
    void unloadAll();
    int loadedCount() const;

signals:
    void markersChanged();

private:
    QVector<TimelineMarker> m_markers;
};

} // namespace kalvio
