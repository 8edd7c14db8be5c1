/*
 * Compares sampled video frames with a deck's slide pictures by first finding where the slides sit
 * in the frame, then warping each frame back to the slide's shape and correlating band-passed grey
 * pictures. The constructor shrinks every slide to a template size for ORB features, which locate
 * matches against, and to a smaller compare size for the correlation vectors. For two or more
 * slides it also keeps the deck's mean and each slide's unit-length difference from it. A
 * placement from locate, screenOutline or wholeFrame goes to setPlacement, which builds the warp
 * that rectified, learnFrames and score all use, so it comes first. learnFrames then moves
 * m_shared from the pictures' mean to the mean the frames show.
 */
#include "autosync/SlideMatcher.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace kalvio {

namespace {

// Heights follow the first slide's shape: for a 1920x1080 slide the shape is 0.5625, giving a
// 320x180 template and a 256x144 comparison picture.
constexpr int kTemplateWidth = 320;
constexpr int kCompareWidth = 256;
// Sigmas of the two blurs; their difference keeps only detail coarser than the fine blur and finer
// than the coarse one.
constexpr double kFineBlur = 1.2;
constexpr double kCoarseBlur = 10.0;
// The share of a score that compares what tells the slides apart; the rest compares the whole
// picture.
constexpr double kResidualShare = 0.4;
// A frame whose whole picture correlates less with every slide shows none (the room, an empty
// screen) and teaches nothing about what the picture adds to the slides.
constexpr double kShownLevel = 0.3;

// A one-channel picture is returned as it is; four channels are read as BGRA and any other count
// as BGR.
cv::Mat grey(const cv::Mat& picture)
{
    if (picture.channels() == 1)
        return picture;
    cv::Mat g;
    cv::cvtColor(picture, g, picture.channels() == 4 ? cv::COLOR_BGRA2GRAY : cv::COLOR_BGR2GRAY);
    return g;
}

// Scaling to unit length makes the dot product of two prepared pictures their correlation; a flat
// picture (norm near zero) becomes all zeros, so it correlates 0 with everything instead of being
// divided by almost nothing.
cv::Mat unitLength(cv::Mat m)
{
    const double n = cv::norm(m);
    if (n > 1e-6)
        m /= n;
    else
        m.setTo(0);
    return m;
}

cv::Mat scaling(double sx, double sy)
{
    return (cv::Mat_<double>(3, 3) << sx, 0, 0, 0, sy, 0, 0, 0, 1);
}

// The outline of a slide in the frame must be a convex quadrangle of a sensible size.
bool plausible(const cv::Mat& h, cv::Size templateSize, cv::Size frameSize)
{
    // The slide's corners at template size are carried through h. The outline must be convex,
    // cover 2% to 130% of the frame, and have every side at least 16 pixels long. For a 640x360
    // frame (230400 pixels) that means an area between 4608 and 299520.
    const std::vector<cv::Point2f> corners = {{0.f, 0.f},
                                              {float(templateSize.width), 0.f},
                                              {float(templateSize.width), float(templateSize.height)},
                                              {0.f, float(templateSize.height)}};
    std::vector<cv::Point2f> outline;
    cv::perspectiveTransform(corners, outline, h);
    if (!cv::isContourConvex(outline))
        return false;
    const double area = cv::contourArea(outline);
    const double frameArea = double(frameSize.area());
    if (area < 0.02 * frameArea || area > 1.3 * frameArea)
        return false;
    for (int i = 0; i < 4; ++i) {
        const cv::Point2f d = outline[(i + 1) % 4] - outline[i];
        if (std::hypot(d.x, d.y) < 16.0)
            return false;
    }
    return true;
}

} // namespace

// The shape of every template comes from the first slide alone, or 0.75 when there is no slide or
// the first cannot be read.
SlideMatcher::SlideMatcher(const std::vector<cv::Mat>& slidePictures)
{
    const cv::Mat first = slidePictures.empty() ? cv::Mat() : slidePictures.front();
    const double shape = first.empty() ? 0.75 : double(first.rows) / first.cols;
    m_templateSize = {kTemplateWidth, std::max(16, int(std::lround(kTemplateWidth * shape)))};
    m_compareSize = {kCompareWidth, std::max(12, int(std::lround(kCompareWidth * shape)))};
    // Frames get more features (2000) than slide templates (800), since a frame holds the room or
    // camera picture besides the slide.
    cv::Ptr<cv::ORB> orb = cv::ORB::create(800);
    m_frameOrb = cv::ORB::create(2000);
    for (const cv::Mat& picture : slidePictures) {
        cv::Mat t;
        cv::resize(grey(picture), t, m_templateSize, 0, 0, cv::INTER_AREA);
        std::vector<cv::KeyPoint> keys;
        cv::Mat descriptors;
        orb->detectAndCompute(t, cv::noArray(), keys, descriptors);
        m_keys.push_back(std::move(keys));
        m_descriptors.push_back(descriptors);
        cv::Mat small;
        cv::resize(t, small, m_compareSize, 0, 0, cv::INTER_AREA);
        // m_unit, m_keys and m_descriptors all share the slides' deck index.
        m_unit.push_back(prepare(small));
    }
    // With a single slide its difference from the mean would be zero, so residuals are kept only
    // for two or more and score then uses the whole picture alone. With exactly two, the residuals
    // are opposite, so the residual part raises one slide's score as much as it lowers the
    // other's.
    if (m_unit.size() >= 2) {
        m_mean = cv::Mat::zeros(m_compareSize, CV_32F);
        for (const cv::Mat& u : m_unit)
            m_mean += u;
        m_mean /= double(m_unit.size());
        for (const cv::Mat& u : m_unit)
            m_residual.push_back(unitLength(u - m_mean));
        m_shared = m_mean;
    }
}

