#include "report/QuotaRule.h"

#include "settings/StationParms.h"

#include <QRegularExpression>

namespace {

QString Quoted(const QString &text) {
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString TenthsText(int tenths) {
    return tenths % 10 == 0 ? QString::number(tenths / 10)
                            : QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10);
}

[[noreturn]] void Refuse(const QString &reason) {
    throw QuotaRuleError(reason.toStdString());
}

// A value read by parse, or QuotaRuleError naming where it came from (Threshold "120",
// --threshold 120) before the reason.
template <typename Parse>
auto Named(const QString &where, const QString &value, Parse parse) -> decltype(parse(value)) {
    try {
        return parse(value);
    } catch (const QuotaRuleError &error) {
        Refuse(where + QStringLiteral(": ") + QString::fromUtf8(error.what()));
    }
}

QString Key(const char *name, const QString &value) {
    return QString::fromLatin1(name) + QLatin1Char(' ') + Quoted(value);
}

QList<HourInterval> ParseIntervalList(const QStringList &items) {
    QList<HourInterval> list;
    for (const QString &item : items)
        list.append(ParseHourInterval(item));
    return WithWholeDayFirst(list);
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
    return TenthsText(thresholdTenths);
}

QString QuotaRule::euShareText() const {
    return TenthsText(euShareTenths);
}

QString QuotaRule::basisText() const {
    return basis == QuotaBasis::Songs ? QStringLiteral("songs") : QStringLiteral("time");
}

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

HourInterval ParseHourInterval(const QString &text) {
    static const QRegularExpression pair(QStringLiteral("^(\\d{1,2})\\s*-\\s*(\\d{1,2})$"));
    const QRegularExpressionMatch match = pair.match(text.trimmed());
    if (!match.hasMatch())
        Refuse(QStringLiteral("an interval is two hours from 0 to 23 as H-H, such as 7-13"));
    const HourInterval interval{match.captured(1).toInt(), match.captured(2).toInt()};
    if (interval.first > 23 || interval.last > 23)
        Refuse(QStringLiteral("an hour of an interval is from 0 to 23"));
    if (interval.first > interval.last)
        Refuse(QStringLiteral("the interval's first hour comes after its last"));
    return interval;
}

QuotaBasis ParseQuotaBasis(const QString &text) {
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("songs"), Qt::CaseInsensitive) == 0)
        return QuotaBasis::Songs;
    if (word.compare(QLatin1String("time"), Qt::CaseInsensitive) == 0)
        return QuotaBasis::Time;
    Refuse(QStringLiteral("the basis is songs or time"));
}

int ParseMinSongSeconds(const QString &text) {
    static const QRegularExpression whole(QStringLiteral("^\\d{1,4}$"));
    const QString digits = text.trimmed();
    if (!whole.match(digits).hasMatch() || digits.toInt() > kMaxMinSongSeconds)
        Refuse(QStringLiteral("the shortest song is a whole number of seconds from 0 to %1")
                   .arg(kMaxMinSongSeconds));
    return digits.toInt();
}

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

QList<HourInterval> WithWholeDayFirst(const QList<HourInterval> &intervals) {
    QList<HourInterval> result{kWholeDay};
    for (const HourInterval &interval : intervals) {
        if (!result.contains(interval))
            result.append(interval);
    }
    return result;
}

QuotaRule ReadQuotaRule(const StationParms &settings, const QuotaOverrides &overrides) {
    QuotaRule rule;
    // A key's value, or nothing when the key is absent or empty: its default then holds.
    const auto given = [](const QString &value) { return !value.trimmed().isEmpty(); };

    if (given(settings.QuotaEuLanguages))
        rule.euLanguages = Named(Key("EuLanguages", settings.QuotaEuLanguages),
                                 settings.QuotaEuLanguages, ParseLanguageNames);
    // Checked whether or not a licence is set, so that a slip shows before it counts.
    if (given(settings.QuotaEuShare))
        rule.euShareTenths =
            Named(Key("EuShare", settings.QuotaEuShare), settings.QuotaEuShare, ParsePercentTenths);
    if (given(settings.QuotaWithoutWords))
        rule.withoutWords = Named(Key("WithoutWords", settings.QuotaWithoutWords),
                                  settings.QuotaWithoutWords, ParseLanguageNames);

    if (overrides.thresholdTenths)
        rule.thresholdTenths = *overrides.thresholdTenths;
    else if (given(settings.QuotaThreshold))
        rule.thresholdTenths = Named(Key("Threshold", settings.QuotaThreshold),
                                     settings.QuotaThreshold, ParsePercentTenths);
    else if (rule.hasEuLicence())
        rule.thresholdTenths = kEuLicenceThresholdTenths;

    if (!overrides.intervals.isEmpty())
        rule.intervals = WithWholeDayFirst(overrides.intervals);
    else if (given(settings.QuotaIntervals))
        rule.intervals =
            Named(Key("Intervals", settings.QuotaIntervals), settings.QuotaIntervals,
                  [](const QString &text) { return ParseIntervalList(text.split(u',')); });

    if (overrides.basis)
        rule.basis = *overrides.basis;
    else if (given(settings.QuotaBasis))
        rule.basis = Named(Key("Basis", settings.QuotaBasis), settings.QuotaBasis, ParseQuotaBasis);

    if (overrides.minSongSeconds)
        rule.minSongSeconds = *overrides.minSongSeconds;
    else if (given(settings.QuotaMinSongSeconds))
        rule.minSongSeconds = Named(Key("MinSongSeconds", settings.QuotaMinSongSeconds),
                                    settings.QuotaMinSongSeconds, ParseMinSongSeconds);
    return rule;
}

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
