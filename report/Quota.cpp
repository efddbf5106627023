/*
 * Counts a period's aired items against a quota rule and judges the counts. BuildQuotaSummary
 * reads every item of the dates and adds each row and each counted item to the IntervalCount of
 * every rule interval holding its hour. It also keeps each day's unlisted-language songs, then
 * sums the days into totals. JudgeDay turns one day's counts into per-interval shares, verdicts,
 * shortfalls and near misses, plus EU-language ones under that licence, and VerdictText renders
 * them as one line. Threshold tests run on whole numbers in tenths of a percent.
 */
#include "report/Quota.h"

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "report/AiredItems.h"
#include "report/FormatDuration.h"

#include <algorithm>

namespace {

// Gives nullopt when there is nothing to divide by, so an interval without songs gets no share
// rather than zero.
std::optional<double> Percent(qint64 part, qint64 whole) {
    if (whole <= 0)
        return std::nullopt;
    return double(part) * 100.0 / double(whole);
}

// part / whole >= tenths / 1000, on whole numbers: a share of exactly the threshold meets it,
// whatever the floating-point quotient would make of it.
std::optional<bool> Reaches(qint64 part, qint64 whole, int tenths) {
    if (whole <= 0)
        return std::nullopt;
    // Example: 7 of 20 songs against 350 tenths gives 7000 >= 7000, so exactly 35.0% meets the
    // quota.
    return part * 1000 >= qint64(tenths) * whole;
}

QString OneDecimal(double value) {
    return QString::number(value, 'f', 1);
}

// The fewest units of part that must be added (taken from the rest of whole) for part / whole
// to reach tenths / 1000; 0 when it does.
qint64 Lacking(qint64 part, qint64 whole, int tenths) {
    // Example: 6 of 20 songs against 350 tenths leaves 7000 - 6000 = 1000, which rounds up to 1
    // song; a remainder of 1 would still need a whole unit.
    const qint64 missing = qint64(tenths) * whole - part * 1000;
    return missing <= 0 ? 0 : (missing + 999) / 1000;
}

} // namespace

std::optional<double> IntervalCount::songShare() const {
    return Percent(domesticSongs, songs);
}

// Every song whose language is not Domestic, unlisted ones included, adds to foreignSeconds, so
// the base is all song seconds.
std::optional<double> IntervalCount::timeShare() const {
    return Percent(domesticSeconds, domesticSeconds + foreignSeconds);
}

std::optional<double> IntervalCount::share(QuotaBasis basis) const {
    return basis == QuotaBasis::Songs ? songShare() : timeShare();
}

std::optional<bool> IntervalCount::met(const QuotaRule &rule) const {
    if (rule.basis == QuotaBasis::Songs)
        return Reaches(domesticSongs, songs, rule.thresholdTenths);
    return Reaches(domesticSeconds, domesticSeconds + foreignSeconds, rule.thresholdTenths);
}

// Gives nullopt when there is no base and false when the quota is missed. Otherwise it is true
// below threshold plus margin: 36% against 350 and 20 tenths stays under 37.0%.
std::optional<bool> IntervalCount::near(const QuotaRule &rule) const {
    const std::optional<bool> reached = met(rule);
    if (!reached || !*reached)
        return reached ? std::optional<bool>(false) : std::nullopt;
    const int above = rule.thresholdTenths + rule.marginTenths;
    if (rule.basis == QuotaBasis::Songs)
        return !*Reaches(domesticSongs, songs, above);
    return !*Reaches(domesticSeconds, domesticSeconds + foreignSeconds, above);
}

std::optional<qint64> IntervalCount::shortBy(const QuotaRule &rule) const {
    // This tests the optional itself, so nullopt comes only when there is no base; a met quota
    // goes on to Lacking, which gives 0.
    if (!met(rule))
        return std::nullopt;
    if (rule.basis == QuotaBasis::Songs)
        return Lacking(domesticSongs, songs, rule.thresholdTenths);
    return Lacking(domesticSeconds, domesticSeconds + foreignSeconds, rule.thresholdTenths);
}

std::optional<double> IntervalCount::euShare(const QuotaRule &rule) const {
    // The EU share is always taken on song counts, whatever the rule's basis.
    if (!rule.hasEuLicence())
        return std::nullopt;
    return Percent(euSongs, songs);
}

std::optional<bool> IntervalCount::euMet(const QuotaRule &rule) const {
    if (!rule.hasEuLicence())
        return std::nullopt;
    return Reaches(euSongs, songs, rule.euShareTenths);
}

std::optional<bool> IntervalCount::euNear(const QuotaRule &rule) const {
    const std::optional<bool> reached = euMet(rule);
    if (!reached || !*reached)
        return reached ? std::optional<bool>(false) : std::nullopt;
    return !*Reaches(euSongs, songs, rule.euShareTenths + rule.marginTenths);
}

