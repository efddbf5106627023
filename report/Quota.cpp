#include "report/Quota.h"

#include "engine/DateTime.h"
#include "report/AiredItems.h"

#include <QRegularExpression>

namespace {

QString Quoted(const QString &text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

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
    return part * 1000 >= qint64(tenths) * whole;
}

QString OneDecimal(double value) {
    return QString::number(value, 'f', 1);
}

} // namespace

QString HourInterval::text() const {
    return QStringLiteral("%1-%2").arg(first).arg(last);
}

QString HourInterval::paddedText() const {
    return QStringLiteral("%1-%2")
        .arg(first, 2, 10, QLatin1Char('0'))
        .arg(last, 2, 10, QLatin1Char('0'));
}

QString QuotaRule::thresholdText() const {
    return thresholdTenths % 10 == 0
               ? QString::number(thresholdTenths / 10)
               : QStringLiteral("%1.%2").arg(thresholdTenths / 10).arg(thresholdTenths % 10);
}

QString QuotaRule::basisText() const {
    return basis == QuotaBasis::Songs ? QStringLiteral("songs") : QStringLiteral("time");
}

int ParseThresholdTenths(const QString &text) {
    static const QRegularExpression number(QStringLiteral("^(\\d{1,3})(?:\\.(\\d))?$"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    const int tenths =
        match.hasMatch() ? match.captured(1).toInt() * 10 + match.captured(2).toInt() : -1;
    if (tenths < 0 || tenths > 1000)
        throw QuotaRuleError("the threshold is a percentage from 0 to 100, with at most one "
                             "decimal after a point");
    return tenths;
}

HourInterval ParseHourInterval(const QString &text) {
    static const QRegularExpression pair(QStringLiteral("^(\\d{1,2})\\s*-\\s*(\\d{1,2})$"));
    const QRegularExpressionMatch match = pair.match(text.trimmed());
    if (!match.hasMatch())
        throw QuotaRuleError("an interval is two hours from 0 to 23 as H-H, such as 7-13");
    const HourInterval interval{match.captured(1).toInt(), match.captured(2).toInt()};
    if (interval.first > 23 || interval.last > 23)
        throw QuotaRuleError("an hour of an interval is from 0 to 23");
    if (interval.first > interval.last)
        throw QuotaRuleError("the interval's first hour comes after its last");
    return interval;
}

QuotaBasis ParseQuotaBasis(const QString &text) {
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("songs"), Qt::CaseInsensitive) == 0)
        return QuotaBasis::Songs;
    if (word.compare(QLatin1String("time"), Qt::CaseInsensitive) == 0)
        return QuotaBasis::Time;
    throw QuotaRuleError("the basis is songs or time");
}

QList<HourInterval> WithWholeDayFirst(const QList<HourInterval> &intervals) {
    QList<HourInterval> result{kWholeDay};
    for (const HourInterval &interval : intervals) {
        if (!result.contains(interval))
            result.append(interval);
    }
    return result;
}

namespace {

// Parses one setting's text, naming the setting and its value in the error.
template <typename Parse>
auto Setting(const QString &key, const QString &value, Parse parse) -> decltype(parse()) {
    try {
        return parse();
    } catch (const QuotaRuleError &error) {
        throw QuotaRuleError(QStringLiteral("%1 %2: %3")
                                 .arg(key, Quoted(value), QString::fromUtf8(error.what()))
                                 .toStdString());
    }
}

} // namespace

QuotaRule MakeQuotaRule(const QString &threshold, const QString &intervals, const QString &basis) {
    QuotaRule rule;
    if (!threshold.trimmed().isEmpty())
        rule.thresholdTenths = Setting(QStringLiteral("Threshold"), threshold,
                                       [&] { return ParseThresholdTenths(threshold); });
    if (!intervals.trimmed().isEmpty()) {
        rule.intervals = Setting(QStringLiteral("Intervals"), intervals, [&] {
            QList<HourInterval> list;
            for (const QString &item : intervals.split(QLatin1Char(',')))
                list.append(ParseHourInterval(item));
            return WithWholeDayFirst(list);
        });
    }
    if (!basis.trimmed().isEmpty())
        rule.basis =
            Setting(QStringLiteral("Basis"), basis, [&] { return ParseQuotaBasis(basis); });
    return rule;
}

