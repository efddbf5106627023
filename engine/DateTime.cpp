#include "engine/DateTime.h"

#include <QLocale>

#include <cmath>

namespace {
const QDate kEpoch(1899, 12, 30);
} // namespace

double DateToDays(const QDate &date) {
    return static_cast<double>(kEpoch.daysTo(date));
}

QDate DaysToDate(double days) {
    return kEpoch.addDays(static_cast<qint64>(std::floor(days)));
}

seams::Seam<QString()> ShortDateFormat{
    [] { return QLocale::system().dateFormat(QLocale::ShortFormat); }};

seams::Seam<QDateTime()> Clock{[] { return QDateTime::currentDateTime(); }};

QDate Today() {
    return Clock().date();
}

QString ShortDateText(const QDate &date) {
    return QLocale::system().toString(date, ShortDateFormat());
}

QString ShortDateText(double days) {
    return ShortDateText(DaysToDate(days));
}

std::optional<QDate> ParseShortDate(const QString &text) {
    const QString format = ShortDateFormat();
    const QString trimmed = text.trimmed();
    QDate date = QLocale::system().toDate(trimmed, format);
    if (!date.isValid())
        date = QDate::fromString(trimmed, format);
    if (!date.isValid())
        return std::nullopt;
    const bool twoDigitYear =
        format.contains(QLatin1String("yy")) && !format.contains(QLatin1String("yyyy"));
    if (twoDigitYear) {
        // Qt reads "yy" as 1900..1999; move the year to the century that puts it within
        // fifty years of today.
        const int current = Today().year();
        int year = date.year() % 100;
        int candidate = current - current % 100 + year;
        if (candidate > current + 50)
            candidate -= 100;
        else if (candidate <= current - 50)
            candidate += 100;
        date = QDate(candidate, date.month(), date.day());
        if (!date.isValid())
            return std::nullopt;
    }
    return date;
}
