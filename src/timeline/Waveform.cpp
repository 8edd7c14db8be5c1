/*
 * Reduces audio to one loudness byte per 20 ms, stores those peaks as cache text and names cache
 * files. PeakMeter::start resets every field. add and addLevels then take the samples in pieces,
 * and each piece is split into runs that stay inside one peak. samplesInThisPeak closes every peak
 * whose end has been reached before a run is counted. finish closes the last, partial peak.
 * PeaksOfPcm is that sequence over a single buffer.
 */
#include "timeline/Waveform.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kalvio {

namespace {

const QByteArray kHeader = QByteArrayLiteral("KALVIO-PEAKS 1 50\n");

} // namespace

int Waveform::peakBetween(double fromMs, double toMs) const
{
    // Worked example: 130 to 170 ms gives first = floor(6.5) = 6 and last = ceil(8.5) = 9, so
    // peaks 6 to 8 are read. When both ends fall on one index, last is pushed to first + 1 so one
    // peak is still read. Negative indices are skipped, and indices past the end read nothing,
    // giving 0.
    const qsizetype first = static_cast<qsizetype>(std::floor(fromMs * kPeaksPerSecond / 1000.0));
    qsizetype last = static_cast<qsizetype>(std::ceil(toMs * kPeaksPerSecond / 1000.0));
    last = qMax(last, first + 1);
    int peak = 0;
    for (qsizetype i = qMax<qsizetype>(first, 0); i < qMin(last, peaks.size()); ++i)
        peak = qMax(peak, static_cast<int>(peaks.at(i)));
    return peak;
}

Waveform PeaksOfPcm(const QByteArray& pcm, int sampleRate)
{
    PeakMeter meter;
    meter.start(sampleRate);
    // The mask drops an odd last byte so that only whole samples reach the meter.
    meter.add(pcm.constData(), pcm.size() & ~qsizetype(1));
    return meter.finish();
}

namespace {

quint8 peakByte(int loudest)
{
    // Scales 0..32767 to 0..255, rounding to nearest. For example, 16384 gives (4177920 + 16383) /
    // 32767 = 128.
    return static_cast<quint8>(qMin(255, (loudest * 255 + 16383) / 32767));
}

} // namespace

void PeakMeter::start(int sampleRate)
{
    *this = PeakMeter();
    m_rate = qMax(0, sampleRate);
    // At 44100 Hz each peak spans 882 samples. For a rate such as 8001 the 160.02 samples per peak
    // are floored at each end, so the fraction is spread over the peaks.
    m_perPeak = static_cast<double>(m_rate) / Waveform::kPeaksPerSecond;
    m_peakEnd = static_cast<qint64>(m_perPeak);
}

qint64 PeakMeter::samplesInThisPeak(qint64 left)
{
    // Sample s belongs to peak p when floor(p * perPeak) <= s < floor((p + 1) * perPeak).
    while (m_sample >= m_peakEnd) {
        // One pass closes one peak. Below 50 Hz a peak can end before any sample arrives, and it
        // is then closed with 0.
        m_waveform.peaks.append(peakByte(m_loudest));
        m_loudest = 0;
        m_open = false;
        // With n peaks already closed, the next one ends at floor((n + 1) * perPeak).
        m_peakEnd = static_cast<qint64>((m_waveform.peaks.size() + 1) * m_perPeak);
    }
    // The run never crosses into the next peak, so callers can fold a plain maximum over it.
    return qMin(left, m_peakEnd - m_sample);
}

void PeakMeter::sample(int value)
{
    // Called only to close finished peaks. After its loop the current peak always has room for
    // this one sample.
    samplesInThisPeak(1);
    m_loudest = qMax(m_loudest, std::abs(value));
    m_open = true;
    ++m_sample;
}