void IntervalCount::add(const CountedItem &item) {
    // Items without words and short items are tallied apart and never enter songs, euSongs or
    // either seconds total; item.eu adds 1 or 0 below.
    switch (item.item) {
    case QuotaItem::WithoutWords:
        ++noWords;
        return;
    case QuotaItem::Short:
        ++shortItems;
        return;
    case QuotaItem::Song:
        break;
    }
    ++songs;
    euSongs += item.eu;
    if (item.language == LanguageKind::Domestic) {
        ++domesticSongs;
        domesticSeconds += item.seconds;
    } else {
        foreignSeconds += item.seconds;
    }
}

// Sums every field, rows included; BuildQuotaSummary uses it to add the days into the totals.
IntervalCount &IntervalCount::operator+=(const IntervalCount &other) {
    songs += other.songs;
    domesticSongs += other.domesticSongs;
    domesticSeconds += other.domesticSeconds;
    foreignSeconds += other.foreignSeconds;
    shortItems += other.shortItems;
    noWords += other.noWords;
    euSongs += other.euSongs;
    rows += other.rows;
    return *this;
}

void UnlistedSongs::add(const UnlistedSong &song) {
    ++count;
    ++byLanguage[song.language];
    // Every song is counted, but only the first kNamed, in arrival order, are kept by name.
    if (first.size() < kNamed)
        first.append(song);
}

QString UnlistedSongs::countsText() const {
    QList<QPair<int, QString>> counts;
    for (auto it = byLanguage.cbegin(); it != byLanguage.cend(); ++it)
        counts.append({-it.value(), it.key()});
    // Negated counts sort the larger counts first, with ties broken by language text: fr 2, an
    // empty language 1 and de 2 give "de 2, fr 2, no language 1".
    std::sort(counts.begin(), counts.end());
    QStringList parts;
    for (const auto &[negative, language] : counts)
        parts.append(QStringLiteral("%1 %2")
                         .arg(language.isEmpty() ? QStringLiteral("no language") : language)
                         .arg(-negative));
    return parts.join(QStringLiteral(", "));
}

int QuotaSummary::unlistedTotal() const {
    int total = 0;
    for (const QuotaDay &day : days)
        total += day.unlisted.count;
    return total;
}

namespace {

// A row of the log in every interval that holds its hour, whatever it is.
void CountRow(const QuotaRule &rule, int hour, QuotaDay &day) {
    // Every row counts, even one CountAired later drops, so a day with rows but no songs is told
    // apart from a gap; an hour held by several intervals counts in each.
    for (qsizetype i = 0; i < rule.intervals.size(); ++i) {
        if (rule.intervals[i].contains(hour))
            ++day.intervals[i].rows;
    }
}

} // namespace

QuotaSummary BuildQuotaSummary(Query &query, const QString &playListPath, const QDate &from,
                               const QDate &to, const QuotaRule &rule, const LanguageTest &kindOf) {
    QuotaSummary summary;
    summary.rule = rule;
    summary.from = from;
    summary.to = to;
    // One zeroed count per rule interval, so index i of every day's list matches
    // rule.intervals[i]; when from is after to, no days are added.
    const QList<IntervalCount> none(rule.intervals.size());
    for (QDate date = from; date <= to; date = date.addDays(1))
        summary.days.append({date, none, {}});
    summary.totals = none;

    // The items of every hour, whatever hours a report asks for: the rows of every report of
    // these dates.
    AiredItems items = AiredItems::ForRange(query, playListPath, from, to);
    while (const std::optional<AiredItem> item = items.Next()) {
        // Items dated outside from..to land at a negative or too large index and are skipped.
        const qint64 index = from.daysTo(DaysToDate(item->date));
        if (index < 0 || index >= summary.days.size())
            continue;
        QuotaDay &day = summary.days[index];
        CountRow(rule, item->hour, day);
        // Counted as the evidence of the period shows it (report/QuotaCount.h).
        const std::optional<CountedItem> aired = CountAired(rule, *item, kindOf);
        if (!aired)
            continue;
        const CountedItem &counted = *aired;
        for (qsizetype i = 0; i < rule.intervals.size(); ++i) {
            if (rule.intervals[i].contains(item->hour))
                day.intervals[i].add(counted);
        }
        if (counted.item == QuotaItem::Song && counted.language == LanguageKind::Unlisted)
            day.unlisted.add({item->airTimeText(), item->title, item->language});
    }

    for (const QuotaDay &day : std::as_const(summary.days)) {
        for (qsizetype i = 0; i < day.intervals.size(); ++i)
            summary.totals[i] += day.intervals[i];
    }
    return summary;
}

QuotaSummary SummarisePlaylist(const QuotaPeriod &period) {
    Query query;
    return BuildQuotaSummary(query, period.playListPath, period.from, period.to, period.rule,
                             period.languageKinds());
}

std::optional<double> IntervalVerdict::spare(int thresholdTenths) const {
    if (!share)
        return std::nullopt;
    // The share minus the threshold, in percentage points: a share of 33.5 against 350 tenths
    // gives -1.5.
    return *share - thresholdTenths / 10.0;
}