std::optional<double> IntervalCount::songShare() const {
    return Percent(domesticSongs, songs);
}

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

IntervalCount &IntervalCount::operator+=(const IntervalCount &other) {
    songs += other.songs;
    domesticSongs += other.domesticSongs;
    domesticSeconds += other.domesticSeconds;
    foreignSeconds += other.foreignSeconds;
    return *this;
}

int QuotaSummary::unlistedTotal() const {
    int total = 0;
    for (const QuotaDay &day : days)
        total += int(day.unlisted.size());
    return total;
}

QuotaSummary BuildQuotaSummary(Query &query, const QString &playListPath, const QDate &from,
                               const QDate &to, const QuotaRule &rule, const LanguageTest &kindOf) {
    QuotaSummary summary;
    summary.rule = rule;
    summary.from = from;
    summary.to = to;
    const QList<IntervalCount> none(rule.intervals.size());
    for (QDate date = from; date <= to; date = date.addDays(1))
        summary.days.append({date, none, {}});
    summary.totals = none;

    // The items of every hour, whatever hours a report asks for: the rows of every report of
    // these dates.
    AiredItems items = AiredItems::ForRange(query, playListPath, from, to);
    while (const std::optional<AiredItem> item = items.Next()) {
        if (item->jingle)
            continue;
        const qint64 index = from.daysTo(DaysToDate(item->date));
        if (index < 0 || index >= summary.days.size())
            continue;
        QuotaDay &day = summary.days[index];
        const LanguageKind kind = kindOf(item->language);
        const bool domestic = kind == LanguageKind::Domestic;
        for (qsizetype i = 0; i < rule.intervals.size(); ++i) {
            if (!rule.intervals[i].contains(item->hour))
                continue;
            IntervalCount &count = day.intervals[i];
            ++count.songs;
            if (domestic) {
                ++count.domesticSongs;
                count.domesticSeconds += item->seconds;
            } else {
                count.foreignSeconds += item->seconds;
            }
        }
        if (kind == LanguageKind::Unlisted)
            day.unlisted.append({item->airTimeText(), item->title, item->language});
    }

    for (const QuotaDay &day : std::as_const(summary.days)) {
        for (qsizetype i = 0; i < day.intervals.size(); ++i)
            summary.totals[i] += day.intervals[i];
    }
    return summary;
}

QString VerdictText(const QuotaRule &rule, const QList<IntervalCount> &intervals) {
    const QString head =
        QStringLiteral("quota %1% by %2: ").arg(rule.thresholdText(), rule.basisText());
    if (intervals.isEmpty() || intervals.first().songs == 0)
        return head + QStringLiteral("no songs");
    QStringList missed;
    for (qsizetype i = 0; i < intervals.size() && i < rule.intervals.size(); ++i) {
        if (intervals[i].met(rule) == false)
            missed.append(QStringLiteral("%1 (%2%)")
                              .arg(rule.intervals[i].paddedText(),
                                   OneDecimal(*intervals[i].share(rule.basis))));
    }
    if (missed.isEmpty())
        return head + QStringLiteral("met");
    return head + QStringLiteral("NOT met in ") + missed.join(QStringLiteral(", "));
}

QByteArray QuotaCsv(const QuotaSummary &summary) {
    QByteArray csv = "date,interval,songs,domestic_songs,song_share,domestic_seconds,"
                     "foreign_seconds,time_share,threshold,basis,met\n";
    const QuotaRule &rule = summary.rule;
    const auto share = [](const std::optional<double> &value) {
        return value ? OneDecimal(*value) : QString();
    };
    for (const QuotaDay &day : summary.days) {
        for (qsizetype i = 0; i < day.intervals.size(); ++i) {
            const IntervalCount &count = day.intervals[i];
            const std::optional<bool> met = count.met(rule);
            const QStringList fields{
                day.date.toString(Qt::ISODate),
                rule.intervals[i].text(),
                QString::number(count.songs),
                QString::number(count.domesticSongs),
                share(count.songShare()),
                QString::number(count.domesticSeconds),
                QString::number(count.foreignSeconds),
                share(count.timeShare()),
                rule.thresholdText(),
                rule.basisText(),
                met ? (*met ? QStringLiteral("true") : QStringLiteral("false")) : QString(),
            };
            csv += fields.join(QLatin1Char(',')).toUtf8() + '\n';
        }
    }
    return csv;
}
