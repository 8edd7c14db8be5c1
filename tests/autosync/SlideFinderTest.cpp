#include "autosync/SlideFinder.h"
#include "support/TalkMaker.h"
#include "support/TestMedia.h"

#include <QFile>
#include <QFont>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

// Slides of one look: the same background, header bar and menu; they differ only in their text.
QImage lookAlikeSlide(int n)
{
    QImage slide(480, 360, QImage::Format_RGB888);
    slide.fill(QColor(245, 245, 240));
    QPainter p(&slide);
    p.fillRect(QRect(0, 0, 480, 60), QColor(20, 60, 120));
    p.fillRect(QRect(0, 330, 480, 30), QColor(20, 60, 120));
    p.setPen(Qt::white);
    QFont small(QStringLiteral("DejaVu Sans"), 9);
    p.setFont(small);
    p.drawText(QRect(10, 335, 460, 20), Qt::AlignLeft, QStringLiteral("Home  Topics  Results  Questions"));
    QFont title(QStringLiteral("DejaVu Sans"), 20, QFont::Bold);
    p.setFont(title);
    const QStringList titles = {QStringLiteral("Why we measure"), QStringLiteral("The old method"),
                                QStringLiteral("What went wrong"), QStringLiteral("A new approach"),
                                QStringLiteral("First results"), QStringLiteral("Costs and time"),
                                QStringLiteral("Open questions"), QStringLiteral("Thank you")};
    p.drawText(QRect(20, 10, 440, 44), Qt::AlignVCenter | Qt::AlignLeft, titles.value(n % titles.size()));
    p.setPen(QColor(30, 30, 30));
    p.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    for (int line = 0; line < 2 + n % 4; ++line)
        p.drawText(QRect(40, 90 + line * 50, 420, 40), Qt::AlignLeft,
                   QStringLiteral("• Point %1 about %2").arg(line + 1).arg(titles.value((n + line + 3) % titles.size()).toLower()));
    return slide;
}

std::vector<cv::Mat> pictures(const QVector<QImage>& slides)
{
    std::vector<cv::Mat> out;
    for (const QImage& s : slides) {
        const QImage g = s.convertToFormat(QImage::Format_Grayscale8);
        out.push_back(cv::Mat(g.height(), g.width(), CV_8UC1, const_cast<uchar*>(g.constBits()), size_t(g.bytesPerLine()))
                          .clone());
    }
    return out;
}

TalkScript lookAlikeTalk(TalkLayout layout)
{
    TalkScript script;
    for (int n = 0; n < 6; ++n)
        script.slides.append(lookAlikeSlide(n));
    script.layout = layout;
    script.length = 20.0;
    // Two empty seconds, slide 3 skipped, slide 2 built in three parts, a step back to slide 1.
    script.shots = {{0, 2.0}, {1, 4.6}, {2, 7.3, 3, 1.2}, {4, 11.5}, {1, 14.2}, {5, 16.9}};
    return script;
}

} // namespace

// The first appearance of every slide shown, within half a second, in a screen recording, in a
// lecture capture and in a projection filmed at an angle (where the camera's blur of what the
// slides share would otherwise outweigh their small differences); the skipped slide is not placed
// and the step back does not move the slide's first appearance.
TEST(SlideFinder, PlacesLookAlikeSlidesInEveryLayout)
{
    QTemporaryDir dir;
    for (TalkLayout layout : {TalkLayout::FullFrame, TalkLayout::BesideCamera, TalkLayout::FilmedScreen}) {
        SCOPED_TRACE(int(layout));
        const TalkScript script = lookAlikeTalk(layout);
        const QString talk = dir.filePath(QStringLiteral("talk%1.mp4").arg(int(layout)));
        QString why;
        ASSERT_TRUE(MakeTalk(script, talk, &why)) << why.toStdString();
        const FinderResult found = findSlides(talk, pictures(script.slides));
        ASSERT_TRUE(found.ok()) << found.error.toStdString();
        EXPECT_EQ(found.wholeFrame, layout == TalkLayout::FullFrame);
        const QVector<double> truth = FirstAppearances(script);
        ASSERT_EQ(found.slides.size(), size_t(truth.size()));
        for (int s = 0; s < truth.size(); ++s) {
            if (truth[s] < 0) {
                EXPECT_LT(found.slides[size_t(s)].seconds, 0.0) << "slide " << s;
            } else {
                EXPECT_NEAR(found.slides[size_t(s)].seconds, truth[s], 0.5) << "slide " << s;
                EXPECT_GT(found.slides[size_t(s)].confidence, 0.3) << "slide " << s;
            }
        }
    }
}

