// The facts of each media file, kept between runs: a probe of a long MP4 takes most of a second,
// and the window, the preview and each command would otherwise probe the same file again.
#include "platform/FfmpegTranscoder.h"

#include "generate/PlayableMedia.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace kalvio {

namespace {

QString hex(const QByteArray& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex().left(20));
}

// One state of a media file: its path, size and modification time.
struct MediaState {
    QString path;
    qint64 size = 0;
    qint64 modifiedMs = 0;

    // "<key of the path>-<key of the state>.json": a new state of the file replaces its old facts.
    QString pathPrefix() const { return hex(path.toUtf8()) + QLatin1Char('-'); }
    QString fileName() const
    {
        return pathPrefix() + hex(path.toUtf8() + '\n' + QByteArray::number(size) + '\n' + QByteArray::number(modifiedMs))
               + QStringLiteral(".json");
    }
};

QJsonObject toJson(const MediaState& state, const MediaStreamInfo& info)
{
    return QJsonObject{{QStringLiteral("path"), state.path},
                       {QStringLiteral("size"), QString::number(state.size)},
                       {QStringLiteral("modifiedMs"), QString::number(state.modifiedMs)},
                       {QStringLiteral("formatName"), info.formatName},
                       {QStringLiteral("videoCodec"), info.videoCodec},
                       {QStringLiteral("pixelFormat"), info.pixelFormat},
                       {QStringLiteral("width"), info.width},
                       {QStringLiteral("height"), info.height},
                       {QStringLiteral("audioCodec"), info.audioCodec},
                       {QStringLiteral("durationMs"), QString::number(info.durationMs)}};
}

// The kept facts of exactly this state; false when there are none (or they are of another file).
bool readFacts(const QString& file, const MediaState& state, MediaStreamInfo& info)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    if (o.value(QLatin1String("path")).toString() != state.path
        || o.value(QLatin1String("size")).toString() != QString::number(state.size)
        || o.value(QLatin1String("modifiedMs")).toString() != QString::number(state.modifiedMs))
        return false;
    info.probed = true;
    info.formatName = o.value(QLatin1String("formatName")).toString();
    info.videoCodec = o.value(QLatin1String("videoCodec")).toString();
    info.pixelFormat = o.value(QLatin1String("pixelFormat")).toString();
    info.width = o.value(QLatin1String("width")).toInt();
    info.height = o.value(QLatin1String("height")).toInt();
    info.audioCodec = o.value(QLatin1String("audioCodec")).toString();
    info.durationMs = o.value(QLatin1String("durationMs")).toString().toLongLong();
    return true;
}

void keepFacts(const QString& folder, const MediaState& state, const MediaStreamInfo& info)
{
    if (!QDir().mkpath(folder))
        return;
    // Written whole under a scratch name and renamed: another program reading at the same time
    // sees the old facts or the new ones, never a part.
    QSaveFile f(folder + QLatin1Char('/') + state.fileName());
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QJsonDocument(toJson(state, info)).toJson(QJsonDocument::Compact));
    if (!f.commit())
        return;
    const QStringList older = QDir(folder).entryList({state.pathPrefix() + QLatin1Char('*')}, QDir::Files);
    for (const QString& name : older) {
        if (name != state.fileName())
            QFile::remove(folder + QLatin1Char('/') + name);
    }
}

} // namespace

QString DefaultMediaFactsFolder()
{
    return DefaultPlayableCacheFolder() + QStringLiteral("/facts");
}

MediaStreamInfo ProbeMediaFacts(const MediaTools& tools, const QString& path, const QString& factsFolder)
{
    const QFileInfo file(path);
    if (!file.isFile() || factsFolder.isEmpty())
        return ProbeMedia(tools, path);
    const MediaState state{file.absoluteFilePath(), file.size(), file.lastModified().toMSecsSinceEpoch()};
    MediaStreamInfo info;
    if (readFacts(factsFolder + QLatin1Char('/') + state.fileName(), state, info))
        return info;
    info = ProbeMedia(tools, path);
    if (info.probed)
        keepFacts(factsFolder, state, info);
    return info;
}

} // namespace kalvio
