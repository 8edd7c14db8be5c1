#pragma once

#include "model/Records.h"
#include "model/SlideSyn.h"
#include "projectfile/ProjectFileServices.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <set>

namespace kalvio {

class Project;
struct SyncRow;

// The steps both project readers share, on one freshly reset project.
class ProjectLoader {
public:
    // The slide list and the marker indexes are 16-bit: entries beyond them are skipped.
    static constexpr int kMaxRows = 32767;

    ProjectLoader(Project& project, ProjectFileServices& services);

    // Finds the installed template the stored path names and lets the picker show it.
    // `fromBinary` selects the older layout's search (the name anywhere from the 10th character).
    void selectTemplate(const QString& templateDir, bool fromBinary);

    // Enters one material entry (kind by MaterialKindOf of the file registry); returns false when
    // its file type is not recognised.
    bool addMaterial(const QString& topic, const QString& file);

    // Hands the remembered media to the player and converts the remembered deck. A deck that is
    // not there (missing, moved, unreadable) is not converted; the author is told once, naming it.
    void loadMediaAndDeck();

    // Finds the item a synchronization record belongs to: kind below 1 by topic, otherwise by
    // slide identifier; the first match in collection order. nullptr when none.
    clsSlideSyn* findRecordItem(qint16 kind, const QString& topic);
    // Changes an item's topic so that later records find it under the new one.
    void renameItem(clsSlideSyn* item, const QString& topic);

    // A record found its item: it will be written back as that item.
    void countMatched() { ++m_recordOrdinal; }
    // A record found no item. One of a slide is kept in the project (keptSyncRecords) as it was
    // read; others are dropped.
    void keepUnmatched(const clsSlideSyn& record);

    // Gives a matched item the next marker (1, 2, ...) at its time; false when no marker index is
    // left, and the record is then dropped.
    bool attachMarker(clsSlideSyn* item, const QString& toolTip);
    bool markerAvailable() const { return m_nextMarker <= kMaxRows; }
    void addSyncRow(const SyncRow& row);

    // Shows the publish records in the boxes of the publish tab, running what the options' clicks
    // run. A password the file did not hold comes from the password store.
    void applyWebPublish();
    void applyMediaPublish();
    void applyPresenterInfo(const udtPresenterInfo& info);

    // Sorts the synchronization view and ends the load: start page box, first slide-list row,
    // caption and project path.
    void finish(const QString& path);

private:
    void buildIndex();

    Project& m_project;
    ProjectFileServices& m_services;
    QString m_media;
    QString m_deck;
    qint32 m_nextMarker = 1;
    int m_recordOrdinal = 0;
    QVector<SyncRow> m_rows;
    bool m_indexed = false;
    QHash<QString, std::set<int>> m_byTopic; // topic -> 1-based positions
    QHash<qint16, int> m_byId;               // slide identifier -> first position
};

} // namespace kalvio
