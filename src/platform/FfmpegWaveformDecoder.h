#pragma once

#include "platform/FfmpegTranscoder.h"
#include "timeline/WaveformController.h"

namespace kalvio {

// The timeline's waveform decoder: ffmpeg writes the first audio stream of the media as mono
// 16-bit samples at the waveform's rate, and nothing else (no video is decoded). Fails with the
// reason when ffmpeg is missing or the media has no audio it can read; stops ffmpeg on cancel.
WaveformController::Decoder FfmpegWaveformDecoder(MediaTools tools = {});

} // namespace kalvio
