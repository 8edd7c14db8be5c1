#pragma once

#include <QString>

namespace kalvio {

// The embedded media player as the rest of the program sees it. Positions are milliseconds,
// whatever units the player of the project's kind works in.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // Hands the player a file: a media file to play, or a picture to show while there is none.
    // A file the player cannot open is reported by the player itself; nothing is returned.
    virtual void SetMPFile(const QString& path) = 0;

    // Current position in ms (fractions possible); 0 when no position can be read.
    virtual double GetPlayerPosition() const { return 0.0; }
    // Seeks to ms; does nothing when there is no player or media.
    virtual void SetPlayerPosition(qint32 ms) { Q_UNUSED(ms); }
    virtual void StopPlayer() {}
    // Length of the loaded media in ms for the data script; 0 when unknown.
    virtual qint32 mediaDuration() const { return 0; }
    // Length of the loaded media in ms as the player knows it now, whatever the player kind; 0 when
    // no media is loaded or its length is not known yet.
    virtual qint32 mediaLength() const { return 0; }
    // The last state the player reported: "Playing", "Paused", "Stopped", or "" before any.
    virtual QString strPlayState() const { return {}; }
    bool isPlaying() const { return strPlayState() == QLatin1String("Playing"); }
};

} // namespace kalvio
