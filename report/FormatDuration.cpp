#include "report/FormatDuration.h"

#include "engine/DateTime.h"
#include "report/ReportError.h"

#include <cmath>
#include <cstdint>

namespace {

// Whole milliseconds of a day, for the remainder that wraps a rounded-up time to midnight.
constexpr auto MsPerDay = static_cast<std::int64_t>(kMsPerDay);

// "%N.Nd": at least `digits` digits, leading zeros; a longer number is printed in full.
QString ZeroPadded(std::int32_t n, int digits) {
    return QString::number(n).rightJustified(digits, QLatin1Char('0'));
}

// "%5d": right-aligned in five characters with leading spaces.
QString SpacePadded(std::int32_t n) {
    return QString::number(n).rightJustified(5, QLatin1Char(' '));
}

} // namespace

// Round half to even, spelled out so that no rounding mode left behind by other code can change
// it.
double RoundHalfEven(double x) {
    const double below = std::floor(x);
    const double rest = x - below;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(below, 2.0) != 0.0))
        return below + 1.0;
    return below;
}

QString FormatDuration(int mode, double value) {
    if (std::isnan(value))
        throw ReportError("A duration or time is not a number");
    if (value < 0)
        value = 0;
    // Whole days must fit in 16 unsigned bits, like the day count of the decomposition.
    const double wholeDays = value >= 1.0 ? std::trunc(value) : 0.0;
    if (wholeDays >= 65536.0)
        throw ReportError("A duration or time of 65,536 days or more cannot be shown");
    const auto d = static_cast<std::int32_t>(wholeDays);

    // A fraction rounded up to a full day wraps to midnight; that day is not carried into D.
    const auto t =
        static_cast<std::int64_t>(RoundHalfEven((value - wholeDays) * double(MsPerDay))) % MsPerDay;
    const auto h = static_cast<std::int32_t>(t / 3'600'000);
    const auto m = static_cast<std::int32_t>(t / 60'000 % 60);
    const auto s = static_cast<std::int32_t>(t / 1'000 % 60);
    const auto ms = static_cast<std::int32_t>(t % 1'000);
    const std::int32_t tenths = ms / 100;
    const std::int32_t hundredths = ms / 10;

    const std::int32_t totalHours = d * 24 + h;
    const std::int32_t totalMinutes = totalHours * 60 + m;
    // Modes 7 and 10 count the seconds of the time of day only.
    const std::int32_t daySeconds = (h * 60 + m) * 60 + s;
    const QLatin1Char colon(':');
    const QLatin1Char dot('.');

    switch (mode) {
    case 0:
        if (d == 0)
            return ZeroPadded(h, 2) + colon + ZeroPadded(m, 2) + colon + ZeroPadded(s, 2);
        [[fallthrough]];
    case 5:
        return QString::number(d) + QLatin1Char(' ') + ZeroPadded(h, 2) + colon + ZeroPadded(m, 2) +
               colon + ZeroPadded(s, 2);
    case 1:
        return ZeroPadded(totalHours, 2) + colon + ZeroPadded(m, 2) + colon + ZeroPadded(s, 2);
    case 2:
        return ZeroPadded(totalHours, 2) + colon + ZeroPadded(m, 2);
    case 3:
        return ZeroPadded(totalMinutes, 2) + colon + ZeroPadded(s, 2);
    case 4:
        return ZeroPadded(totalHours, 2) + colon + ZeroPadded(m, 2) + colon + ZeroPadded(s, 2) +
               dot + ZeroPadded(tenths, 1);
    case 6:
        return ZeroPadded(totalMinutes, 2) + colon + ZeroPadded(s, 2) + dot + ZeroPadded(tenths, 1);
    case 7:
        return SpacePadded(daySeconds);
    case 8:
        return ZeroPadded(totalMinutes, 2) + colon + ZeroPadded(s, 2) + dot +
               ZeroPadded(hundredths, 2);
    case 9:
        return ZeroPadded(totalMinutes, 2) + colon + ZeroPadded(s, 2) + dot + ZeroPadded(ms, 3);
    case 10:
        return SpacePadded(daySeconds) + dot + ZeroPadded(tenths, 1);
    default:
        return QStringLiteral("!FORMAT!");
    }
}