// A talk that shows only the speaker beside the empty slide area for longer than the first stretch
// the slides' place is chosen from: the place is looked for again later, and the slides are placed
// as in a talk that opens with them.
TEST(SlideFinder, FindsSlidesThatFirstAppearAfterTheFirstStretch)
{
    QTemporaryDir dir;
    TalkScript script = lookAlikeTalk(TalkLayout::BesideCamera);
    for (TalkShot& shot : script.shots)
        shot.seconds += 35.0;
    script.length += 47.0;
    const QString talk = dir.filePath(QStringLiteral("late.mp4"));
    QString why;
    ASSERT_TRUE(MakeTalk(script, talk, &why)) << why.toStdString();
    const FinderResult found = findSlides(talk, pictures(script.slides));
    ASSERT_TRUE(found.ok()) << found.error.toStdString();
    EXPECT_FALSE(found.wholeFrame);
    const QVector<double> truth = FirstAppearances(script);
    for (int s = 0; s < truth.size(); ++s) {
        if (truth[s] < 0)
            EXPECT_LT(found.slides[size_t(s)].seconds, 0.0) << "slide " << s;
        else
            EXPECT_NEAR(found.slides[size_t(s)].seconds, truth[s], 0.5) << "slide " << s;
    }
}

// Media the finder cannot use is told in one message, whatever it is.
TEST(SlideFinder, TellsWhyTheMediaCannotBeUsed)
{
    QTemporaryDir dir;
    const QString sound = dir.filePath(QStringLiteral("talk.mp3"));
    ASSERT_TRUE(MakeTestMedia(sound, 3));
    const QString broken = dir.filePath(QStringLiteral("broken.mp4"));
    {
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(20000, 'x'));
    }
    const QString pattern = dir.filePath(QStringLiteral("pattern.mp4")); // a test picture, no slide
    ASSERT_TRUE(MakeTestMedia(pattern, 4));
    const std::vector<cv::Mat> slides = pictures({lookAlikeSlide(0), lookAlikeSlide(1), lookAlikeSlide(2)});
    struct Case {
        QString media;
        const char* says;
    };
    for (const Case& c : {Case{sound, "audio only"}, Case{broken, "cannot be read"},
                          Case{pattern, "No slide of the deck could be recognised"},
                          Case{dir.filePath(QStringLiteral("missing.mp4")), "cannot be read"}}) {
        const FinderResult found = findSlides(c.media, slides);
        EXPECT_FALSE(found.ok()) << c.media.toStdString();
        EXPECT_TRUE(found.error.contains(QLatin1String(c.says))) << found.error.toStdString();
    }
    EXPECT_EQ(findSlides(pattern, {}).error, QStringLiteral("The deck has no slide pictures to look for."));
}

// Cancelling stops the decoder at once and places nothing.
TEST(SlideFinder, CancelStopsTheWork)
{
    QTemporaryDir dir;
    TalkScript script = lookAlikeTalk(TalkLayout::FullFrame);
    const QString talk = dir.filePath(QStringLiteral("talk.mp4"));
    QString why;
    ASSERT_TRUE(MakeTalk(script, talk, &why)) << why.toStdString();
    int calls = 0;
    double last = 0.0;
    const FinderResult found = findSlides(talk, pictures(script.slides), {}, [&](double fraction) {
        ++calls;
        last = fraction;
        return fraction < 0.25;
    });
    EXPECT_TRUE(found.cancelled);
    EXPECT_FALSE(found.ok());
    EXPECT_GE(last, 0.25);
    EXPECT_LT(last, 0.5);
    EXPECT_GT(calls, 1);
}
