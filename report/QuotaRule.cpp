/*
 * Parses the quota settings' values one at a time, spells them back, and sorts an aired item for
 * the quota. Each Parse function trims its text, checks it and returns the value, or calls Refuse,
 * which throws QuotaRuleError with a bare reason that the caller prefixes with the key or option.
 * ParseHourInterval and the window's clamping hour boxes share ReadHourPair, and ParseIntervalList
 * runs every item through it before WithWholeDayFirst puts the whole day in front. The Text
 * functions write values in the spelling the parsers accept.
 */
#include "report/QuotaRule.h"

#include "settings/StationParms.h"

#include <algorithm>

#include <QRegularExpression>

namespace {

// Never returns: the reason is thrown as UTF-8 bytes, which lets the parsers below end on a call
// to it with no return after.
[[noreturn]] void Refuse(const QString &reason) {
    throw QuotaRuleError(reason.toStdString());
}

} // namespace

QString HourInterval::text() const {
    // Spelled for each of a year's items in the evidence: put together, not formatted.
    return QString::number(first) + QLatin1Char('-') + QString::number(last);
}

// Each hour is padded with zeros to two digits, so 7 and 13 give "07-13".
QString HourInterval::paddedText() const {
    return QStringLiteral("%1-%2")
        .arg(first, 2, 10, QLatin1Char('0'))
        .arg(last, 2, 10, QLatin1Char('0'));
}

// The separator goes only between texts, so an empty list gives an empty text.
QString IntervalsText(const QList<HourInterval> &intervals, QChar separator) {
    QString text;
    for (const HourInterval &interval : intervals) {
        if (!text.isEmpty())
            text += separator;
        text += interval.text();
    }
    return text;
}

// For a count of tenths that is not negative: 400 gives "40" with no point, and 355 gives "35.5".
QString TenthsText(int tenths) {
    return tenths % 10 == 0 ? QString::number(tenths / 10)
                            : QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

QString QuotaRule::thresholdText() const {
    return TenthsText(thresholdTenths);
}

QString QuotaRule::euShareText() const {
    return TenthsText(euShareTenths);
}

QString BasisText(QuotaBasis basis) {
    return basis == QuotaBasis::Songs ? QStringLiteral("songs") : QStringLiteral("time");
}

QString QuotaRule::basisText() const {
    return BasisText(basis);
}

// "35.5" gives 35*10+5 = 355, and "40" gives 400 because an absent second capture reads as 0. Text
// that does not match becomes -1 and meets the same refusal as "250" (2500), which matches the
// pattern but exceeds 1000.
int ParsePercentTenths(const QString &text) {
    static const QRegularExpression number(QStringLiteral("^(\\d{1,3})(?:\\.(\\d))?$"));
    const QRegularExpressionMatch match = number.match(text.trimmed());
    const int tenths =
        match.hasMatch() ? match.captured(1).toInt() * 10 + match.captured(2).toInt() : -1;
    if (tenths < 0 || tenths > 1000)
        Refuse(QStringLiteral("a share is a percentage from 0 to 100, with at most one decimal "
                              "after a point"));
    return tenths;
}

// Up to nine digits keep toInt within int. With Clamp, "20-30" becomes 20-23. With Refuse, it
// returns as PastLastHour with the pair unclamped. Order is checked after clamping, so "30-22"
// becomes 23-22 and is Backwards.
HourPair ReadHourPair(const QString &text, PastLastHour pastLast) {
    static const QRegularExpression pair(QStringLiteral("^(\\d{1,9})\\s*-\\s*(\\d{1,9})$"));
    const QRegularExpressionMatch match = pair.match(text.trimmed());
    if (!match.hasMatch())
        return {{}, HourPairFault::NotAPair};
    HourInterval interval{match.captured(1).toInt(), match.captured(2).toInt()};
    if (interval.first > 23 || interval.last > 23) {
        if (pastLast == PastLastHour::Refuse)
            return {interval, HourPairFault::PastLastHour};
        interval = {std::min(interval.first, 23), std::min(interval.last, 23)};
    }
    if (interval.first > interval.last)
        return {interval, HourPairFault::Backwards};
    return {interval};
}

HourInterval ParseHourInterval(const QString &text) {
    const HourPair pair = ReadHourPair(text, PastLastHour::Refuse);
    switch (pair.fault) {
    case HourPairFault::None:
        break;
    case HourPairFault::NotAPair:
        Refuse(QStringLiteral("an interval is two hours from 0 to 23 as H-H, such as 7-13"));
    case HourPairFault::PastLastHour:
        Refuse(QStringLiteral("an hour of an interval is from 0 to 23"));
    case HourPairFault::Backwards:
        Refuse(QStringLiteral("the interval's first hour comes after its last"));
    }
    return pair.interval;
}

// An empty text or a trailing comma gives an empty item, which is refused as not a pair.
QList<HourInterval> ParseIntervalList(const QString &text) {
    QList<HourInterval> list;
    for (const QString &item : text.split(QLatin1Char(',')))
        list.append(ParseHourInterval(item));
    return WithWholeDayFirst(list);
}

QuotaBasis ParseQuotaBasis(const QString &text) {
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("songs"), Qt::CaseInsensitive) == 0)
        return QuotaBasis::Songs;
    if (word.compare(QLatin1String("time"), Qt::CaseInsensitive) == 0)
        return QuotaBasis::Time;
    Refuse(QStringLiteral("the basis is songs or time"));
}

// The pattern rejects signs, decimals and numbers of five or more digits before toInt runs; the
// bound then rejects 3601 to 9999.
int ParseMinSongSeconds(const QString &text) {
    static const QRegularExpression whole(QStringLiteral("^\\d{1,4}$"));
    const QString digits = text.trimmed();
    if (!whole.match(digits).hasMatch() || digits.toInt() > kMaxMinSongSeconds)
        Refuse(QStringLiteral("the shortest song is a whole number of seconds from 0 to %1")
                   .arg(kMaxMinSongSeconds));
    return digits.toInt();
}

// Names are compared after cutting, so two names alike in their first kLanguageNameLength
// characters are kept once, in the order they were first given.
QStringList ParseLanguageNames(const QString &text) {
    QStringList names;
    for (const QString &item : text.split(QLatin1Char(','))) {
        // Kept as the language list keeps a name.
        const QString name = item.trimmed().left(kLanguageNameLength);
        if (name.isEmpty())
            Refuse(QStringLiteral("a language name is empty; the names are separated by commas"));
        if (!names.contains(name))
            names.append(name);
    }
    return names;
}

// Repeats are dropped and each first place is kept: 7-13,0-23,7-13 gives 0-23,7-13, and a given
// whole day merges with the one put first.
QList<HourInterval> WithWholeDayFirst(const QList<HourInterval> &intervals) {
    QList<HourInterval> result{kWholeDay};
    for (const HourInterval &interval : intervals) {
        if (!result.contains(interval))
            result.append(interval);
    }
    return result;
}

// Names match an entry only exactly, letter case included. With a minimum of 90, an 89-second item
// with words is Short, and a 90-second one is a Song.
QuotaItem QuotaItemOf(const QuotaRule &rule, qint64 bookedSeconds, const QString &language) {
    // Without words first, so that a short instrumental is counted once, under what it is.
    if (rule.withoutWords.contains(language))
        return QuotaItem::WithoutWords;
    if (bookedSeconds < rule.minSongSeconds)
        return QuotaItem::Short;
    return QuotaItem::Song;
}

bool IsEuLanguage(const QuotaRule &rule, const QString &language) {
    return rule.euLanguages.contains(language);
}
