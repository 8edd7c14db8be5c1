#include "model/TimeValues.h"

#include <cfenv>
#include <cmath>
#include <limits>

namespace kalvio {

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

QString lastTwo(qint64 value)
{
    return (QStringLiteral("00") + QString::number(value)).right(2);
}

// Halves go to the even neighbour, as every rounding of times in the program does.
double roundHalfEven(double value)
{
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(saved);
    return rounded;
}

} // namespace

QString FormatMs(qint32 milliseconds)
{
    const qint64 t = milliseconds;
    const QString msText = (QStringLiteral("000") + QString::number(t % 1000)).right(3);
    qint64 w = 0;
    if (msText == QLatin1String("000"))
        w = t / 1000;
    else
        w = static_cast<qint64>(roundHalfEven(static_cast<double>(t - 500) / 1000.0));
    const qint64 h = floorDiv(w, 3600);
    QString hours = QString::number(h);
    if (h >= 0 && hours.size() < 2)
        hours.prepend(QLatin1Char('0'));
    const qint64 minutes = floorDiv(w - h * 3600, 60);
    const qint64 seconds = w - floorDiv(w, 60) * 60;
    return hours + QLatin1Char(':') + lastTwo(minutes) + QLatin1Char(':') + lastTwo(seconds)
           + QLatin1Char('.') + msText;
}

QString FormatSeconds(qint32 seconds)
{
    const qint64 s = seconds;
    const qint64 h = floorDiv(s, 3600);
    const qint64 minutes = floorDiv(s - h * 3600, 60);
    const qint64 secs = s - floorDiv(s, 60) * 60;
    return QString::number(h) + QLatin1Char(':') + lastTwo(minutes) + QLatin1Char(':') + lastTwo(secs);
}

double LenientNumber(const QString& text)
{
    QString compact;
    compact.reserve(text.size());
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            compact.append(c);
    }
    qsizetype i = 0;
    const qsizetype n = compact.size();
    auto isDigit = [&](qsizetype at) { return at < n && compact.at(at) >= QLatin1Char('0') && compact.at(at) <= QLatin1Char('9'); };
    QString number;
    if (i < n && (compact.at(i) == QLatin1Char('+') || compact.at(i) == QLatin1Char('-')))
        number.append(compact.at(i++));
    bool anyDigit = false;
    while (isDigit(i)) {
        number.append(compact.at(i++));
        anyDigit = true;
    }
    if (i < n && compact.at(i) == QLatin1Char('.')) {
        number.append(compact.at(i++));
        while (isDigit(i)) {
            number.append(compact.at(i++));
            anyDigit = true;
        }
    }
    if (!anyDigit)
        return 0.0;
    if (i < n && QStringLiteral("eEdD").contains(compact.at(i))) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (compact.at(j) == QLatin1Char('+') || compact.at(j) == QLatin1Char('-')))
            exponent.append(compact.at(j++));
        if (isDigit(j)) {
            while (isDigit(j))
                exponent.append(compact.at(j++));
            number.append(exponent);
        }
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (ok)
        return value;
    // Only an exponent too large to represent makes the conversion fail.
    return number.startsWith(QLatin1Char('-')) ? -std::numeric_limits<double>::infinity()
                                               : std::numeric_limits<double>::infinity();
}

TimeParseResult ParseTime(const QString& text)
{
    const qsizetype p = text.indexOf(QLatin1Char(':'));
    if (p < 0)
        return {0, TimeParseError::InvalidArgument};
    const double hours = LenientNumber(text.left(p));
    const double minutes = LenientNumber(text.mid(p + 1, 2));
    const double seconds = LenientNumber(text.mid(p + 4, 2));
    const double millis = LenientNumber(text.mid(p + 7, 3));
    const double total = roundHalfEven((hours * 3600.0 + minutes * 60.0 + seconds) * 1000.0 + millis);
    if (!std::isfinite(total) || total > std::numeric_limits<qint32>::max()
        || total < std::numeric_limits<qint32>::min())
        return {0, TimeParseError::Overflow};
    return {static_cast<qint32>(total), TimeParseError::None};
}

} // namespace kalvio
