#include "autosync/SlideSequence.h"

#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// Scores of `samples` samples over `slides` slides: `shown[t]` scores 0.8, the others 0.3; -1
// shows nothing (every slide 0.1).
std::vector<std::vector<float>> scoresOf(const std::vector<int>& shown, int slides)
{
    std::vector<std::vector<float>> scores;
    for (int s : shown) {
        std::vector<float> row(size_t(slides), s < 0 ? 0.1f : 0.3f);
        if (s >= 0)
            row[size_t(s)] = 0.8f;
        scores.push_back(row);
    }
    return scores;
}

std::vector<int> repeat(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<int> out;
    for (const auto& [slide, count] : runs)
        out.insert(out.end(), size_t(count), slide);
    return out;
}

} // namespace

// The path follows clear evidence through the ways a talk moves: on, skipping, back, and an empty
// screen before the first slide; a single odd sample inside a slide is not a change.
TEST(SlideSequence, FollowsTheSlidesShownAndIgnoresSingleOddSamples)
{
    struct Case {
        const char* name;
        std::vector<int> shown;
        std::vector<int> expected;
    };
    const std::vector<Case> cases = {
        {"in order", repeat({{0, 8}, {1, 8}, {2, 8}}), repeat({{0, 8}, {1, 8}, {2, 8}})},
        {"empty screen first", repeat({{-1, 6}, {0, 8}, {1, 8}}), repeat({{-1, 6}, {0, 8}, {1, 8}})},
        {"skips two", repeat({{0, 8}, {3, 8}, {4, 8}}), repeat({{0, 8}, {3, 8}, {4, 8}})},
        {"goes back", repeat({{0, 8}, {1, 8}, {0, 8}, {1, 8}, {2, 8}}), repeat({{0, 8}, {1, 8}, {0, 8}, {1, 8}, {2, 8}})},
        {"starts late", repeat({{2, 8}, {3, 8}}), repeat({{2, 8}, {3, 8}})},
        {"one odd sample", repeat({{0, 8}, {3, 1}, {0, 7}, {1, 8}}), repeat({{0, 16}, {1, 8}})},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mostLikelySlides(scoresOf(c.shown, 5)), c.expected) << c.name;
}

// Between slides that score alike, the order of the deck decides: the next slide is preferred to
// a later one and to going back.
TEST(SlideSequence, PrefersTheNextSlideWhenSlidesLookAlike)
{
    std::vector<std::vector<float>> scores;
    for (int t = 0; t < 8; ++t)
        scores.push_back({0.8f, 0.3f, 0.3f, 0.3f});
    for (int t = 0; t < 8; ++t)
        scores.push_back({0.3f, 0.7f, 0.7f, 0.7f}); // slides 1..3 alike
    const std::vector<int> path = mostLikelySlides(scores);
    EXPECT_EQ(path.back(), 1);
    EXPECT_EQ(path[8], 1);
}

TEST(SlideSequence, FirstAppearancesAndTheirConfidence)
{
    const std::vector<int> shown = repeat({{-1, 4}, {0, 8}, {2, 8}, {0, 8}});
    std::vector<std::vector<float>> scores = scoresOf(shown, 3);
    // Slide 2 is barely above the others: lower confidence.
    for (size_t t = 12; t < 20; ++t)
        scores[t] = {0.45f, 0.4f, 0.5f};
    const std::vector<SlideAppearance> seen = firstAppearances(shown, scores, 3);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].sample, 4);
    EXPECT_EQ(seen[1].sample, -1);
    EXPECT_EQ(seen[2].sample, 12);
    EXPECT_GT(seen[0].confidence, 0.9);
    EXPECT_LT(seen[2].confidence, 0.6);
    EXPECT_GT(seen[2].confidence, 0.0);
}

TEST(SlideSequence, NothingToChooseFrom)
{
    EXPECT_TRUE(mostLikelySlides({}).empty());
    EXPECT_EQ(mostLikelySlides(scoresOf({-1, -1, -1}, 2)), (std::vector<int>{-1, -1, -1}));
}
