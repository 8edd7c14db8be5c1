#pragma once

#include <QString>

namespace kalvio {

// The embedded media player as the rest of the program sees it.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // Hands the player a file: a media file to play, or a picture to show while there is none.
    // A file the player cannot open is reported by the player itself; nothing is returned.
    virtual void SetMPFile(const QString& path) = 0;
};

} // namespace kalvio
