#pragma once

#include "autosync/SlideSequence.h"
#include "autosync/VideoFrames.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <opencv2/core.hpp>
#include <vector>

namespace kalvio {

// Told the fraction done (0..1); returns false to cancel.
using FinderProgress = std::function<bool(double fraction)>;

struct FoundSlide {
    double seconds = -1.0;   // first appearance; -1 when the slide was not seen
    double confidence = 0.0; // 0..1
};

struct FinderResult {
    bool cancelled = false;
    QString error;              // "" on success
    std::vector<FoundSlide> slides; // one per slide picture, in deck order
    int samples = 0;
    bool wholeFrame = false;    // the slides were taken to fill the frame (no outline was found)
    bool ok() const { return !cancelled && error.isEmpty(); }
};

struct FinderSettings {
    FrameSampling sampling;
    SequenceCosts costs;
    // The stretch of samples the slides' outline is chosen from; while no slide is in sight under
    // it, it is looked for again in each later stretch.
    double locateSeconds = 30.0;
    double minimumShownSeconds = 0.75; // a slide seen for less in all is a glimpse, not placed
};

// The first appearance of each slide in the talk's video: the frames are sampled, the slides'
// outline in the frame found and what the picture adds to the slides learnt (from the first
// stretch of samples in which slides are in sight), every sample compared with every slide, the
// most likely order of slides over time chosen, and each change placed in the middle between the
// last sample before it and the first after it. A slide that cannot be read (empty picture) is
// never placed.
FinderResult findSlides(const QString& media, const std::vector<cv::Mat>& slidePictures,
                        const FinderSettings& settings = {}, const FinderProgress& progress = {});

// A slide picture file as grey pixels; empty when it cannot be read as a picture.
cv::Mat readSlidePicture(const QString& path);

} // namespace kalvio
