#pragma once

#include "seams/Seam.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

// Date-time values are a double count of days since 30 December 1899; the fraction is the
// time of day. Every date the user sees, every date written into a statement and every date
// put into the sheet is the same text: the system's short date format.

// The length of a day in the units the playlist's durations and times of day are counted in.
inline constexpr double kSecondsPerDay = 86'400.0;
inline constexpr double kMsPerDay = kSecondsPerDay * 1000.0;

double DateToDays(const QDate &date);
// Whole days are truncated towards the epoch's side, so a value with a time still names its day.
QDate DaysToDate(double days);

// The system's short date format. Tests pin others to check locales with two-digit years or
// slashes.
extern seams::Seam<QString()> ShortDateFormat;
// The system's clock: the date and time of day where the program runs. Tests set a moment of
// their own.
extern seams::Seam<QDateTime()> Clock;
// Today's date by the clock, as the user's own calendar has it.
QDate Today();

QString ShortDateText(double days);
QString ShortDateText(const QDate &date);

// Reads a date in the short date format. A two-digit year is taken within fifty years of the
// current year, so the text written for any date reads back as that date.
std::optional<QDate> ParseShortDate(const QString &text);