QList<IntervalVerdict> QuotaJudgement::missed() const {
    QList<IntervalVerdict> list;
    for (const IntervalVerdict &interval : intervals) {
        // Comparing the optional with false matches only an engaged false, so intervals without a
        // verdict are not listed as missed.
        if (interval.met == false)
            list.append(interval);
    }
    return list;
}

QList<IntervalVerdict> QuotaJudgement::nearMisses() const {
    QList<IntervalVerdict> list;
    for (const IntervalVerdict &interval : intervals) {
        if (interval.near == true)
            list.append(interval);
    }
    return list;
}

std::optional<IntervalVerdict> QuotaJudgement::worst() const {
    std::optional<IntervalVerdict> found;
    for (const IntervalVerdict &interval : intervals) {
        // Intervals without a share are skipped, and strict less-than keeps the earlier interval
        // on a tie; the result is nullopt when no interval has a share.
        if (interval.share &&
            (!found || *interval.spare(thresholdTenths) < *found->spare(thresholdTenths)))
            found = interval;
    }
    return found;
}

QuotaVerdict JudgeDay(const QuotaRule &rule, const QList<IntervalCount> &intervals) {
    QuotaVerdict verdict;
    verdict.basis = rule.basis;
    // Both flags are read from the first interval's counts only.
    verdict.hasSongs = !intervals.isEmpty() && intervals.first().songs > 0;
    verdict.hasRows = !intervals.isEmpty() && intervals.first().rows > 0;
    verdict.quota.thresholdTenths = rule.thresholdTenths;
    if (rule.hasEuLicence())
        verdict.eu = QuotaJudgement{rule.euShareTenths, {}};
    // Without songs, the quota and EU judgements keep no intervals, and VerdictText then reports
    // no songs or a gap, depending on hasRows.
    if (!verdict.hasSongs)
        return verdict;
    for (qsizetype i = 0; i < intervals.size() && i < rule.intervals.size(); ++i) {
        const IntervalCount &count = intervals[i];
        verdict.quota.intervals.append({rule.intervals[i], count.share(rule.basis), count.met(rule),
                                        count.shortBy(rule), count.near(rule)});
        // Under the EU licence each interval also gets an EU entry with no shortfall, so
        // MissedText shows only its share.
        if (verdict.eu)
            verdict.eu->intervals.append({rule.intervals[i], count.euShare(rule), count.euMet(rule),
                                          std::nullopt, count.euNear(rule)});
    }
    return verdict;
}

namespace {

QString ShortText(QuotaBasis basis, qint64 lacking) {
    if (basis == QuotaBasis::Songs)
        return QStringLiteral("%1 %2 short")
            .arg(lacking)
            .arg(lacking == 1 ? QStringLiteral("song") : QStringLiteral("songs"));
    // Seconds become days for FormatDuration mode 1, so 125 seconds gives "00:02:05 short".
    return FormatDuration(1, double(lacking) / kSecondsPerDay) + QStringLiteral(" short");
}

// "met", or "met, near miss in 07-13 (41.2%), 15-21 (...)".
QString MetText(const QuotaJudgement &judgement) {
    QStringList near;
    for (const IntervalVerdict &interval : judgement.nearMisses())
        near.append(QStringLiteral("%1 (%2%)")
                        .arg(interval.interval.paddedText(), OneDecimal(*interval.share)));
    if (near.isEmpty())
        return QStringLiteral("met");
    return QStringLiteral("met, near miss in ") + near.join(QStringLiteral(", "));
}

// "NOT met in 07-13 (31.0%, 3 songs short), 15-21 (...)", or what MetText says.
QString MissedText(const QuotaJudgement &judgement, QuotaBasis basis) {
    QStringList missed;
    for (const IntervalVerdict &miss : judgement.missed()) {
        const QString share = OneDecimal(*miss.share) + QLatin1Char('%');
        missed.append(QStringLiteral("%1 (%2)").arg(
            miss.interval.paddedText(),
            miss.shortBy ? share + QStringLiteral(", ") + ShortText(basis, *miss.shortBy) : share));
    }
    if (missed.isEmpty())
        return MetText(judgement);
    return QStringLiteral("NOT met in ") + missed.join(QStringLiteral(", "));
}

} // namespace

QString VerdictText(const QuotaVerdict &verdict) {
    const QString head =
        QStringLiteral("quota %1% by %2: ")
            .arg(TenthsText(verdict.quota.thresholdTenths), BasisText(verdict.basis));
    // Without songs, rows in the log mean the day aired no songs, while no rows at all are
    // reported as a gap.
    if (!verdict.hasSongs)
        return head + (verdict.hasRows ? QStringLiteral("no songs")
                                       : QStringLiteral("no records, a gap in the log"));
    QString text = head + MissedText(verdict.quota, verdict.basis);
    // The EU part reuses the quota basis, but its entries have no shortBy, so ShortText is never
    // reached for it.
    if (verdict.eu)
        text +=
            QStringLiteral("; EU languages %1%: ").arg(TenthsText(verdict.eu->thresholdTenths)) +
            MissedText(*verdict.eu, verdict.basis);
    return text;
}
