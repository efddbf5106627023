#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>

class Query;

// Whether a station met its quota of domestic songs: the shares per broadcast date and per
// interval of hours, counted on exactly the rows the report lists.

enum class QuotaBasis { Songs, Time };

// Start hours, both ends included: an item belongs to the hour the playlist files it under.
struct HourInterval {
    int first = 0;
    int last = 23;
    bool operator==(const HourInterval &) const = default;
    bool contains(int hour) const { return hour >= first && hour <= last; }
    QString text() const;       // "7-13", as the settings file and the CSV spell it
    QString paddedText() const; // "07-13", as the progress line shows it
};

inline constexpr HourInterval kWholeDay{0, 23};

struct QuotaRule {
    int thresholdTenths = 350; // the threshold in tenths of a percent
    QList<HourInterval> intervals{kWholeDay, {7, 13}, {15, 21}}; // the whole day always first
    QuotaBasis basis = QuotaBasis::Songs;
    QString thresholdText() const; // "35", "35.5"
    QString basisText() const;     // "songs", "time"
};

// A quota setting that cannot be used; what() says which and why (UTF-8).
class QuotaRuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The three settings, each parsed alone; an unusable text raises QuotaRuleError whose what() is
// the reason alone, for the caller to put the setting's or option's name before it.
// Threshold: a number of percent from 0 to 100, at most one decimal after a point; in tenths.
int ParseThresholdTenths(const QString &text);
// One interval "H-H": two hours from 0 to 23, the first not after the last.
HourInterval ParseHourInterval(const QString &text);
// "songs" or "time".
QuotaBasis ParseQuotaBasis(const QString &text);

// The rule from the three texts of the settings; an empty text keeps the default. Intervals is
// a comma-separated list; the whole day is put first and every interval is kept once. Raises
// QuotaRuleError naming the setting and its value.
QuotaRule MakeQuotaRule(const QString &threshold, const QString &intervals, const QString &basis);
// The intervals given, after the whole day, each once.
QList<HourInterval> WithWholeDayFirst(const QList<HourInterval> &intervals);

// The counts of one interval of one date.
struct IntervalCount {
    int songs = 0;
    int domesticSongs = 0;
    qint64 domesticSeconds = 0;
    qint64 foreignSeconds = 0;

    // Shares in percent; none without songs (or, for time, without playing time).
    std::optional<double> songShare() const;
    std::optional<double> timeShare() const;
    std::optional<double> share(QuotaBasis basis) const;
    // Whether the share reaches the threshold, decided on whole numbers so that a share of
    // exactly the threshold meets it; none where there is no share.
    std::optional<bool> met(const QuotaRule &rule) const;
    IntervalCount &operator+=(const IntervalCount &other);
};

// A song whose language is empty or is not in the language list: counted as foreign, as the
// report counts it, and told so that the missing tag is found.
struct UnlistedSong {
    QString airTime; // hh:mm, the report's air time
    QString title;
    QString language;
};

struct QuotaDay {
    QDate date;
    QList<IntervalCount> intervals; // one per interval of the rule, the whole day first
    QList<UnlistedSong> unlisted;
    bool hasSongs() const { return !intervals.isEmpty() && intervals.first().songs > 0; }
};

struct QuotaSummary {
    QuotaRule rule;
    QDate from;
    QDate to;
    QList<QuotaDay> days;        // every date from..to, in order, with songs or not
    QList<IntervalCount> totals; // over the period's songs, per interval
    int unlistedTotal() const;
};

enum class LanguageKind { Domestic, Foreign, Unlisted };
using LanguageTest = std::function<LanguageKind(const QString &language)>;

// The summary of from..to, read with one statement over the range and all hours: the report's
// rows (FNumber of 0 or more, jingles left out, durations in whole seconds as the report books
// them). kindOf tells each song's language by the report's own rule. Errors of the database
// layer propagate.
QuotaSummary BuildQuotaSummary(Query &query, const QString &playListPath, const QDate &from,
                               const QDate &to, const QuotaRule &rule, const LanguageTest &kindOf);

// The day's verdict as the progress line says it: "quota 35% by songs: met",
// "quota 35% by songs: NOT met in 07-13 (31.0%)", or "...: no songs".
QString VerdictText(const QuotaRule &rule, const QList<IntervalCount> &intervals);

// The summary as CSV: the header line, then one line per date and interval.
QByteArray QuotaCsv(const QuotaSummary &summary);
