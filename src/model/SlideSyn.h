#pragma once

#include <QString>

namespace kalvio {

// Kind codes held in intPPTNum. A value of 1 or more is the slide identifier of a deck slide.
enum KindCode : qint16 {
    KindImage = -1,
    KindHtml = -2,
    KindMedia = -3,
    KindDeck = -4,
    KindFlash = -5,
    KindUrl = -6,
};

// One item of the project: a material entry, a slide-list entry and a synchronization entry at
// once. Plain values with no logic; the parts that edit the lists keep them consistent.
class clsSlideSyn {
public:
    qint32 lngSynTime = -1;   // ms on the media timeline; -1 when not synchronized
    QString strSynTopic;
    QString strSynFile;
    qint16 intImageIndex = 0; // index of the timeline marker; 0 until it gets one
    qint16 intPPTNum = 0;     // kind code (above) or slide identifier
    qint16 intListNum = -2;   // 0-based slide-list row; negative when not listed
    bool blnSyn = false;      // owns a timeline marker in use
    QString strTKey;          // resource tree key "Tvw<n>"; empty for slides
    float sngAdvTime = 0.0f;  // slides: automatic advance time in seconds
    qint16 nLevel = 1;        // outline level 1..3
    qint16 nChild = 0;        // 1 when a level-2 item is followed by a level-3 item
    qint16 intPPTIndex = 0;   // slides: 1-based position in the deck

    bool isSynchronized() const { return lngSynTime >= 0; }
    bool isSlide() const { return intPPTNum >= 1; }
    bool isMaterialEntry() const { return intPPTNum < 0; }

    bool operator==(const clsSlideSyn&) const = default;
};

// A synchronization record of a project file that found no item when the file was read (a slide
// of a deck that is missing, moved or could not be converted). The project keeps it as it was read
// and writes it back when it is saved, so the author's work survives a deck that is away.
struct KeptSyncRecord {
    clsSlideSyn record; // topic, file, kind, time, level, child and advance time as read
    int ordinal = 0;    // records written back before it when the file was read

    bool operator==(const KeptSyncRecord&) const = default;
};

} // namespace kalvio
