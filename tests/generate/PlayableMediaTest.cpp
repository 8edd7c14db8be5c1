/*
 * Tests for making media playable. PlanPlayableCopy turns a path and a probe result into a copy
 * kind, an output suffix and a flag per stream for copying it unchanged. PlayableCopyArguments
 * turns a plan into an encoder argument list, and PlayableCopyFileName names the cached copy.
 * ParseMediaProbeJson reads a probe report, and EncoderProgress reads a progress stream. The
 * argument and cache-name tests build plans first and pass them on. A default MediaStreamInfo
 * stands for a failed probe, in which case the planner goes by the file name.
 */
#include "generate/PlayableMedia.h"

#include <gtest/gtest.h>

using namespace kalvio;

namespace {

// Builds a successful probe result; an empty codec means that stream is absent, and width, height
// and pixel format are set only when a video codec is given.
MediaStreamInfo probed(const char* format, const char* video, const char* audio, int w = 320, int h = 240,
                       const char* pix = "yuv420p")
{
    MediaStreamInfo i;
    i.probed = true;
    i.formatName = QString::fromLatin1(format);
    i.videoCodec = QString::fromLatin1(video);
    i.audioCodec = QString::fromLatin1(audio);
    i.width = *video ? w : 0;
    i.height = *video ? h : 0;
    i.pixelFormat = *video ? QString::fromLatin1(pix) : QString();
    return i;
}

} // namespace

TEST(PlayableMedia, PlansFromTheProbe)
{
    using K = PlayableCopyKind;
    // The format name is given as a comma list, the same string for .mp4, .m4a and .mov files, so
    // the planner must look at more than the format to tell them apart.
    const char* mp4 = "mov,mp4,m4a,3gp,3g2,mj2";
    // If container and codecs are all accepted, no copy is needed. Accepted codecs in another
    // container are remuxed with both streams copied. One unaccepted stream forces a transcode
    // that still copies the other, e.g. h264 with ac3 copies video only. yuv444p h264 is
    // transcoded. Audio-only transcodes go to m4a, and an avi holding only mp3 is remuxed to mp3.
    const struct {
        const char* file;
        MediaStreamInfo info;
        K kind;
        const char* suffix;
        bool copyVideo;
        bool copyAudio;
    } cases[] = {
        {"talk.mp4", probed(mp4, "h264", "aac"), K::NotNeeded, "", false, false},
        {"talk.m4a", probed(mp4, "", "aac"), K::NotNeeded, "", false, false},
        {"talk.webm", probed("matroska,webm", "vp9", "opus"), K::NotNeeded, "", false, false},
        {"talk.ogg", probed("ogg", "", "vorbis"), K::NotNeeded, "", false, false},
        {"talk.mp3", probed("mp3", "", "mp3"), K::NotNeeded, "", false, false},
        {"talk.wav", probed("wav", "", "pcm_s16le"), K::NotNeeded, "", false, false},
        {"talk.wmv", probed("asf", "wmv2", "wmav2"), K::Transcode, "mp4", false, false},
        {"talk.rm", probed("rm", "rv20", "ac3"), K::Transcode, "mp4", false, false},
        {"talk.avi", probed("avi", "mpeg4", "mp3"), K::Transcode, "mp4", false, true},
        {"talk.mpg", probed("mpeg", "mpeg1video", "mp2"), K::Transcode, "mp4", false, false},
        {"talk.mov", probed(mp4, "h264", "aac"), K::Remux, "mp4", true, true},
        {"talk.mkv", probed("matroska,webm", "h264", "aac"), K::Remux, "mp4", true, true},
        {"silent.mkv", probed("matroska,webm", "h264", ""), K::Remux, "mp4", true, false},
        {"talk.mp4", probed(mp4, "h264", "ac3"), K::Transcode, "mp4", true, false},
        {"talk.mp4", probed(mp4, "hevc", "aac"), K::Transcode, "mp4", false, true},
        {"deep.mp4", probed(mp4, "h264", "aac", 320, 240, "yuv444p"), K::Transcode, "mp4", false, true},
        {"talk.webm", probed("matroska,webm", "theora", "vorbis"), K::Transcode, "mp4", false, false},
        {"talk.wma", probed("asf", "", "wmav2"), K::Transcode, "m4a", false, false},
        {"talk.ra", probed("rm", "", "cook"), K::Transcode, "m4a", false, false},
        {"song.mpa", probed("mp3", "", "mp3"), K::NotNeeded, "", false, false},
        {"talk.wav", probed("wav", "", "adpcm_ms"), K::Transcode, "m4a", false, false},
        {"talk.avi", probed("avi", "", "mp3"), K::Remux, "mp3", false, true},
        {"tune.mid", MediaStreamInfo(), K::RenderMidi, "m4a", false, false},
        // Probe failed: the name decides.
        {"broken.wmv", MediaStreamInfo(), K::Transcode, "mp4", false, false},
        {"broken.wma", MediaStreamInfo(), K::Transcode, "m4a", false, false},
        {"broken.mp4", MediaStreamInfo(), K::NotNeeded, "", false, false},
        {"notes.txt", MediaStreamInfo(), K::NotNeeded, "", false, false},
    };
    // NeedsPlayableCopy is checked against the same table: true exactly when the plan's kind is
    // not NotNeeded.
    for (const auto& c : cases) {
        const PlayableCopyPlan plan = PlanPlayableCopy(QStringLiteral("/m/") + QString::fromLatin1(c.file), c.info);
        EXPECT_EQ(plan.kind, c.kind) << c.file << " " << c.info.videoCodec.toStdString();
        EXPECT_EQ(plan.suffix.toStdString(), c.suffix) << c.file;
        EXPECT_EQ(plan.copyVideo, c.copyVideo) << c.file;
        EXPECT_EQ(plan.copyAudio, c.copyAudio) << c.file;
        EXPECT_EQ(NeedsPlayableCopy(QStringLiteral("/m/") + QString::fromLatin1(c.file), c.info), c.kind != K::NotNeeded);
    }
}

