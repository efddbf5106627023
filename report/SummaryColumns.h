#pragma once

#include "report/Quota.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>

// The quota summary's columns of an interval, declared once: one row per column in
// SummaryColumns(), in the order the CSV and the workbook give them. The CSV prints the rows that
// have a CSV name; the workbook shows, under each interval, the rows that have a heading (the
// EU-language licence's only under that licence). How many columns an interval has in the
// workbook and where each stands follow from the rows.

// The names of the columns the code looks up: the chart's shares, the tests.
enum IntervalColumn {
    kSongs,
    kDomesticSongs,
    kSongShare,
    kDomesticTime,
    kForeignTime,
    kTimeShare,
    kThreshold,
    kBasis,
    kMet,
    kShortBy, // what a missed share lacks: songs, or playing time
    kShortItems,
    kNoWords,
    kEuSongs,
    kEuShare,
    kEuMet,
    kNearMiss,
    kRows, // the rows of the log read for the interval: 0 where the date is missing from it
};

// One interval's value in one column, as the CSV prints it and the workbook shows it.
struct SummaryValue {
    enum class Kind {
        None,    // nothing to say: an empty field, an empty cell
        Count,   // a whole number
        Seconds, // playing time: seconds in the CSV, [h]:mm:ss in the workbook
        Share,   // in percent: one decimal in the CSV, 0.0% in the workbook
        Verdict, // true or false in the CSV, empty with none; a word in the workbook
        Text,    // as it stands
    };
    Kind kind = Kind::None;
    double number = 0; // a count, seconds or a share
    std::optional<bool> verdict;
    QString text;
    // Marked in the workbook as a miss: a share under its threshold, a missed verdict, what a
    // missed share lacks.
    bool missed = false;
    // Marked in the workbook as a near miss, in a colour of its own: a share met with less than
    // the margin to spare, its verdict.
    bool near = false;

    static SummaryValue count(qint64 n) { return {Kind::Count, double(n), {}, {}, false}; }
    static SummaryValue seconds(qint64 s) { return {Kind::Seconds, double(s), {}, {}, false}; }
    // None without a share.
    static SummaryValue share(const std::optional<double> &percent, bool missed);
    static SummaryValue verdictOf(const std::optional<bool> &met, bool near = false) {
        return {Kind::Verdict, 0, met, {}, met == false, near};
    }
    static SummaryValue textOf(const QString &t) { return {Kind::Text, 0, {}, t, false}; }
};

struct SummaryColumn {
    IntervalColumn id;
    const char *csvName; // the CSV header's; null: not in the CSV
    // The workbook's heading under the interval; null: not in the workbook.
    QString (*heading)(const QuotaRule &rule);
    double width; // in the workbook, in characters of the default font
    // The EU-language licence's: in the workbook only under the licence, and empty in the CSV
    // where there is no EU verdict to speak of.
    bool eu;
    SummaryValue (*value)(const IntervalCount &count, const QuotaRule &rule);
};

std::span<const SummaryColumn> SummaryColumns();
const SummaryColumn &SummaryColumnOf(IntervalColumn id);

// The CSV's names of an interval's columns, and one interval's fields, in the same order.
QStringList SummaryCsvNames();
QStringList SummaryCsvFields(const IntervalCount &count, const QuotaRule &rule);

// The summary as CSV: the header line, then one line per date and interval: the date, the
// interval, then the columns that have a CSV name.
QByteArray QuotaCsv(const QuotaSummary &summary);
