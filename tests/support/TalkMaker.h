#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

namespace kalvio::testing {

// How the slides appear in a generated talk.
enum class TalkLayout {
    FullFrame,    // a screen recording: the slide fills the frame (pillar-boxed to its shape)
    BesideCamera, // lecture capture: the slide in part of the frame beside a moving picture
    FilmedScreen, // a camera filming the projection: perspective, blur, noise, light and colour shift
};

// One slide shown from `seconds` until the next shot. With builds > 1 it is revealed in that many
// parts, from the top, one part every `buildStep` seconds.
struct TalkShot {
    int slide = 0;
    double seconds = 0.0;
    int builds = 1;
    double buildStep = 1.5;
};

struct TalkScript {
    QVector<QImage> slides;
    QVector<TalkShot> shots; // in time order; before the first one only the room is seen
    double length = 10.0;
    TalkLayout layout = TalkLayout::FullFrame;
    QSize size{480, 270};
    int framesPerSecond = 10;
    bool withSound = false; // a tone beside the picture, as real talks have
};

// Draws the talk frame by frame and encodes it with ffmpeg (H.264 in MP4): deterministic, small,
// and with the slide changes at exactly the shots' times. False with the reason in *error.
bool MakeTalk(const TalkScript& script, const QString& path, QString* error);

// The first time each slide is shown (-1 for a slide never shown): the truth a synchronization
// of the talk is measured against.
QVector<double> FirstAppearances(const TalkScript& script);

} // namespace kalvio::testing
