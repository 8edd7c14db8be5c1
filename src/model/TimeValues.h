#pragma once

#include <QString>

namespace kalvio {

// Long form HH:MM:SS.mmm (hours at least two digits). Defined for times of 0 or more.
QString FormatMs(qint32 milliseconds);

// Short form H:MM:SS used on the timeline ruler. Defined for 0 or more seconds.
QString FormatSeconds(qint32 seconds);

enum class TimeParseError { None, InvalidArgument, Overflow };

struct TimeParseResult {
    qint32 ms = 0;
    TimeParseError error = TimeParseError::None;
    bool ok() const { return error == TimeParseError::None; }
};

// Reads the long form back. The fields are taken by position from the first ":" (hours before it,
// then 2, 2 and 3 characters), each read leniently: blanks are skipped, a field without a number
// counts 0. A text without ":" is InvalidArgument; a result outside 32 bits is Overflow.
TimeParseResult ParseTime(const QString& text);

// Rounds to the nearest whole number, halves to the even neighbour: every conversion of a
// computed time or position to a whole number goes this way.
double roundHalfEven(double value);

// roundHalfEven, then held inside the 32-bit range; not-a-number gives 0.
qint32 roundToInt32(double value);

// Lenient reading of a decimal number: blanks anywhere are skipped and the longest leading part
// that forms a number is taken (sign, digits, decimal point, exponent); 0 when there is none.
double LenientNumber(const QString& text);

} // namespace kalvio
