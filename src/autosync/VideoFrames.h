#pragma once

#include <QString>
#include <functional>
#include <opencv2/core.hpp>

namespace kalvio {

// What the talk's media holds, as ffprobe reads it.
struct VideoProbe {
    bool readable = false;   // ffprobe could read the file
    bool hasPicture = false; // a video stream that is not just a cover picture
    int width = 0;
    int height = 0;
    double seconds = 0.0;    // length of the media; 0 when unknown
    QString error;           // why the file cannot be used; "" when it can
};

VideoProbe probeVideo(const QString& path);

// Samples of the picture, a few per second, decoded by an ffmpeg process that pipes small grey
// frames on its standard output: nothing is written to disk and the decoder runs on its own
// cores beside the matching.
struct FrameSampling {
    double perSecond = 8.0;
    int width = 480; // the height follows the picture's shape
};

// Called with the time of each sample and its grey picture (valid only during the call);
// returns false to stop early (cancelled).
using FrameSink = std::function<bool(double seconds, const cv::Mat& grey)>;

struct SamplingResult {
    int frames = 0;
    bool stopped = false; // the sink asked to stop
    QString error;        // "" on success
};

SamplingResult sampleFrames(const QString& path, const VideoProbe& probe, const FrameSampling& sampling,
                            const FrameSink& sink);

// The size of the sampled frames for a picture of the probe's size: even numbers, shape kept.
cv::Size sampledSize(const VideoProbe& probe, const FrameSampling& sampling);

} // namespace kalvio
