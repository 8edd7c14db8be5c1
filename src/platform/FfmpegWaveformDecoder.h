#pragma once

#include "platform/FfmpegTranscoder.h"
#include "timeline/WaveformController.h"

#include <QByteArray>
#include <optional>

namespace kalvio {

// The timeline's waveform decoder: ffmpeg decodes the first sound stream of the media, mixed down
// to one channel at its own rate (resampling would cost more than the decoding), and writes it as
// WAV to a pipe; the samples go to the meter as they come and are never stored. Fails with the
// reason when ffmpeg is missing or the media has no sound it can read; stops ffmpeg on cancel.
WaveformController::Decoder FfmpegWaveformDecoder(MediaTools tools = {});

// Where the samples begin in the start of a WAV stream written to a pipe (whose sizes are not
// filled in), and their rate: mono 16-bit PCM only. Nothing while more bytes are needed; a rate of
// 0 for a stream that is not such a WAV.
struct WavStart {
    int sampleRate = 0;
    qsizetype dataOffset = 0;
};
std::optional<WavStart> ParseWavStart(const QByteArray& head);

} // namespace kalvio
