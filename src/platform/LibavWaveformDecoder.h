#pragma once

#include "timeline/WaveformController.h"

namespace kalvio {

// The timeline's waveform decoder: the first sound stream of the media decoded in this process
// by libavformat and libavcodec, every other stream skipped unread where the container allows,
// the channels mixed to one at the stream's own rate and fed to the meter frame by frame. Nothing
// is resampled, stored or piped. Only local files are opened: a name that looks like an address,
// or a playlist inside the file that names one, is not followed. Fails with the reason when the
// media has no sound it can read; stops at once on cancel.
WaveformController::Decoder LibavWaveformDecoder();

} // namespace kalvio
