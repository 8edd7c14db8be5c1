// Each media file is probed once per state (path, size, modification time): its facts are kept
// on disk and every later use, in this program or another, reads them. Real ffprobe, counted by a
// wrapper in front of it on the PATH.
#include "platform/FfmpegTranscoder.h"
#include "support/TestMedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utime.h>

using namespace kalvio;
using namespace kalvio::testing;

namespace {

class MediaFacts : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString real = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
        ASSERT_FALSE(real.isEmpty());
        ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("bin"))));
        // Counts its runs, then is ffprobe.
        QFile wrapper(dir.filePath(QStringLiteral("bin/ffprobe")));
        ASSERT_TRUE(wrapper.open(QIODevice::WriteOnly));
        wrapper.write(QStringLiteral("#!/bin/sh\necho run >> '%1'\nexec '%2' \"$@\"\n").arg(log(), real).toUtf8());
        wrapper.close();
        wrapper.setPermissions(wrapper.permissions() | QFileDevice::ExeOwner);
        tools.ffprobe = wrapper.fileName();
        ASSERT_TRUE(MakeTestMedia(media, 3));
    }

    QString log() const { return dir.filePath(QStringLiteral("probes.log")); }
    int probes() const
    {
        QFile f(log());
        return f.open(QIODevice::ReadOnly) ? static_cast<int>(f.readAll().count('\n')) : 0;
    }
    QStringList factFiles() const { return QDir(facts).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
    QString media = dir.filePath(QStringLiteral("talk.mp4"));
    QString facts = dir.filePath(QStringLiteral("cache/facts"));
    MediaTools tools;
};

} // namespace

TEST_F(MediaFacts, AFileIsProbedOncePerStateAndItsFactsAreThoseOfTheProbe)
{
    const MediaStreamInfo direct = ProbeMedia(tools, media);
    ASSERT_TRUE(direct.probed);
    ASSERT_EQ(probes(), 1);

    const MediaStreamInfo first = ProbeMediaFacts(tools, media, facts);
    EXPECT_EQ(probes(), 2);
    EXPECT_EQ(factFiles().size(), 1);
    // Read back, from a new reader as another program would: no probe, the same facts.
    for (int i = 0; i < 2; ++i) {
        const MediaStreamInfo again = ProbeMediaFacts(tools, media, facts);
        EXPECT_EQ(probes(), 2);
        EXPECT_TRUE(again.probed);
        EXPECT_EQ(again.formatName, direct.formatName);
        EXPECT_EQ(again.videoCodec, direct.videoCodec);
        EXPECT_EQ(again.pixelFormat, direct.pixelFormat);
        EXPECT_EQ(again.width, direct.width);
        EXPECT_EQ(again.height, direct.height);
        EXPECT_EQ(again.audioCodec, direct.audioCodec);
        EXPECT_EQ(again.durationMs, direct.durationMs);
    }
    EXPECT_EQ(first.durationMs, direct.durationMs);
    EXPECT_NEAR(ProbedMediaDuration(media, tools, facts).GetMediaDuration(), 3000, 200);
    EXPECT_EQ(probes(), 2);

    // A file replaced by another (a new time, a new size) is probed again; its old facts go.
    ASSERT_TRUE(MakeTestMedia(media, 5));
    struct utimbuf later {1900000000, 1900000000};
    ASSERT_EQ(::utime(QFile::encodeName(media).constData(), &later), 0);
    EXPECT_NEAR(ProbedMediaDuration(media, tools, facts).GetMediaDuration(), 5000, 200);
    EXPECT_EQ(probes(), 3);
    EXPECT_EQ(factFiles().size(), 1);
}

TEST_F(MediaFacts, AFailedProbeIsNotKept)
{
    const QString broken = dir.filePath(QStringLiteral("broken.mp4"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a media file");
    f.close();
    EXPECT_FALSE(ProbeMediaFacts(tools, broken, facts).probed);
    EXPECT_FALSE(ProbeMediaFacts(tools, broken, facts).probed);
    EXPECT_EQ(probes(), 2);
    EXPECT_TRUE(factFiles().isEmpty());
}

// The whole road of a script: `kalvio make` with the media, then two publications. The media is
// probed by the first command that needs it, and never again while it is unchanged.
TEST_F(MediaFacts, MakeAndPublishProbeTheMediaOnce)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("TMPDIR"), dir.path());
    env.insert(QStringLiteral("PATH"), dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') + env.value(QStringLiteral("PATH")));
    auto kalvio = [&](const QStringList& args) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(KALVIO_EXECUTABLE), args);
        p.waitForFinished(120000);
        EXPECT_EQ(p.exitCode(), 0) << args.join(QLatin1Char(' ')).toStdString() << ": " << p.readAllStandardError().toStdString();
    };
    const QString project = dir.filePath(QStringLiteral("talk.nct"));
    kalvio({QStringLiteral("make"), project, QStringLiteral("--media"), media, QStringLiteral("--template"), QStringLiteral("default")});
    EXPECT_EQ(probes(), 1);
    for (const char* site : {"site1", "site2"}) {
        kalvio({QStringLiteral("publish"), project, QStringLiteral("--dest"), dir.filePath(QString::fromLatin1(site)),
                QStringLiteral("--yes")});
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString::fromLatin1(site) + QStringLiteral("/video/talk.mp4")))) << site;
        EXPECT_EQ(probes(), 1) << site;
    }
}
