// Synchronization from the video measured on talks made from real decks: LibreOffice writes the
// decks, the real conversion renders their slides, and the talks are drawn from those pictures in
// each layout and encoded with ffmpeg, with the slide changes at known times.
#include "autosync/SlideFinder.h"
#include "integration/AutosyncTalks.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

std::vector<cv::Mat> greyPictures(const QVector<QImage>& slides)
{
    std::vector<cv::Mat> out;
    for (const QImage& s : slides) {
        const QImage g = s.convertToFormat(QImage::Format_Grayscale8);
        out.push_back(cv::Mat(g.height(), g.width(), CV_8UC1, const_cast<uchar*>(g.constBits()), size_t(g.bytesPerLine()))
                          .clone());
    }
    return out;
}

struct Score {
    int changes = 0; // slides shown in the talk
    int close = 0;   // of those, placed within 1 s of the truth
    int placed = 0;  // slides placed
    int wrong = 0;   // of those, never shown or more than 1 s off
};

const char* layoutName(TalkLayout layout)
{
    switch (layout) {
    case TalkLayout::FullFrame: return "screen recording";
    case TalkLayout::BesideCamera: return "beside a camera";
    case TalkLayout::FilmedScreen: return "filmed projection";
    }
    return "";
}

} // namespace

// At least 95% of the slide changes within 1 s of the truth and at most 5% of the placed slides
// wrong, for every deck in every layout; the talks have builds, a skipped slide and a step back.
TEST(AutosyncAccuracy, MeetsTheTargetsOnRealDecksInEveryLayout)
{
    struct Deck {
        const char* name;
        QString path;
        std::vector<TalkLayout> layouts;
    };
    const std::vector<TalkLayout> every = {TalkLayout::FullFrame, TalkLayout::BesideCamera, TalkLayout::FilmedScreen};
    const Deck decks[] = {{"shared look", test::TalkDeck(12), every}, {"numbers only", test::LookAlikeDeck(10), every}};
    QTemporaryDir dir;
    Score all;
    std::printf("%-12s %-18s %8s %8s %8s %8s\n", "deck", "layout", "changes", "within1s", "placed", "wrong");
    for (const Deck& deck : decks) {
        ASSERT_FALSE(deck.path.isEmpty());
        const QVector<QImage> slides = test::ConvertedSlides(deck.path);
        ASSERT_GE(slides.size(), 6);
        for (TalkLayout layout : deck.layouts) {
            const TalkScript script = test::TypicalTalk(slides, layout);
            const QString talk = dir.filePath(QStringLiteral("%1-%2.mp4").arg(QLatin1String(deck.name)).arg(int(layout)));
            QString why;
            ASSERT_TRUE(MakeTalk(script, talk, &why)) << why.toStdString();
            const FinderResult found = findSlides(talk, greyPictures(slides));
            ASSERT_TRUE(found.ok()) << found.error.toStdString();
            const QVector<double> truth = FirstAppearances(script);
            Score score;
            for (int s = 0; s < truth.size(); ++s) {
                const double at = found.slides[size_t(s)].seconds;
                const bool near = truth[s] >= 0 && at >= 0 && std::abs(at - truth[s]) <= 1.0;
                score.changes += truth[s] >= 0;
                score.close += near;
                score.placed += at >= 0;
                score.wrong += at >= 0 && !near;
                if (at >= 0 && !near)
                    std::printf("  slide %d placed at %.2f s, shown at %.2f s\n", s + 1, at, truth[s]);
            }
            std::printf("%-12s %-18s %8d %8d %8d %8d\n", deck.name, layoutName(layout), score.changes, score.close,
                        score.placed, score.wrong);
            EXPECT_GE(score.close, 0.95 * score.changes) << deck.name << ", " << layoutName(layout);
            EXPECT_LE(score.wrong, 0.05 * score.placed) << deck.name << ", " << layoutName(layout);
            all.changes += score.changes;
            all.close += score.close;
            all.placed += score.placed;
            all.wrong += score.wrong;
        }
    }
    std::printf("%-31s %8d %8d %8d %8d  (%.1f%% within 1 s, %.1f%% wrong)\n", "all", all.changes, all.close, all.placed,
                all.wrong, 100.0 * all.close / std::max(1, all.changes), 100.0 * all.wrong / std::max(1, all.placed));
}