cv::Mat SlideMatcher::prepare(const cv::Mat& picture) const
{
    cv::Mat f;
    grey(picture).convertTo(f, CV_32F);
    cv::Mat fine;
    cv::Mat coarse;
    cv::GaussianBlur(f, fine, cv::Size(), kFineBlur);
    cv::GaussianBlur(f, coarse, cv::Size(), kCoarseBlur);
    cv::Mat band = fine - coarse;
    band -= cv::mean(band)[0];
    return unitLength(band);
}

// For each slide, its template features are matched to the frame's with the two-nearest ratio test
// (0.8). Slides with at least 10 surviving matches get a RANSAC homography with a 4-pixel
// tolerance. The plausible homography with the most inliers wins. Fewer than 8 descriptors on
// either side gives no placement.
SlidePlacement SlideMatcher::locate(const cv::Mat& frame) const
{
    SlidePlacement best;
    std::vector<cv::KeyPoint> frameKeys;
    cv::Mat frameDescriptors;
    m_frameOrb->detectAndCompute(grey(frame), cv::noArray(), frameKeys, frameDescriptors);
    if (frameDescriptors.rows < 8)
        return best;
    cv::BFMatcher matcher(cv::NORM_HAMMING);
    for (size_t s = 0; s < m_descriptors.size(); ++s) {
        if (m_descriptors[s].rows < 8)
            continue;
        std::vector<std::vector<cv::DMatch>> pairs;
        matcher.knnMatch(m_descriptors[s], frameDescriptors, pairs, 2);
        std::vector<cv::Point2f> from;
        std::vector<cv::Point2f> to;
        for (const auto& p : pairs) {
            if (p.size() == 2 && p[0].distance < 0.8f * p[1].distance) {
                from.push_back(m_keys[s][size_t(p[0].queryIdx)].pt);
                to.push_back(frameKeys[size_t(p[0].trainIdx)].pt);
            }
        }
        // Inliers never exceed matches, so a slide with no more matches than the best inlier count
        // so far cannot win and RANSAC is skipped.
        if (from.size() < 10 || int(from.size()) <= best.inliers)
            continue;
        std::vector<unsigned char> mask;
        const cv::Mat h = cv::findHomography(from, to, cv::RANSAC, 4.0, mask);
        if (h.empty())
            continue;
        const int inliers = cv::countNonZero(mask);
        if (inliers > best.inliers && plausible(h, m_templateSize, frame.size())) {
            best.homography = h;
            best.inliers = inliers;
        }
    }
    return best;
}

