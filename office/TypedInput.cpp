/*
 * Turns a typed cell entry into a cell value by trying its readings in order: a leading apostrophe
 * forces text, then a number, then a time, then a date, and finally text. The number reading
 * accepts a comma only under a comma locale. Times and dates become day counts carrying a number
 * format, so the cell shows them as typed.
 */
#include "office/TypedInput.h"

#include "engine/DateTime.h"

#include <QLocale>
#include <QRegularExpression>

namespace office {

namespace {

std::optional<double> readNumber(const QString &text) {
    // The point always, and the system's own decimal separator (a comma under ru_RU).
    static const QRegularExpression pattern(
        QStringLiteral(R"(^[+-]?(\d+(?:[.,]\d*)?|[.,]\d+)(?:[eE][+-]?\d{1,3})?$)"));
    // The pattern accepts either separator. Under a locale with a point, "1,5" fails here later
    // and goes on to the time, date and text readings.
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    QString canonical = text;
    const QString systemPoint = QLocale::system().decimalPoint();
    if (canonical.contains(QLatin1Char(','))) {
        if (systemPoint != QLatin1String(","))
            return std::nullopt;
        // Under ru_RU, "1,5" becomes "1.5", which the C locale then reads as 1.5.
        canonical.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double value = QLocale::c().toDouble(canonical, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<CellValue> readTime(const QString &text) {
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(\d{1,4}):(\d{1,2})(?::(\d{1,2}))?$)"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const int hours = match.captured(1).toInt();
    const int minutes = match.captured(2).toInt();
    const bool hasSeconds = match.hasCaptured(3);
    const int seconds = hasSeconds ? match.captured(3).toInt() : 0;
    // Hours have no upper limit beyond four digits, so "30:15" is a valid time, while "1:75" is no
    // time.
    if (minutes > 59 || seconds > 59)
        return std::nullopt;
    const double value = (hours * 3600.0 + minutes * 60.0 + seconds) / kSecondsPerDay;
    NumberFormat format = hasSeconds ? NumberFormat::TimeSeconds : NumberFormat::Time;
    // Without the elapsed format, a value of a day or more would show with its whole days dropped.
    if (hours >= 24)
        format = NumberFormat::ElapsedHours;
    return CellValue::makeNumber(value, format);
}

std::optional<CellValue> readDate(const QString &text) {
    const auto date = ParseShortDate(text);
    if (!date)
        return std::nullopt;
    // Serial dates begin in 1900, which the file format holds to be a leap year: the two
    // months before its phantom 29 February count one day less.
    if (*date < QDate(1900, 1, 1) || date->year() > 9999)
        return std::nullopt;
    double days = DateToDays(*date);
    // The serial count has a 29 February 1900 that the calendar lacks, so the dates before it sit
    // one day lower.
    if (*date < QDate(1900, 3, 1))
        days -= 1;
    return CellValue::makeNumber(days, NumberFormat::ShortDate);
}

} // namespace

CellValue ReadTypedInput(const QString &text) {
    if (text.isEmpty())
        return CellValue();
    // The apostrophe is checked before trimming, so " '5" is not forced to text and falls to the
    // later readings.
    if (text.startsWith(QLatin1Char('\'')))
        return CellValue::makeText(text.mid(1));
    const QString trimmed = text.trimmed();
    // Numbers are tried before times and dates so that a bare "12" stays a number. The trimmed
    // text is parsed, but untrimmed text is kept as typed.
    if (const auto number = readNumber(trimmed))
        return CellValue::makeNumber(*number);
    if (const auto time = readTime(trimmed))
        return *time;
    if (const auto date = readDate(trimmed))
        return *date;
    return CellValue::makeText(text);
}

} // namespace office