void PeakMeter::add(const char* data, qsizetype size)
{
    if (m_rate <= 0 || size <= 0)
        return;
    const auto* bytes = reinterpret_cast<const uchar*>(data);
    qsizetype i = 0;
    // A byte left over from the previous piece pairs with this piece's first byte to form one
    // little-endian sample.
    if (m_oddByte >= 0) {
        const uchar pair[2] = {static_cast<uchar>(m_oddByte), bytes[0]};
        sample(qFromLittleEndian<qint16>(pair));
        m_oddByte = -1;
        i = 1;
    }
    // Whole runs of samples within one peak at a time: the loop over a run is a plain maximum,
    // which an hour of sound (160 million samples) needs to be.
    const uchar* at = bytes + i;
    // Worked example: a 7-byte piece with no leftover byte gives 3 samples and keeps the last
    // byte. With a leftover byte, 1 byte completes a sample and the remaining 6 bytes give 3
    // samples, with none kept.
    qint64 left = (size - i) / 2;
    while (left > 0) {
        const qint64 run = samplesInThisPeak(left);
        int loudest = m_loudest;
        for (qint64 k = 0; k < run; ++k) {
            // Decodes little-endian inline. The magnitude is taken in int, so -32768 becomes 32768
            // and peakByte clips it to 255.
            const int v = static_cast<qint16>(static_cast<quint16>(at[2 * k] | (at[2 * k + 1] << 8)));
            loudest = qMax(loudest, v < 0 ? -v : v);
        }
        m_loudest = loudest;
        m_open = true;
        m_sample += run;
        at += 2 * run;
        left -= run;
    }
    // Parity is checked on the bytes after the pairing step, so a leftover byte is kept exactly
    // when one byte is left unpaired.
    if ((size - i) & 1)
        m_oddByte = bytes[size - 1];
}

void PeakMeter::addLevels(const float* samples, qsizetype count)
{
    if (m_rate <= 0 || count <= 0)
        return;
    qint64 left = count;
    while (left > 0) {
        const qint64 run = samplesInThisPeak(left);
        // Four independent running maxima, which the compiler can keep in one vector register.
        float most[4] = {0, 0, 0, 0};
        qint64 k = 0;
        for (; k + 4 <= run; k += 4)
            for (int j = 0; j < 4; ++j) {
                const float v = std::fabs(samples[k + j]);
                most[j] = v > most[j] ? v : most[j];
            }
        // The tail that does not fill a group of four folds into the first lane.
        for (; k < run; ++k) {
            const float v = std::fabs(samples[k]);
            most[0] = v > most[0] ? v : most[0];
        }
        const float loudest = std::max(std::max(most[0], most[1]), std::max(most[2], most[3]));
        // As the sample would be in 16 bits: full scale is 32768, and louder is clipped there.
        const int asSample = loudest >= 1.0f ? 32768 : static_cast<int>(std::lround(loudest * 32768.0f));
        m_loudest = qMax(m_loudest, asSample);
        m_open = true;
        m_sample += run;
        samples += run;
        left -= run;
    }
}

Waveform PeakMeter::finish()
{
    // Only a peak that has samples is appended. A second call with nothing added in between
    // returns the same peaks.
    if (m_open) {
        m_waveform.peaks.append(peakByte(m_loudest));
        m_open = false;
        m_loudest = 0;
    }
    return m_waveform;
}

QByteArray SerializeWaveform(const Waveform& waveform)
{
    QByteArray out = kHeader;
    out.append(reinterpret_cast<const char*>(waveform.peaks.constData()), waveform.peaks.size());
    return out;
}

std::optional<Waveform> ParseWaveform(const QByteArray& data)
{
    // Data not starting with the exact header is refused. Everything after the header is taken as
    // peak bytes, so a bare header gives an empty waveform.
    if (!data.startsWith(kHeader))
        return std::nullopt;
    Waveform w;
    const qsizetype n = data.size() - kHeader.size();
    w.peaks.resize(n);
    std::copy(data.constBegin() + kHeader.size(), data.constEnd(), reinterpret_cast<char*>(w.peaks.data()));
    return w;
}

QString WaveformCacheFile(const QString& cacheFolder, const QString& mediaFile)
{
    const QFileInfo info(mediaFile);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The path, size and modification time, as text, are hashed with SHA-1, and the hex digest
    // becomes the file name. A change to any of the three points to another cache file.
    hash.addData(info.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(info.size()));
    hash.addData(QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
    return cacheFolder + QLatin1Char('/') + QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".peaks");
}

} // namespace kalvio
