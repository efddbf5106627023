#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

struct StationParms;

// The rule a station's quota of songs in the state language is judged by, and how one aired item
// counts under it. The defaults are the media law's: 40% of the songs, over the day and in each
// of 07:00-14:00 and 15:00-22:00, a song being a work with words of at least 90 seconds; 25% for
// a station whose licence makes songs in official EU languages at least 60% of its songs.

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

// The intervals as their texts, each after the separator: "7-13,15-21" as the settings file
// holds them, "0-23 7-13" as the evidence names those that hold an item.
QString IntervalsText(const QList<HourInterval> &intervals, QChar separator);

// The longest a shortest song may be, in seconds.
inline constexpr int kMaxMinSongSeconds = 3600;

// What a setting, once read, holds; each member's default, the key that sets it and its option
// are declared in report/QuotaKeys.cpp.
struct QuotaRule {
    QuotaRule();         // every member at its key's default, without an EU-language licence
    int thresholdTenths; // in tenths of a percent
    QList<HourInterval> intervals; // the whole day always first
    QuotaBasis basis;
    int minSongSeconds;
    QStringList withoutWords; // language names that mark items without words
    QStringList euLanguages;  // empty: no EU-language licence
    int euShareTenths;
    int marginTenths; // a share met by less than this over its threshold is a near miss

    QString thresholdText() const; // "40", "35.5"
    QString euShareText() const;   // "60"
    QString basisText() const;     // "songs", "time"
    bool hasEuLicence() const { return !euLanguages.isEmpty(); }
};

// A quota setting that cannot be used; what() says which and why (UTF-8).
class QuotaRuleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each value alone; QuotaRuleError says why it is unusable, and the caller names the key or
// the option it came from.
// A percentage from 0 to 100, at most one decimal after a point, in tenths.
int ParsePercentTenths(const QString &text);
// One interval "H-H": two hours from 0 to 23, the first not after the last (ReadHourPair,
// refusing an hour past 23).
HourInterval ParseHourInterval(const QString &text);
// "songs" or "time", in any letter case.
QuotaBasis ParseQuotaBasis(const QString &text);
// A whole number of seconds from 0 to kMaxMinSongSeconds.
int ParseMinSongSeconds(const QString &text);
// Language names separated by commas, blanks around each left out; none may be empty.
QStringList ParseLanguageNames(const QString &text);

// The intervals given, after the whole day, each once.
QList<HourInterval> WithWholeDayFirst(const QList<HourInterval> &intervals);
// "H-H,H-H": each interval by ParseHourInterval, after the whole day.
QList<HourInterval> ParseIntervalList(const QString &text);

// A percentage in tenths as the settings file and the CSV write it: "40", "35.5".
QString TenthsText(int tenths);
// "songs" or "time", as the settings file and the CSV write it.
QString BasisText(QuotaBasis basis);

// The one reading of a pair of hours "H-H" (blanks around the dash and the pair allowed): two
// whole numbers, the first not after the last. An hour past 23 is the last hour where the caller
// clamps, as the window's hour boxes take it, and a fault where it refuses.
enum class PastLastHour { Clamp, Refuse };
enum class HourPairFault { None, NotAPair, PastLastHour, Backwards };
struct HourPair {
    HourInterval interval;
    HourPairFault fault = HourPairFault::None;
};
HourPair ReadHourPair(const QString &text, PastLastHour pastLast);

// Whether an aired item (not a jingle) is a song for the quota, by its booked duration in whole
// seconds and its language text: an item whose language marks it as without words is none,
// whatever its length, and then one shorter than the rule's minimum.
enum class QuotaItem { Song, WithoutWords, Short };
QuotaItem QuotaItemOf(const QuotaRule &rule, qint64 bookedSeconds, const QString &language);

// Whether a song's language is one of the licence's EU languages: whole names, byte for byte, as
// the report compares language names.
bool IsEuLanguage(const QuotaRule &rule, const QString &language);
