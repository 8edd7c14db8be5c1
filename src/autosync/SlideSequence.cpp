#include "autosync/SlideSequence.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <limits>

namespace kalvio {

std::vector<int> mostLikelySlides(const std::vector<std::vector<float>>& scores, const SequenceCosts& c)
{
    const size_t samples = scores.size();
    if (samples == 0)
        return {};
    const int n = int(scores.front().size());
    const int none = n; // the state "no slide in sight"
    const double inf = std::numeric_limits<double>::infinity();
    auto emission = [&](size_t t, int s) {
        return c.evidence * (1.0 - (s == none ? c.noneLevel : double(scores[t][size_t(s)])));
    };

    // The talk starts with no slide or with any slide entered directly.
    std::vector<double> cost(size_t(n) + 1);
    for (int s = 0; s < n; ++s)
        cost[size_t(s)] = c.enter + c.skipEach * s + emission(0, s);
    cost[size_t(none)] = emission(0, none);
    std::vector<int32_t> from(samples * (size_t(n) + 1), -1);

    std::vector<double> next(size_t(n) + 1);
    std::vector<double> suffix(size_t(n) + 1);
    std::vector<int> suffixAt(size_t(n) + 1);
    for (size_t t = 1; t < samples; ++t) {
        int32_t* back = &from[t * (size_t(n) + 1)];
        // Coming back from a later slide: the cheapest of the slides after s.
        suffix[size_t(n)] = inf;
        suffixAt[size_t(n)] = -1;
        for (int s = n - 1; s >= 0; --s) {
            const bool better = cost[size_t(s)] < suffix[size_t(s) + 1];
            suffix[size_t(s)] = better ? cost[size_t(s)] : suffix[size_t(s) + 1];
            suffixAt[size_t(s)] = better ? s : suffixAt[size_t(s) + 1];
        }
        // Forward from an earlier slide i: next + skipEach * (s - 1 - i), kept as a running
        // minimum of cost[i] - skipEach * i.
        double forward = inf;
        int forwardAt = -1;
        double leaveCost = inf;
        int leaveAt = -1;
        for (int s = 0; s < n; ++s) {
            double best = cost[size_t(s)];
            int at = s;
            if (forwardAt >= 0) {
                const double v = forward + c.next + c.skipEach * (s - 1);
                if (v < best) {
                    best = v;
                    at = forwardAt;
                }
            }
            if (suffixAt[size_t(s) + 1] >= 0 && suffix[size_t(s) + 1] + c.back < best) {
                best = suffix[size_t(s) + 1] + c.back;
                at = suffixAt[size_t(s) + 1];
            }
            const double entered = cost[size_t(none)] + c.enter + c.skipEach * s;
            if (entered < best) {
                best = entered;
                at = none;
            }
            next[size_t(s)] = best + emission(t, s);
            back[s] = at;
            const double keyed = cost[size_t(s)] - c.skipEach * s;
            if (keyed < forward) {
                forward = keyed;
                forwardAt = s;
            }
            if (cost[size_t(s)] + c.leave < leaveCost) {
                leaveCost = cost[size_t(s)] + c.leave;
                leaveAt = s;
            }
        }
        const bool stay = cost[size_t(none)] <= leaveCost;
        next[size_t(none)] = (stay ? cost[size_t(none)] : leaveCost) + emission(t, none);
        back[none] = stay ? none : leaveAt;
        cost.swap(next);
    }

    std::vector<int> path(samples);
    int s = int(std::min_element(cost.begin(), cost.end()) - cost.begin());
    for (size_t t = samples; t-- > 0;) {
        path[t] = s == none ? -1 : s;
        if (t > 0)
            s = from[t * (size_t(n) + 1) + size_t(s)];
    }
    return path;
}

std::vector<SlideAppearance> firstAppearances(const std::vector<int>& path,
                                              const std::vector<std::vector<float>>& scores, int slideCount,
                                              int minimumSamples)
{
    std::vector<SlideAppearance> result(size_t(std::max(0, slideCount)));
    // A slide held for fewer than `minimumSamples` samples in all is a glimpse during a change
    // (a fade, a build whose first part is ambiguous), not a slide the talk showed.
    std::vector<int> held(size_t(std::max(0, slideCount)), 0);
    for (int s : path) {
        if (s >= 0 && s < slideCount)
            ++held[size_t(s)];
    }
    for (size_t t = 0; t < path.size(); ++t) {
        const int s = path[t];
        if (s < 0 || s >= slideCount || result[size_t(s)].sample >= 0 || held[size_t(s)] < minimumSamples)
            continue;
        // How far the slide stood above the best other slide over its first run: the clearest
        // eight samples of up to eight seconds, so that a slide revealed in builds is judged
        // once it is complete.
        std::vector<std::pair<double, double>> samples; // margin, level
        for (size_t u = t; u < path.size() && path[u] == s && samples.size() < 64; ++u) {
            float other = -1.0f;
            for (int o = 0; o < slideCount; ++o) {
                if (o != s)
                    other = std::max(other, scores[u][size_t(o)]);
            }
            samples.emplace_back(scores[u][size_t(s)] - (slideCount > 1 ? other : 0.0f), scores[u][size_t(s)]);
        }
        std::sort(samples.begin(), samples.end(), std::greater<>());
        const size_t counted = std::min<size_t>(8, samples.size());
        double margin = 0.0;
        double level = 0.0;
        for (size_t i = 0; i < counted; ++i) {
            margin += samples[i].first;
            level += samples[i].second;
        }
        margin /= double(counted);
        level /= double(counted);
        const double byMargin = std::clamp(margin / 0.1, 0.0, 1.0);
        const double byLevel = std::clamp((level - 0.3) / 0.4, 0.0, 1.0);
        result[size_t(s)] = {int(t), std::clamp(0.5 * byMargin + 0.5 * byLevel, 0.0, 1.0)};
    }
    return result;
}

} // namespace kalvio