TEST(PlayableMedia, ArgumentsFollowThePlan)
{
    // Width 321 is odd, so the transcode must add a scale filter that rounds each side down to an
    // even number, 321x240 becoming 320x240.
    const PlayableCopyPlan odd = PlanPlayableCopy(QStringLiteral("/m/a.wmv"), probed("asf", "wmv2", "wmav2", 321, 240));
    const QStringList a = PlayableCopyArguments(odd, QStringLiteral("/m/a.wmv"), QStringLiteral("/c/out"));
    EXPECT_EQ(a.mid(a.indexOf(QStringLiteral("-c:v")), 2), (QStringList{"-c:v", "libx264"}));
    EXPECT_TRUE(a.contains(QStringLiteral("scale=trunc(iw/2)*2:trunc(ih/2)*2")));
    EXPECT_EQ(a.mid(a.indexOf(QStringLiteral("-c:a")), 2), (QStringList{"-c:a", "aac"}));
    // The list ends with the forced format and the target written with a file: prefix, /c/out
    // becoming file:/c/out.
    EXPECT_EQ(a.mid(a.size() - 3), (QStringList{"-f", "mp4", "file:/c/out"}));

    const PlayableCopyPlan even = PlanPlayableCopy(QStringLiteral("/m/a.wmv"), probed("asf", "wmv2", "wmav2"));
    // With even dimensions, 320x240, no video filter is added.
    EXPECT_FALSE(PlayableCopyArguments(even, QStringLiteral("i"), QStringLiteral("o")).contains(QStringLiteral("-vf")));

    const PlayableCopyPlan remux = PlanPlayableCopy(QStringLiteral("/m/a.mkv"), probed("matroska,webm", "h264", "aac"));
    const QStringList r = PlayableCopyArguments(remux, QStringLiteral("i"), QStringLiteral("o"));
    // A remux plan uses the copy codec for both streams.
    EXPECT_EQ(r.mid(r.indexOf(QStringLiteral("-c:v")), 2), (QStringList{"-c:v", "copy"}));
    EXPECT_EQ(r.mid(r.indexOf(QStringLiteral("-c:a")), 2), (QStringList{"-c:a", "copy"}));

    // Unknown streams are taken when present.
    const PlayableCopyPlan guess = PlanPlayableCopy(QStringLiteral("/m/a.asf"), MediaStreamInfo());
    const QStringList g = PlayableCopyArguments(guess, QStringLiteral("i"), QStringLiteral("o"));
    // For a guessed .asf plan, both stream maps must be the optional forms ending in ?.
    EXPECT_TRUE(g.contains(QStringLiteral("0:v:0?")) && g.contains(QStringLiteral("0:a:0?")));

    const PlayableCopyPlan mp3 = PlanPlayableCopy(QStringLiteral("/m/a.avi"), probed("avi", "", "mp3"));
    const QStringList m = PlayableCopyArguments(mp3, QStringLiteral("i"), QStringLiteral("o"));
    // An mp3 remux drops video with -vn and forces the mp3 format.
    EXPECT_TRUE(m.contains(QStringLiteral("-vn")));
    EXPECT_EQ(m.mid(m.size() - 3), (QStringList{"-f", "mp3", "file:o"}));
}

