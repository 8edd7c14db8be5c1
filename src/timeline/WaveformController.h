#pragma once

#include "timeline/Waveform.h"
#include "util/Task.h"

#include <QObject>
#include <QString>
#include <functional>

namespace kalvio {

// The waveform of the project's media for the timeline. Peaks are read from the cache when they
// were computed before; otherwise a background task has the decoder feed the sound, as it decodes
// it, to a meter of peaks (no samples are kept) and keeps the peaks in the cache. Without a
// decoder (headless runs, tests of other parts) there is no waveform.
class WaveformController : public QObject {
    Q_OBJECT
public:
    // Feeds the sound of `media` to the meter as it decodes it: meter.start(rate) once, then the
    // mono samples in pieces (16-bit bytes or levels), checking for cancellation.
    using Decoder = std::function<TaskResult(const QString& media, PeakMeter& meter, TaskContext& context)>;

    explicit WaveformController(QObject* parent = nullptr);
    ~WaveformController() override;

    void setDecoder(Decoder decoder) { m_decoder = std::move(decoder); }
    void setCacheFolder(const QString& folder) { m_cacheFolder = folder; }
    QString cacheFolder() const { return m_cacheFolder; }

    // Shows the waveform of `mediaFile` ("" for none): at once from the cache, or once the task
    // has computed it. A change of media while a task runs cancels it. Calling it again with the
    // same file does nothing.
    void follow(const QString& mediaFile);
    QString media() const { return m_media; }
    const Waveform& waveform() const { return m_waveform; }
    bool computing() const { return m_runner.isRunning(); }

signals:
    void waveformChanged();
    // Computing the peaks failed (no audio, no decoder program); the strip simply shows none.
    void failed(const QString& why);

private:
    void start();
    void taskFinished(const TaskResult& result);

    Decoder m_decoder;
    QString m_cacheFolder;
    QString m_media;
    QString m_running; // the media the running task computes
    Waveform m_waveform;
    TaskRunner m_runner;
};

// The peaks of `media` computed with `decoder`, written to `cacheFile` atomically. Runs on the
// calling thread.
TaskResult ComputeWaveform(const WaveformController::Decoder& decoder, const QString& media, const QString& cacheFile,
                           TaskContext& context);

} // namespace kalvio
