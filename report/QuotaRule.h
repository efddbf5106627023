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

inline constexpr int kLawThresholdTenths = 400;       // the state-language quota
inline constexpr int kEuLicenceThresholdTenths = 250; // the same under the EU-language licence
inline constexpr int kEuShareTenths = 600;            // what that licence asks of EU languages
inline constexpr int kMinSongSeconds = 90;            // shorter items are no songs
inline constexpr int kMaxMinSongSeconds = 3600;

struct QuotaRule {
    int thresholdTenths = kLawThresholdTenths;                   // in tenths of a percent
    QList<HourInterval> intervals{kWholeDay, {7, 13}, {15, 21}}; // the whole day always first
    QuotaBasis basis = QuotaBasis::Songs;
    int minSongSeconds = kMinSongSeconds;
    QStringList withoutWords; // language names that mark items without words
    QStringList euLanguages;  // empty: no EU-language licence
    int euShareTenths = kEuShareTenths;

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
// One interval "H-H": two hours from 0 to 23, the first not after the last.
HourInterval ParseHourInterval(const QString &text);
// "songs" or "time", in any letter case.
QuotaBasis ParseQuotaBasis(const QString &text);
// A whole number of seconds from 0 to kMaxMinSongSeconds.
int ParseMinSongSeconds(const QString &text);
// Language names separated by commas, blanks around each left out; none may be empty.
QStringList ParseLanguageNames(const QString &text);

// The intervals given, after the whole day, each once.
QList<HourInterval> WithWholeDayFirst(const QList<HourInterval> &intervals);

// What a run gives, parsed, in the place of the settings file's keys: an option stands in for
// its key, so a bad value in the file does not stop a run that gives that value anew.
struct QuotaOverrides {
    std::optional<int> thresholdTenths;
    QList<HourInterval> intervals; // empty: the file's
    std::optional<QuotaBasis> basis;
    std::optional<int> minSongSeconds;
};

// The rule from the settings file's section Quota, every key checked, with the overrides in the
// place of their keys. A key that is absent or empty takes its default; a threshold never given
// follows the licence (40, or 25 with EuLanguages). Raises QuotaRuleError naming the key and its
// value.
QuotaRule ReadQuotaRule(const StationParms &settings, const QuotaOverrides &overrides = {});

// Whether an aired item (not a jingle) is a song for the quota, by its booked duration in whole
// seconds and its language text: an item whose language marks it as without words is none,
// whatever its length, and then one shorter than the rule's minimum.
enum class QuotaItem { Song, WithoutWords, Short };
QuotaItem QuotaItemOf(const QuotaRule &rule, qint64 bookedSeconds, const QString &language);

// Whether a song's language is one of the licence's EU languages: whole names, byte for byte, as
// the report compares language names.
bool IsEuLanguage(const QuotaRule &rule, const QString &language);
