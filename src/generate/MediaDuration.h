#pragma once

#include "timeline/MediaPlayer.h"

#include <QtGlobal>

namespace kalvio {

// Where the data script learns the media's length. The player bridge answers from the player;
// the command line, which has no player, answers from a probe of the file.
class MediaDurationSource {
public:
    virtual ~MediaDurationSource() = default;
    // The media length in milliseconds; 0 when there is no media or it cannot be read.
    virtual qint32 GetMediaDuration() const = 0;
};

// The length the embedded player reports for its loaded media.
class PlayerMediaDuration : public MediaDurationSource {
public:
    explicit PlayerMediaDuration(const MediaPlayer& player) : m_player(player) {}
    qint32 GetMediaDuration() const override { return qMax(0, m_player.mediaDuration()); }

private:
    const MediaPlayer& m_player;
};

// A length known beforehand (tests, benchmarks, a length read elsewhere).
class FixedMediaDuration : public MediaDurationSource {
public:
    explicit FixedMediaDuration(qint32 ms) : m_ms(ms) {}
    qint32 GetMediaDuration() const override { return m_ms; }

private:
    qint32 m_ms;
};

} // namespace kalvio
