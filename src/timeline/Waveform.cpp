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
    Waveform w;
    if (sampleRate <= 0)
        return w;
    const qsizetype samples = pcm.size() / 2;
    const double perPeak = static_cast<double>(sampleRate) / Waveform::kPeaksPerSecond;
    const qsizetype count = static_cast<qsizetype>(std::ceil(samples / perPeak));
    w.peaks.resize(count);
    const auto* data = reinterpret_cast<const uchar*>(pcm.constData());
    for (qsizetype p = 0; p < count; ++p) {
        const qsizetype from = static_cast<qsizetype>(p * perPeak);
        const qsizetype to = qMin(samples, static_cast<qsizetype>((p + 1) * perPeak));
        int loudest = 0;
        for (qsizetype s = from; s < to; ++s)
            loudest = qMax(loudest, std::abs(static_cast<int>(qFromLittleEndian<qint16>(data + 2 * s))));
        w.peaks[p] = static_cast<quint8>(qMin(255, (loudest * 255 + 16383) / 32767));
    }
    return w;
}

QByteArray SerializeWaveform(const Waveform& waveform)
{
    QByteArray out = kHeader;
    out.append(reinterpret_cast<const char*>(waveform.peaks.constData()), waveform.peaks.size());
    return out;
}

std::optional<Waveform> ParseWaveform(const QByteArray& data)
{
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
    hash.addData(info.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(info.size()));
    hash.addData(QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
    return cacheFolder + QLatin1Char('/') + QString::fromLatin1(hash.result().toHex()) + QStringLiteral(".peaks");
}

} // namespace kalvio
