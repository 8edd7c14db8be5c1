#include "autosync/SlideFinder.h"

#include "autosync/SlideMatcher.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <deque>
#include <numeric>

namespace kalvio {

namespace {

// Chooses where the slides sit from the frames sampled so far. The candidates: the best-supported
// feature outline among some of the frames, the outline of a bright screen in a few of them, and
// the whole frame; the one under which the frames resemble the slides best is kept.
SlidePlacement choosePlacement(SlideMatcher& matcher, const std::vector<cv::Mat>& frames, bool* wholeFrame)
{
    const size_t stride = std::max<size_t>(1, frames.size() / 24);
    std::vector<SlidePlacement> candidates = {matcher.wholeFrame(frames.front().size())};
    SlidePlacement features;
    for (size_t i = 0; i < frames.size(); i += stride) {
        const SlidePlacement p = matcher.locate(frames[i]);
        if (p.inliers > features.inliers)
            features = p;
    }
    if (features.inliers >= 12)
        candidates.push_back(features);
    for (size_t i = frames.size() / 8; i < frames.size(); i += std::max<size_t>(1, frames.size() / 4)) {
        const SlidePlacement screen = matcher.screenOutline(frames[i]);
        if (screen.found())
            candidates.push_back(screen);
    }
    auto meanBest = [&](const SlidePlacement& p) {
        matcher.setPlacement(p);
        double sum = 0.0;
        int n = 0;
        for (size_t i = 0; i < frames.size(); i += stride, ++n) {
            const std::vector<float> s = matcher.score(frames[i]);
            sum += *std::max_element(s.begin(), s.end());
        }
        return n ? sum / n : 0.0;
    };
    size_t best = 0;
    double bestScore = -2.0;
    for (size_t c = 0; c < candidates.size(); ++c) {
        const double score = meanBest(candidates[c]);
        if (score > bestScore) {
            bestScore = score;
            best = c;
        }
    }
    *wholeFrame = best == 0;
    return candidates[best];
}

} // namespace

cv::Mat readSlidePicture(const QString& path)
{
    QImage image(path);
    if (image.isNull())
        return {};
    image = image.convertToFormat(QImage::Format_Grayscale8);
    const cv::Mat view(image.height(), image.width(), CV_8UC1, const_cast<uchar*>(image.constBits()),
                       size_t(image.bytesPerLine()));
    return view.clone();
}

FinderResult findSlides(const QString& media, const std::vector<cv::Mat>& slidePictures, const FinderSettings& settings,
                        const FinderProgress& progress)
{
    FinderResult result;
    result.slides.resize(slidePictures.size());
    // Slides without a picture take part as a blank that matches nothing.
    std::vector<size_t> readable;
    std::vector<cv::Mat> pictures;
    for (size_t i = 0; i < slidePictures.size(); ++i) {
        if (!slidePictures[i].empty()) {
            readable.push_back(i);
            pictures.push_back(slidePictures[i]);
        }
    }
    if (pictures.empty()) {
        result.error = QStringLiteral("The deck has no slide pictures to look for.");
        return result;
    }
    const VideoProbe probe = probeVideo(media);
    if (!probe.error.isEmpty()) {
        result.error = probe.error;
        return result;
    }

    SlideMatcher matcher(pictures);
    std::vector<std::vector<float>> scores;
    // The slides' place is chosen from the last `locateFrames` samples. When no slide is in sight
    // under it (a talk that opens with the speaker only), the samples are scored with it for the
    // time being and the place is looked for again in each later stretch of as many samples, until
    // slides are seen; then that stretch is scored again under the new place.
    std::deque<cv::Mat> recent;
    bool placed = false;
    bool settled = false;
    size_t sinceLook = 0;
    SlidePlacement current;
    bool currentWhole = false;
    const size_t locateFrames = size_t(std::max(1.0, settings.locateSeconds * settings.sampling.perSecond));
    auto look = [&] {
        const std::vector<cv::Mat> frames(recent.begin(), recent.end());
        bool whole = false;
        const SlidePlacement p = choosePlacement(matcher, frames, &whole);
        matcher.setPlacement(p);
        settled = matcher.learnFrames(frames) >= SlideMatcher::kLearntFrames;
        if (placed && !settled) {
            matcher.setPlacement(current); // nothing better: keep scoring as before
            return;
        }
        current = p;
        currentWhole = whole;
        // Score the stretch (again), replacing what the former place gave its samples.
        scores.resize(scores.size() - (placed ? frames.size() : 0));
        for (const cv::Mat& f : frames)
            scores.push_back(matcher.score(f));
        placed = true;
        sinceLook = 0;
        if (settled)
            recent.clear();
    };
    const SamplingResult sampled = sampleFrames(media, probe, settings.sampling, [&](double at, const cv::Mat& frame) {
        if (settled) {
            scores.push_back(matcher.score(frame));
        } else {
            recent.push_back(frame.clone());
            if (recent.size() > locateFrames)
                recent.pop_front();
            if (placed)
                scores.push_back(matcher.score(frame));
            if (++sinceLook >= locateFrames) {
                sinceLook = 0;
                look();
            }
        }
        if (progress && probe.seconds > 0.0)
            return progress(std::min(0.99, at / probe.seconds));
        return !progress || progress(0.0);
    });
    if (sampled.stopped) {
        result.cancelled = true;
        return result;
    }
    if (!sampled.error.isEmpty()) {
        result.error = sampled.error;
        return result;
    }
    if (!settled && sinceLook > 0)
        look(); // the samples since the last look, or a talk shorter than one stretch
    result.wholeFrame = currentWhole;
    result.samples = int(scores.size());

    const std::vector<int> path = mostLikelySlides(scores, settings.costs);
    const std::vector<SlideAppearance> seen = firstAppearances(
        path, scores, int(pictures.size()), int(std::ceil(settings.minimumShownSeconds * settings.sampling.perSecond)));
    const double step = 1.0 / settings.sampling.perSecond;
    int placedSlides = 0;
    for (size_t k = 0; k < seen.size(); ++k) {
        if (seen[k].sample < 0)
            continue;
        // The change happened between the sample before and this one.
        const double at = seen[k].sample == 0 ? 0.0 : (seen[k].sample - 0.5) * step;
        result.slides[readable[k]] = {at, seen[k].confidence};
        ++placedSlides;
    }
    if (placedSlides == 0)
        result.error = QStringLiteral("No slide of the deck could be recognised in the video; no slide was placed.");
    if (progress)
        progress(1.0);
    return result;
}

} // namespace kalvio
