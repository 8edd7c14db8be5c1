#pragma once

#include <QString>

namespace kalvio::testing {

// Makes a media file with ffmpeg: a test picture and a tone of the given length. The container
// follows the suffix of path: .mp4 (H.264 + AAC), .wmv/.asf/.wma (WMV8 + WMA2), .rm/.rmvb/.ra
// (RealVideo 2 + AC-3, AC-3 alone), .mov, .mpg/.mpeg/.mpa, .avi, .webm, .mkv, .ogg, .m4a, .mp3,
// .wav. Returns false when ffmpeg is missing or fails.
bool MakeTestMedia(const QString& path, int seconds = 10);

} // namespace kalvio::testing
