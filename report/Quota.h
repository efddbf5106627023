#pragma once

#include "report/QuotaCount.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Query;

// Whether a station met its quota of domestic songs: the shares per broadcast date and per
// interval of hours, counted on the rows the report lists, by the rule of QuotaRule.h.

// The counts of one interval of one date. Only songs count in the songs, their times and the
// shares; the items that are no songs are counted apart, so that none disappears unseen.
struct IntervalCount {
    int songs = 0;
    int domesticSongs = 0;
    qint64 domesticSeconds = 0;
    qint64 foreignSeconds = 0;
    int shortItems = 0; // shorter than the rule's shortest song
    int noWords = 0;    // in a language that marks items without words
    int euSongs = 0;    // songs in the licence's EU languages
    // Every row the summary read for it, jingles and all: none at all is a gap in the log, not
    // an interval without songs.
    int rows = 0;

    void add(const CountedItem &item);
    // Shares in percent; none without songs (or, for time, without playing time).
    std::optional<double> songShare() const;
    std::optional<double> timeShare() const;
    std::optional<double> share(QuotaBasis basis) const;
    // Whether the share reaches the threshold, decided on whole numbers so that a share of
    // exactly the threshold meets it; none where there is no share.
    std::optional<bool> met(const QuotaRule &rule) const;
    // Whether a met share has less than the rule's margin to spare (a near miss), decided on whole
    // numbers as met is; none where there is no share.
    std::optional<bool> near(const QuotaRule &rule) const;
    // What a missed share lacks: the fewest foreign songs that would have had to be domestic
    // (songs), or the seconds of foreign playing time (time); 0 where the quota is met, none
    // where there is no share.
    std::optional<qint64> shortBy(const QuotaRule &rule) const;
    // The EU-language songs' share and whether it reaches the licence's; none without a
    // licence or without songs.
    std::optional<double> euShare(const QuotaRule &rule) const;
    std::optional<bool> euMet(const QuotaRule &rule) const;
    std::optional<bool> euNear(const QuotaRule &rule) const;
    IntervalCount &operator+=(const IntervalCount &other);
};

// A song whose language is empty or is not in the language list: counted as foreign, as the
// report counts it, and told so that the missing tag is found.
struct UnlistedSong {
    QString airTime; // hh:mm, the report's air time
    QString title;
    QString language;
};

// The songs of a date without a listed language: counted by language, and the first few named.
// What it keeps stays small however many there are.
struct UnlistedSongs {
    static constexpr qsizetype kNamed = 3;
    int count = 0;
    QMap<QString, int> byLanguage; // "" for songs without a language
    QList<UnlistedSong> first;     // at most kNamed
    void add(const UnlistedSong &song);
    // "English 130, no language 2": the most frequent first, then by name.
    QString countsText() const;
};

struct QuotaDay {
    QDate date;
    QList<IntervalCount> intervals; // one per interval of the rule, the whole day first
    UnlistedSongs unlisted;
    bool hasSongs() const { return !intervals.isEmpty() && intervals.first().songs > 0; }
    // Whether the table holds any row of the date: a date without is missing from the log.
    bool hasRows() const { return !intervals.isEmpty() && intervals.first().rows > 0; }
};

struct QuotaSummary {
    QuotaRule rule;
    QDate from;
    QDate to;
    QList<QuotaDay> days;        // every date from..to, in order, with songs or not
    QList<IntervalCount> totals; // over the period's songs, per interval
    int unlistedTotal() const;
};

// The summary of from..to, read with one statement over the range and all hours: the report's
// rows (FNumber of 0 or more, jingles left out, durations in whole seconds as the report books
// them), each counted by CountItem. Errors of the database layer propagate.
QuotaSummary BuildQuotaSummary(Query &query, const QString &playListPath, const QDate &from,
                               const QDate &to, const QuotaRule &rule, const LanguageTest &kindOf);

// The summary of the period, each song's language told by LanguageKinds: what the report command
// and the window both make. Errors of the database layer propagate.
QuotaSummary SummarisePlaylist(const QuotaPeriod &period);

// The day's verdict, worked out once for whatever words it: which intervals reached the share
// they were asked for, by how much each one missed and what it lacks.
struct IntervalVerdict {
    HourInterval interval;
    std::optional<double> share;   // in percent; none without songs (or playing time)
    std::optional<bool> met;       // none where there is no share
    std::optional<qint64> shortBy; // songs or seconds by the basis (IntervalCount::shortBy);
                                   // none for the EU languages' share
    std::optional<bool> near;      // met with less than the rule's margin to spare
    // Percentage points above the threshold (below it: negative); none without a share.
    std::optional<double> spare(int thresholdTenths) const;
};

// One share judged in every interval: the state language's quota, or the EU languages'.
struct QuotaJudgement {
    int thresholdTenths = 0;
    QList<IntervalVerdict> intervals; // one per interval of the rule, the whole day first
    QList<IntervalVerdict> missed() const;
    // The intervals met with less than the margin to spare.
    QList<IntervalVerdict> nearMisses() const;
    bool met() const { return missed().isEmpty(); }
    // The interval with the least to spare (the one that missed most, when any missed); none
    // where no interval has a share.
    std::optional<IntervalVerdict> worst() const;
};

struct QuotaVerdict {
    QuotaBasis basis = QuotaBasis::Songs;
    bool hasSongs = false; // none: nothing to judge, both judgements empty
    // None, and no songs: the date is missing from the log, a gap.
    bool hasRows = false;
    QuotaJudgement quota;
    std::optional<QuotaJudgement> eu; // with the EU-language licence
};

// The verdict of one date's counts (QuotaDay::intervals) under the rule.
QuotaVerdict JudgeDay(const QuotaRule &rule, const QList<IntervalCount> &intervals);

// The verdict as the progress line says it: "quota 40% by songs: met",
// "quota 40% by songs: met, near miss in 07-13 (41.2%)",
// "quota 40% by songs: NOT met in 07-13 (31.0%, 3 songs short)", "...: no songs", or for a date
// missing from the log "...: no records, a gap in the log"; with the
// EU-language licence, its verdict follows: "; EU languages 60%: met".
QString VerdictText(const QuotaVerdict &verdict);
