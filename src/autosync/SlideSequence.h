#pragma once

#include <vector>

namespace kalvio {

// The costs of the most likely order of slides over time, in units of the matching scores.
struct SequenceCosts {
    double evidence = 14.0;  // weight of one sample's score (a perfect match costs 0, none 14)
    double noneLevel = 0.35; // score below which "no slide in sight" is the better explanation
    double next = 2.0;       // moving on to the next slide
    double skipEach = 3.0;   // each slide skipped when moving forward
    double back = 8.0;       // going back to an earlier slide
    double enter = 1.0;      // the first slide appearing (plus skipEach per slide before it)
    double leave = 6.0;      // no slide in sight after one was
};

// Per sample, the slide shown (0-based) or -1 for none: the path of lowest cost through the
// samples, where staying is free, moving forward is likely, skipping and going back cost more.
// scores[t][s] is the similarity of sample t with slide s.
std::vector<int> mostLikelySlides(const std::vector<std::vector<float>>& scores, const SequenceCosts& costs = {});

struct SlideAppearance {
    int sample = -1;         // first sample showing the slide; -1 when it never appears
    double confidence = 0.0; // 0..1
};

// The first appearance of each of `slideCount` slides along the path, with a confidence from how
// clearly the slide stood out from the others while it was first shown. A slide on the path for
// fewer than `minimumSamples` samples in all is taken as a glimpse during a change and not placed.
std::vector<SlideAppearance> firstAppearances(const std::vector<int>& path,
                                              const std::vector<std::vector<float>>& scores, int slideCount,
                                              int minimumSamples = 1);

} // namespace kalvio