// Otsu's threshold splits bright from dark. The largest external bright region is reduced to its
// convex hull and simplified with a tolerance of 3% of its perimeter. Only an exact quadrangle is
// kept.
SlidePlacement SlideMatcher::screenOutline(const cv::Mat& frame) const
{
    cv::Mat blurred;
    cv::Mat bright;
    cv::GaussianBlur(grey(frame), blurred, cv::Size(5, 5), 0);
    cv::threshold(blurred, bright, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(bright, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    if (contours.empty())
        return {};
    const auto largest = std::max_element(contours.begin(), contours.end(), [](const auto& a, const auto& b) {
        return cv::contourArea(a) < cv::contourArea(b);
    });
    std::vector<cv::Point> hull;
    std::vector<cv::Point> quad;
    cv::convexHull(*largest, hull);
    cv::approxPolyDP(hull, quad, 0.03 * cv::arcLength(hull, true), true);
    if (quad.size() != 4)
        return {};
    // Corners in the order of the slide's: top left, top right, bottom right, bottom left.
    auto pick = [&quad](auto better) {
        return cv::Point2f(*std::max_element(quad.begin(), quad.end(), better));
    };
    // Top left has the smallest x+y, top right the largest x-y, bottom right the largest x+y,
    // bottom left the smallest x-y. For corners (100,50), (500,60), (520,300), (90,290) that picks
    // them in that order. If one point wins twice, a side of length 0 fails plausible.
    const std::vector<cv::Point2f> to = {
        pick([](const cv::Point& a, const cv::Point& b) { return a.x + a.y > b.x + b.y; }),
        pick([](const cv::Point& a, const cv::Point& b) { return a.x - a.y < b.x - b.y; }),
        pick([](const cv::Point& a, const cv::Point& b) { return a.x + a.y < b.x + b.y; }),
        pick([](const cv::Point& a, const cv::Point& b) { return a.x - a.y > b.x - b.y; })};
    const std::vector<cv::Point2f> from = {{0.f, 0.f},
                                           {float(m_templateSize.width), 0.f},
                                           {float(m_templateSize.width), float(m_templateSize.height)},
                                           {0.f, float(m_templateSize.height)}};
    SlidePlacement p;
    p.homography = cv::getPerspectiveTransform(from, to);
    if (!plausible(p.homography, m_templateSize, frame.size()))
        return {};
    return p;
}

SlidePlacement SlideMatcher::wholeFrame(cv::Size frameSize) const
{
    // The template is scaled to fit, keeping its shape, and centred. A 320x240 template in a
    // 640x360 frame gets scale min(2, 1.5) = 1.5, so it becomes 480 wide with dx = 80 and dy = 0.
    const double scale = std::min(double(frameSize.width) / m_templateSize.width,
                                  double(frameSize.height) / m_templateSize.height);
    const double dx = (frameSize.width - scale * m_templateSize.width) / 2.0;
    const double dy = (frameSize.height - scale * m_templateSize.height) / 2.0;
    SlidePlacement p;
    p.homography = (cv::Mat_<double>(3, 3) << scale, 0, dx, 0, scale, dy, 0, 0, 1);
    return p;
}

void SlideMatcher::setPlacement(const SlidePlacement& placement)
{
    // The scaling first takes compare-size pixels to template pixels (320/256 = 1.25 across), so
    // m_toFrame carries a comparison pixel straight to the frame.
    m_toFrame = placement.homography
                * scaling(double(m_templateSize.width) / m_compareSize.width,
                          double(m_templateSize.height) / m_compareSize.height);
    m_shared = m_mean; // what was learnt belongs to the former placement
}

cv::Mat SlideMatcher::rectified(const cv::Mat& frame) const
{
    cv::Mat out;
    // WARP_INVERSE_MAP samples the frame at m_toFrame of each output pixel. Where the outline runs
    // past the frame, edge pixels are repeated.
    cv::warpPerspective(grey(frame), out, m_toFrame, m_compareSize, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                        cv::BORDER_REPLICATE);
    return out;
}

int SlideMatcher::learnFrames(const std::vector<cv::Mat>& frames)
{
    // A frame showing slide s is about that slide plus what the picture adds; the added part is
    // much the same whichever slide is shown, so its mean over the frames is taken, each frame
    // against the slide it resembles most.
    cv::Mat added = cv::Mat::zeros(m_compareSize, CV_32F);
    int counted = 0;
    for (const cv::Mat& frame : frames) {
        // Each frame is credited to the slide its whole picture correlates with best; bestWhole
        // starts below any possible correlation (-1).
        const cv::Mat u = prepare(rectified(frame));
        size_t best = 0;
        double bestWhole = -2.0;
        for (size_t s = 0; s < m_unit.size(); ++s) {
            const double whole = u.dot(m_unit[s]);
            if (whole > bestWhole) {
                bestWhole = whole;
                best = s;
            }
        }
        if (bestWhole < kShownLevel)
            continue;
        added += u - m_unit[best];
        ++counted;
    }
    if (!m_residual.empty())
        m_shared = counted >= kLearntFrames ? cv::Mat(m_mean + added / double(counted)) : m_mean;
    return counted;
}

// Without residuals the score is the whole correlation. Otherwise it is 60% whole and 40%
// residual: a whole of 0.8 and a residual of 0.5 give 0.48 + 0.2 = 0.68.
std::vector<float> SlideMatcher::score(const cv::Mat& frame) const
{
    const cv::Mat u = prepare(rectified(frame));
    const cv::Mat r = m_residual.empty() ? cv::Mat() : unitLength(u - m_shared);
    std::vector<float> scores(m_unit.size());
    for (size_t s = 0; s < m_unit.size(); ++s) {
        const double whole = u.dot(m_unit[s]);
        scores[s] = float(m_residual.empty() ? whole
                                             : (1.0 - kResidualShare) * whole + kResidualShare * r.dot(m_residual[s]));
    }
    return scores;
}

} // namespace kalvio
