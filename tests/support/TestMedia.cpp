/*
 * Builds one ffmpeg command that synthesises a test picture and a sine tone of the requested
 * length and writes them to path. The lowercased file suffix picks the codecs and the container.
 * It then runs ffmpeg to the end and judges success by how it exited and by the size of the file
 * it left.
 */
#include "support/TestMedia.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace kalvio::testing {

bool MakeTestMedia(const QString& path, int seconds)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    const QString length = QString::number(seconds);
    QStringList args{"-hide_banner", "-loglevel", "error", "-y"};
    // Audio-only suffixes skip the lavfi picture source, so the output holds the tone alone.
    const bool audioOnly = suffix == "m4a" || suffix == "mp3" || suffix == "wav" || suffix == "ogg" || suffix == "wma"
                           || suffix == "ra" || suffix == "mpa";
    if (!audioOnly)
        args << "-f" << "lavfi" << "-i" << QStringLiteral("testsrc=size=320x240:rate=25:duration=%1").arg(length);
    args << "-f" << "lavfi" << "-i" << QStringLiteral("sine=frequency=440:duration=%1").arg(length);
    // Suffixes with no branch here (avi, mp3, wav among them) add no codec options, and ffmpeg
    // chooses from the output path's extension.
    if (suffix == "mp4")
        args << "-c:v" << "libx264" << "-preset" << "ultrafast" << "-pix_fmt" << "yuv420p" << "-c:a" << "aac";
    else if (suffix == "wmv" || suffix == "asf")
        args << "-c:v" << "wmv2" << "-c:a" << "wmav2" << "-f" << "asf";
    else if (suffix == "wma")
        args << "-c:a" << "wmav2" << "-f" << "asf";
    else if (suffix == "mov")
        args << "-c:v" << "mpeg4" << "-c:a" << "aac";
    else if (suffix == "rm" || suffix == "rmvb")
        args << "-c:v" << "rv20" << "-c:a" << "ac3" << "-f" << "rm";
    else if (suffix == "ra")
        args << "-c:a" << "ac3" << "-f" << "rm";
    else if (suffix == "mpg" || suffix == "mpeg")
        args << "-c:v" << "mpeg1video" << "-c:a" << "mp2" << "-f" << "mpeg";
    else if (suffix == "mpa")
        args << "-c:a" << "mp2" << "-f" << "mp2";
    else if (suffix == "webm")
        args << "-c:v" << "libvpx" << "-deadline" << "realtime" << "-c:a" << "libvorbis";
    else if (suffix == "mkv")
        args << "-c:v" << "mpeg4" << "-c:a" << "aac";
    else if (suffix == "ogg")
        args << "-c:a" << "libvorbis";
    else if (suffix == "m4a")
        args << "-c:a" << "aac";
    // The output path must come last; the "-y" given first lets an existing file be overwritten
    // without a question.
    args << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    // Waits at most 120000 ms, two minutes; a timeout or a failure to start both return false
    // here.
    if (!ffmpeg.waitForFinished(120000))
        return false;
    // A zero exit code is not enough on its own: an empty output file also counts as failure.
    return ffmpeg.exitStatus() == QProcess::NormalExit && ffmpeg.exitCode() == 0 && QFileInfo(path).size() > 0;
}

} // namespace kalvio::testing
