#pragma once

#include "resources/DeckValue.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVector>

namespace kalvio {

class Project;

// The titling rules of a deck conversion: what each slide is called in the slide list, which file
// shows it and which advance time it carries. They work on the deck value alone, so they run the
// same whichever backend read the deck.

// Replaces every CR LF, then every CR, LF and character 11 (a line break inside a paragraph) by
// one blank.
QString CleanTitleText(const QString& text);

// Title of a slide without a title placeholder: the text of its highest shape that has text (the
// first of equally high shapes wins; the running minimum starts at 10000 and is kept as a whole
// number, and each top is rounded alike before it is compared), or "TITLE" when no shape has text.
QString findshapes(const DeckSlide& slide);

// The slide's title: its title placeholder's text (or alternative text when the placeholder has no
// text frame), "slide" + position when that is blank; findshapes when there is no placeholder.
QString SlideTitle(const DeckSlide& slide, int position);

// The advance time a slide item keeps: the seconds when above 0 and below 1000, else 0.
float SlideAdvanceTime(double seconds);

// True for the page format "htm" (any letter case); every other format is a picture format.
bool IsPageFormat(const QString& format);

// Name of a slide page: "slide" + the last four characters of "0000" followed by the slide's
// name from its sixth character on, + ".htm" ("Slide12" gives slide0012.htm).
QString SlidePageName(const QString& slideName);

// Names of the files that show the slides, inside the export folder, in slide order: the page
// name for "htm", else "slide" + position + "." + format. A page name an earlier slide already has
// gets "_" + the slide's position before ".htm", so that no slide shows another one's page.
QStringList SlideFileNames(const Deck& deck, const QString& format);

// Name part of an export folder: "/" when the data folder does not end with one, then the local
// time as "MMDDHHmmSS", then "G".
QString ConvertStamp(const QString& dataDir, const QDateTime& when);

// What a conversion makes of one slide before the slide list gives it a row.
struct SlideEntry {
    QString strSynTopic;
    QString strSynFile;
    qint16 intPPTNum = 0;
    qint16 intPPTIndex = 0;
    float sngAdvTime = 0;
    QString name; // the slide's Name
};

struct TitlePass {
    QVector<SlideEntry> slides;
    // 1-based position of the slide that ended the pass early (its identifier does not fit a
    // slide item); 0 when every slide was taken.
    int stoppedAt = 0;
    qint64 stoppedId = 0;
};

// Titles, files and advance times of the slides in presentation order. `exportFolder` is the
// data folder followed by the stamp (and the page folder suffix for "htm"). A slide identifier
// outside 1..32767 ends the pass at that slide: the slides before it are kept.
TitlePass GetTitles(const Deck& deck, const QString& exportFolder, const QString& format);

// Appends one slide item and one slide-list row per entry (not synchronized, level 1). Returns the
// number of items added.
int AddSlideItems(Project& project, const QVector<SlideEntry>& slides);

} // namespace kalvio
