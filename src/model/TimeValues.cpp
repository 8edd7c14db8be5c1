/*
 * Converts between millisecond times and their texts, and provides the rounding and lenient number
 * reading that these conversions use. FormatMs and FormatSeconds split values into hours, minutes
 * and seconds with floor division, so negative values still split consistently. ParseTime slices
 * the long form by position after the first colon and reads each slice with LenientNumber.
 * LenientNumber is a small state machine over sign, digits, fraction and exponent. All rounding
 * goes through roundHalfEven.
 */
#include "model/TimeValues.h"

#include <cstdlib>
#include <cmath>
#include <limits>

namespace kalvio {

namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    // C++ division truncates toward zero, so a nonzero remainder with opposite signs takes one
    // off. For example, -7 / 2 gives -4, not -3.
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Appends the last two digits of a non-negative value ("00" followed by the number, cut to two).
void appendLastTwo(QString& out, qint64 value)
{
    if (value < 0) {
        out += (QStringLiteral("00") + QString::number(value)).right(2);
        return;
    }
    out += QLatin1Char(static_cast<char>('0' + (value / 10) % 10));
    out += QLatin1Char(static_cast<char>('0' + value % 10));
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

} // namespace

double roundHalfEven(double value)
{
    const double lower = std::floor(value);
    const double diff = value - lower;
    // Only an exact half reaches the fmod test: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    if (diff < 0.5)
        return lower;
    if (diff > 0.5)
        return lower + 1.0;
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

qint32 roundToInt32(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = roundHalfEven(value);
    // Clamped to the 32-bit ends before the cast, since casting an out-of-range double is
    // undefined.
    if (r >= std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (r <= std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(r);
}

QString FormatMs(qint32 milliseconds)
{
    const qint64 t = milliseconds;
    const qint64 rest = t % 1000;
    QString msText;
    if (rest >= 0) {
        msText = QStringLiteral("000");
        msText[0] = QLatin1Char(static_cast<char>('0' + rest / 100));
        msText[1] = QLatin1Char(static_cast<char>('0' + (rest / 10) % 10));
        msText[2] = QLatin1Char(static_cast<char>('0' + rest % 10));
    } else {
        msText = (QStringLiteral("000") + QString::number(rest)).right(3);
    }
    qint64 w = 0;
    if (rest == 0)
        w = t / 1000;
    else
        w = static_cast<qint64>(roundHalfEven(static_cast<double>(t - 500) / 1000.0));
    // For example, 3723 s gives 1 hour, then 2 minutes from the remaining 123 s, then 3 seconds,
    // shown as 01:02:03.
    const qint64 h = floorDiv(w, 3600);
    QString out;
    out.reserve(16);
    if (h >= 0 && h < 10)
        out += QLatin1Char('0');
    out += QString::number(h);
    out += QLatin1Char(':');
    appendLastTwo(out, floorDiv(w - h * 3600, 60));
    out += QLatin1Char(':');
    appendLastTwo(out, w - floorDiv(w, 60) * 60);
    out += QLatin1Char('.');
    out += msText;
    return out;
}

QString FormatSeconds(qint32 seconds)
{
    const qint64 s = seconds;
    const qint64 h = floorDiv(s, 3600);
    // Unlike the long form, hours are not padded: 3723 s gives 1:02:03.
    QString out = QString::number(h);
    out += QLatin1Char(':');
    appendLastTwo(out, floorDiv(s - h * 3600, 60));
    out += QLatin1Char(':');
    appendLastTwo(out, s - floorDiv(s, 60) * 60);
    return out;
}

double LenientNumber(const QString& text)
{
    // Blanks anywhere are skipped; what remains is read from its start for as long as it forms a
    // number. Whole numbers, the common case, are read without building any text.
    char buffer[64];
    int used = 0;
    bool anyDigit = false;
    bool plainInteger = true;
    double integerValue = 0.0;
    enum class Stage { Sign, Integer, Fraction, ExponentMark, ExponentSign, Exponent } stage = Stage::Sign;
    int exponentStart = -1;
    for (const QChar c : text) {
        if (isBlank(c))
            continue;
        // Characters outside ASCII become '\0', which no stage accepts, so they end the number.
        const char ch = c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\0';
        const bool digit = ch >= '0' && ch <= '9';
        bool take = false;
        switch (stage) {
        case Stage::Sign:
            if (ch == '+' || ch == '-') {
                take = true;
                stage = Stage::Integer;
                break;
            }
            stage = Stage::Integer;
            [[fallthrough]];
        case Stage::Integer:
            if (digit) {
                take = anyDigit = true;
                integerValue = integerValue * 10.0 + (ch - '0');
            } else if (ch == '.') {
                take = true;
                plainInteger = false;
                stage = Stage::Fraction;
            } else if (anyDigit && (ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D')) {
                exponentStart = used;
                take = true;
                stage = Stage::ExponentSign;
            }
            break;
        case Stage::Fraction:
            if (digit) {
                take = anyDigit = true;
            } else if (anyDigit && (ch == 'e' || ch == 'E' || ch == 'd' || ch == 'D')) {
                exponentStart = used;
                take = true;
                stage = Stage::ExponentSign;
            }
            break;
        case Stage::ExponentMark:
        case Stage::ExponentSign:
            if (ch == '+' || ch == '-') {
                take = true;
                stage = Stage::Exponent;
            } else if (digit) {
                take = true;
                stage = Stage::Exponent;
            }
            break;
        case Stage::Exponent:
            take = digit;
            break;
        }
        if (!take)
            break;
        if (used >= static_cast<int>(sizeof(buffer)) - 1) {
            // Absurdly long numbers: keep reading digits into the value only.
            if (stage == Stage::Integer && digit)
                continue;
            break;
        }
        buffer[used++] = (ch == 'd' || ch == 'D') ? 'e' : ch;
    }
    // A sign or a point alone, or an empty text, reads as 0.
    if (!anyDigit)
        return 0.0;
    // An exponent mark without digits after it is not part of the number.
    if (exponentStart >= 0) {
        bool exponentDigits = false;
        for (int i = exponentStart + 1; i < used; ++i)
            exponentDigits = exponentDigits || (buffer[i] >= '0' && buffer[i] <= '9');
        // For example, "12e" or "12e+" keep only "12", and the plain integer path stays open.
        if (!exponentDigits)
            used = exponentStart;
        else
            plainInteger = false;
    }
    // The integer path ignores the buffered digits but still needs the sign, which can only be in
    // the first byte.
    const bool negative = used > 0 && buffer[0] == '-';
    if (plainInteger)
        return negative ? -integerValue : integerValue;
    buffer[used] = '\0';
    const double value = std::strtod(buffer, nullptr);
    return value;
}

TimeParseResult ParseTime(const QString& text)
{
    const qsizetype p = text.indexOf(QLatin1Char(':'));
    if (p < 0)
        return {0, TimeParseError::InvalidArgument};
    // Hours take everything before the colon, and the other fields skip the separators at fixed
    // offsets. For example, "01:02:03.004" reads 1, 2, 3 and 4.
    const double hours = LenientNumber(text.left(p));
    const double minutes = LenientNumber(text.mid(p + 1, 2));
    const double seconds = LenientNumber(text.mid(p + 4, 2));
    const double millis = LenientNumber(text.mid(p + 7, 3));
    const double total = roundHalfEven((hours * 3600.0 + minutes * 60.0 + seconds) * 1000.0 + millis);
    // The sum is checked as a double before the cast, so huge or infinite hours report Overflow
    // instead of wrapping.
    if (!std::isfinite(total) || total > std::numeric_limits<qint32>::max()
        || total < std::numeric_limits<qint32>::min())
        return {0, TimeParseError::Overflow};
    return {static_cast<qint32>(total), TimeParseError::None};
}

} // namespace kalvio