TEST(PlayableMedia, ProbeReportAndProgressReport)
{
    // The video stream is flagged as an attached picture and must be skipped. Of the two audio
    // streams the first is reported. The duration string 125.500000 seconds becomes 125500 ms.
    const QByteArray json = R"({"streams":[
        {"codec_type":"video","codec_name":"mjpeg","disposition":{"attached_pic":1}},
        {"codec_type":"audio","codec_name":"mp3"},
        {"codec_type":"audio","codec_name":"aac"}],
        "format":{"format_name":"mp3","duration":"125.500000"}})";
    const MediaStreamInfo info = ParseMediaProbeJson(json);
    EXPECT_TRUE(info.probed);
    EXPECT_EQ(info.videoCodec, QString()); // a cover picture is no video
    EXPECT_EQ(info.audioCodec, QStringLiteral("mp3"));
    EXPECT_EQ(info.durationMs, 125500);
    // Invalid JSON and an empty object both count as not probed.
    EXPECT_FALSE(ParseMediaProbeJson("not json").probed);
    EXPECT_FALSE(ParseMediaProbeJson("{}").probed);

    EncoderProgress p;
    // Input arrives in chunks: out_time_us=N/A leaves the time at 0, and the unterminated
    // out_time_us=25 is held until the next chunk completes the line.
    p.feed("frame=1\nout_time_us=N/A\nprogress=continue\nout_time_us=25");
    EXPECT_EQ(p.outTimeMs(), 0); // the last line is not complete yet
    p.feed("000000\nprogress=continue\n");
    // The joined line, 25000000 microseconds, gives 25000 ms, which is 25 percent of 100000 ms; a
    // zero duration gives 0 instead of a division.
    EXPECT_EQ(p.outTimeMs(), 25000);
    EXPECT_EQ(p.percentOf(100000), 25);
    EXPECT_EQ(p.percentOf(0), 0);
    p.feed("out_time_us=100000000\n");
    // 100000000 microseconds equals the full 100000 ms, yet the percentage stays at 99 until
    // progress=end is read.
    EXPECT_EQ(p.percentOf(100000), 99); // 100 only at the end of the report
    p.feed("progress=end\n");
    EXPECT_EQ(p.percentOf(100000), 100);
}

TEST(PlayableMedia, CacheNamesFollowTheFileState)
{
    const PlayableCopyPlan plan = PlanPlayableCopy(QStringLiteral("/m/a.wmv"), probed("asf", "wmv2", "wmav2"));
    // The name must start with the path's prefix, with the space in the stem turned to _, and end
    // with the plan's suffix. It differs when the folder or either numeric argument changes. The
    // same inputs give the same name again.
    const QString base = PlayableCopyFileName(QStringLiteral("/m/My Talk.wmv"), 100, 5000, plan);
    EXPECT_TRUE(base.startsWith(PlayableCopyNamePrefix(QStringLiteral("/m/My Talk.wmv"))));
    EXPECT_TRUE(base.startsWith(QStringLiteral("My_Talk-")));
    EXPECT_TRUE(base.endsWith(QStringLiteral(".mp4")));
    EXPECT_NE(base, PlayableCopyFileName(QStringLiteral("/m/My Talk.wmv"), 101, 5000, plan));
    EXPECT_NE(base, PlayableCopyFileName(QStringLiteral("/m/My Talk.wmv"), 100, 5001, plan));
    EXPECT_NE(base, PlayableCopyFileName(QStringLiteral("/n/My Talk.wmv"), 100, 5000, plan));
    EXPECT_EQ(base, PlayableCopyFileName(QStringLiteral("/m/My Talk.wmv"), 100, 5000, plan));
}
