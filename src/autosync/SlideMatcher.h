#pragma once

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <vector>

namespace kalvio {

// Where the slides sit in the frame: the homography from a slide picture at the matcher's
// template size to the sampled frame.
struct SlidePlacement {
    cv::Mat homography; // 3x3, CV_64F; empty when none
    int inliers = 0;    // feature matches that agree with it; 0 for the whole-frame placement
    bool found() const { return !homography.empty(); }
};

// Compares sampled frames with the deck's slide pictures. The slide may fill the frame, sit in
// part of it beside a camera picture, or be filmed at an angle; the frame is brought back to the
// slide's own shape before it is compared, so every slide is measured on the same pixels.
//
// The measure is a correlation of band-passed grey pictures: the fine band drops noise and the
// blur a camera adds, the coarse band drops light and colour shifts. Decks whose slides share a
// background and a menu correlate highly everywhere, so part of the score is the correlation after
// taking away what the deck's slides have in common (their mean): what is left is what tells one
// slide from the other, such as its text. The whole picture keeps the larger share, so that a
// half-built slide, whose visible part may equal an earlier slide's, is still judged by its look.
class SlideMatcher {
public:
    explicit SlideMatcher(const std::vector<cv::Mat>& slidePictures); // grey or colour, any size

    int slideCount() const { return int(m_unit.size()); }
    cv::Size templateSize() const { return m_templateSize; }

    // Finds the slides in the frame by matching features of every slide; the best-supported
    // homography whose outline is a plausible picture of a slide, or none.
    SlidePlacement locate(const cv::Mat& frame) const;
    // The outline of the largest bright quadrangle of the frame: a projected slide filmed at an
    // angle, too blurred for features. None when there is no such quadrangle.
    SlidePlacement screenOutline(const cv::Mat& frame) const;
    // The slide fills the frame, centred with its shape kept (a screen recording).
    SlidePlacement wholeFrame(cv::Size frameSize) const;

    // Forgets what was learnt from frames.
    void setPlacement(const SlidePlacement& placement);
    // Learns, from frames sampled with the current placement, what the picture adds to every slide
    // it shows: a camera's blur of the parts the slides share, the edges of the screen, uneven
    // light. The part of a frame that tells one slide from another is then what is left after
    // taking away what the deck shares as the frames show it, not as the slide pictures show it;
    // otherwise what the camera adds outweighs a difference as small as a digit. Frames that
    // resemble no slide are left out; with too few frames nothing is learnt. Returns how many
    // frames resemble a slide.
    int learnFrames(const std::vector<cv::Mat>& frames);
    // The fewest frames resembling a slide that tell what the picture adds: fewer say the slides
    // were not in sight (or not where the placement puts them).
    static constexpr int kLearntFrames = 8;
    // One similarity per slide, -1..1, with the current placement.
    std::vector<float> score(const cv::Mat& frame) const;
    // The frame brought back to the slide's shape at the comparison size (for tests and review).
    cv::Mat rectified(const cv::Mat& frame) const;

private:
    cv::Mat prepare(const cv::Mat& picture) const;

    cv::Size m_templateSize;
    cv::Size m_compareSize;
    std::vector<cv::Mat> m_unit;     // each slide band-passed, zero mean, unit length
    std::vector<cv::Mat> m_residual; // each slide less the deck's mean, unit length; empty when alike
    cv::Mat m_mean;
    cv::Mat m_shared; // what the slides share as the frames show it (m_mean until frames are learnt)
    std::vector<std::vector<cv::KeyPoint>> m_keys;
    std::vector<cv::Mat> m_descriptors;
    cv::Ptr<cv::ORB> m_frameOrb;
    cv::Mat m_toFrame; // compare size -> frame
};

} // namespace kalvio
