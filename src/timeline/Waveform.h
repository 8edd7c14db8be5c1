#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <optional>

namespace kalvio {

// The loudness of the media's audio along the timeline: the loudest sample of every 20 ms, as a
// fraction of full scale in 0..255. Enough to see pauses and speech at every zoom level.
struct Waveform {
    static constexpr int kPeaksPerSecond = 50;
    QVector<quint8> peaks;

    bool isEmpty() const { return peaks.isEmpty(); }
    qint64 lengthMs() const { return static_cast<qint64>(peaks.size()) * 1000 / kPeaksPerSecond; }
    // The loudest peak of [fromMs, toMs) (at least the one peak at fromMs); 0 outside the audio.
    int peakBetween(double fromMs, double toMs) const;

    bool operator==(const Waveform&) const = default;
};

// Peaks of mono signed 16-bit little-endian samples at `sampleRate` (an odd last byte is ignored).
Waveform PeaksOfPcm(const QByteArray& pcm, int sampleRate);

// The same peaks from samples that arrive in pieces of any size (a decoder's output as it comes),
// without keeping the samples: the rate first, then the pieces, then the waveform.
class PeakMeter {
public:
    // Samples per second of what follows; 0 or less takes nothing.
    void start(int sampleRate);
    int sampleRate() const { return m_rate; }
    void add(const char* data, qsizetype size);
    // Samples as fractions of full scale (a decoder's floating-point output, channels mixed).
    void addLevels(const float* samples, qsizetype count);
    // The peaks so far, the last one of whatever samples it has.
    Waveform finish();

private:
    void sample(int value);
    // Ends the peaks that end before the next sample; the samples up to the next end.
    qint64 samplesInThisPeak(qint64 left);

    int m_rate = 0;
    double m_perPeak = 0;
    qint64 m_sample = 0;   // index of the next sample
    qint64 m_peakEnd = 0;  // the first sample of the next peak
    int m_loudest = 0;
    bool m_open = false;   // the current peak has a sample
    int m_oddByte = -1;    // the first byte of a sample split between two pieces
    Waveform m_waveform;
};

// The cache file's text: a header line and the peaks. ParseWaveform refuses anything else.
QByteArray SerializeWaveform(const Waveform& waveform);
std::optional<Waveform> ParseWaveform(const QByteArray& data);

// Where the peaks of a media file are kept in `cacheFolder`: named by the file's path, size and
// time of change, so an edited or replaced file is read again.
QString WaveformCacheFile(const QString& cacheFolder, const QString& mediaFile);

} // namespace kalvio
