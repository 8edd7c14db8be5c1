#pragma once

#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace kalvio {

// What `kalvio make` is asked to do.
struct MakeOptions {
    QString projectPath;
    QString media;      // "" for none
    QString deck;       // "" for none
    QStringList add;    // files and web addresses added unsynchronized, in order
    struct Item {
        double seconds = 0.0;
        QString fileOrUrl;
        bool operator==(const Item&) const = default;
    };
    QVector<Item> items; // files and web addresses synchronized at their seconds, in order
    // --times: automatic timing from the deck's advance times, the given seconds in slide order,
    // or each slide at its first appearance in the media's picture.
    enum class Timing { Auto, Given, Video };
    bool timesGiven = false;
    Timing timing = Timing::Auto;
    double firstSeconds = 0.0;   // auto: start of the first slide
    double defaultSeconds = 10.0; // auto: duration of a slide without an advance time
    QVector<double> times;       // given: seconds of each slide
    QString templateName;        // "" keeps the project's template (a new project gets the default)
    std::optional<QString> title;
    std::optional<QString> presenter;
    std::optional<QString> intro;
    std::optional<QString> logo;
    std::optional<QString> captions; // a WebVTT or SubRip file; "" removes the project's
};

struct MakeArguments {
    MakeOptions options;
    QString error; // "" when the arguments were understood
};

// Reads the arguments after "make". Every option is a row of one table (its name, how many values
// it takes, whether it may repeat, and what it sets), so an option is added as one row.
MakeArguments ParseMakeArguments(const QStringList& arguments);

// The usage lines of `kalvio make`.
QString MakeUsageText();

} // namespace kalvio
