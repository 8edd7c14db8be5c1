/*
 * Keeps m_waveform in step with one media file. follow clears the shown peaks, then tries the
 * cache file; otherwise it runs ComputeWaveform on the TaskRunner with copies of the decoder,
 * media path and cache path. m_running names the file the running task computes. taskFinished
 * compares it with m_media: when they differ it restarts follow for the newer file, and otherwise
 * it loads the peaks the task just wrote. A change of media during a task cancels that task and
 * waits for it to end, so only one task runs at a time.
 */
#include "timeline/WaveformController.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <utility>

Q_LOGGING_CATEGORY(lcWaveform, "kalvio.timeline.waveform")

namespace kalvio {

WaveformController::WaveformController(QObject* parent)
    : QObject(parent)
{
    connect(&m_runner, &TaskRunner::finished, this, &WaveformController::taskFinished);
}

WaveformController::~WaveformController() = default;

void WaveformController::follow(const QString& mediaFile)
{
    // Because the same file returns early here, taskFinished clears m_media before calling follow
    // again.
    if (mediaFile == m_media)
        return;
    m_media = mediaFile;
    if (!m_waveform.isEmpty()) {
        m_waveform = {};
        emit waveformChanged();
    }
    // With no media, no cache folder or a path that is not a regular file, the waveform stays
    // empty and no task starts.
    if (m_media.isEmpty() || m_cacheFolder.isEmpty() || !QFileInfo(m_media).isFile())
        return;
    QFile cached(WaveformCacheFile(m_cacheFolder, m_media));
    if (cached.open(QIODevice::ReadOnly)) {
        if (std::optional<Waveform> w = ParseWaveform(cached.readAll())) {
            m_waveform = std::move(*w);
            emit waveformChanged();
            return;
        }
    }
    if (!m_decoder)
        return;
    if (m_runner.isRunning()) {
        // The task's end starts the one for the media followed now.
        m_runner.cancel();
        return;
    }
    start();
}

void WaveformController::start()
{
    m_running = m_media;
    const QString cacheFile = WaveformCacheFile(m_cacheFolder, m_media);
    const QString media = m_media;
    // The task gets copies, so it does not read the controller's members while it runs.
    Decoder decoder = m_decoder;
    m_runner.start(std::make_shared<FunctionTask>(
        QStringLiteral("Reading the sound of %1").arg(QFileInfo(media).fileName()),
        [decoder, media, cacheFile](TaskContext& context) { return ComputeWaveform(decoder, media, cacheFile, context); }));
}

void WaveformController::taskFinished(const TaskResult& result)
{
    // The exchange clears m_running before any restart, so start can set it again for the next
    // task.
    const QString done = std::exchange(m_running, QString());
    if (done != m_media) {
        // The media changed meanwhile: its waveform is what is wanted now.
        const QString wanted = std::exchange(m_media, QString());
        follow(wanted);
        return;
    }
    // Only failures are reported. Any other unsuccessful result, such as a cancel, ends quietly.
    if (!result.succeeded()) {
        if (result.failed()) {
            qCInfo(lcWaveform) << "no waveform for" << done << result.message;
            emit failed(result.message);
        }
        return;
    }
    // Peaks are read back from the cache file the task wrote. If the file cannot be parsed, the
    // waveform stays empty and no signal is sent.
    QFile cached(WaveformCacheFile(m_cacheFolder, done));
    if (cached.open(QIODevice::ReadOnly)) {
        if (std::optional<Waveform> w = ParseWaveform(cached.readAll())) {
            m_waveform = std::move(*w);
            emit waveformChanged();
        }
    }
}

TaskResult ComputeWaveform(const WaveformController::Decoder& decoder, const QString& media, const QString& cacheFile,
                           TaskContext& context)
{
    const QString folder = QFileInfo(cacheFile).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return TaskResult::failure(QStringLiteral("The folder %1 could not be made.").arg(folder));
    PeakMeter meter;
    const TaskResult decoded = decoder(media, meter, context);
    if (!decoded.succeeded())
        return decoded;
    // Cancellation is checked after a successful decode, so a decoder that ignores the request
    // still leaves no cache file behind.
    if (context.cancelRequested())
        return TaskResult::cancel();
    QSaveFile out(cacheFile);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves no partial cache file.
    if (!out.open(QIODevice::WriteOnly) || out.write(SerializeWaveform(meter.finish())) < 0 || !out.commit())
        return TaskResult::failure(QStringLiteral("%1 could not be written: %2").arg(cacheFile, out.errorString()));
    return TaskResult::success();
}

} // namespace kalvio

// Here rather than in one shared object, so a program links only the classes it uses.
#include "moc_WaveformController.cpp"
