/*
 * Builds the evidence that stands beside the quota summary. MakeEvidenceItem judges each aired
 * item through CountAired, so the evidence and the counts classify every item alike.
 * QuotaEvidence::forEachItem reads the whole period through AiredItems and hands each judged item
 * on without keeping it. The remaining functions spell clocks, dates, kinds and held intervals for
 * the files and sheets, appending digits by hand instead of formatting them.
 */
#include "report/QuotaEvidence.h"

#include "engine/DateTime.h"
#include "engine/Query.h"

#include <algorithm>
#include <cmath>

QDate EvidenceItem::date() const {
    return DaysToDate(aired.date);
}

// airTime is a fraction of a day, and llround snaps the product to the nearest whole second, so a
// product such as 25384.9999 still gives 25385.
qint64 EvidenceItem::startSecond() const {
    // The clock is whole seconds from the full hour on: its value in days rounds back exactly.
    return qint64(std::llround(aired.airTime * kSecondsPerDay));
}

EvidenceItem MakeEvidenceItem(const QuotaRule &rule, const AiredItem &item,
                              const LanguageTest &kindOf) {
    EvidenceItem evidence;
    evidence.aired = item;
    // A jingle yields no counted item, so it keeps the default kind Jingle with every flag false.
    const std::optional<CountedItem> counted = CountAired(rule, item, kindOf);
    if (!counted)
        return evidence;
    // Short and no-words items return with domestic, listed and eu left false; only a song falls
    // through to take its flags.
    switch (counted->item) {
    case QuotaItem::Short:
        evidence.kind = EvidenceKind::Short;
        return evidence;
    case QuotaItem::WithoutWords:
        evidence.kind = EvidenceKind::NoWords;
        return evidence;
    case QuotaItem::Song:
        break;
    }
    evidence.kind = EvidenceKind::Song;
    evidence.domestic = counted->language == LanguageKind::Domestic;
    // listed is true for domestic and foreign songs alike; only an Unlisted language clears it.
    evidence.listed = counted->language != LanguageKind::Unlisted;
    evidence.eu = counted->eu;
    return evidence;
}

QuotaEvidence::QuotaEvidence(QString playListPath, QDate from, QDate to, QuotaRule rule,
                             LanguageTest kindOf)
    : m_playListPath(std::move(playListPath)), m_from(from), m_to(to), m_rule(std::move(rule)),
      m_kindOf(std::move(kindOf)) {}

void QuotaEvidence::forEachItem(const std::function<void(const EvidenceItem &)> &use) const {
    // Each call opens its own Query and reads the table afresh, so two calls read the period
    // twice.
    Query query;
    // Every hour, as the summary counts them.
    AiredItems items = AiredItems::ForRange(query, m_playListPath, m_from, m_to);
    // Jingle texts are read too, since each evidence row keeps a jingle's title, performer and
    // language.
    items.ReadJingleTexts(true);
    while (const std::optional<AiredItem> item = items.Next())
        use(MakeEvidenceItem(m_rule, *item, m_kindOf));
}

// The language test is built here from the period, the same LanguageKinds rule the summary is
// given.
QuotaEvidence PlaylistEvidence(const QuotaPeriod &period) {
    return QuotaEvidence(period.playListPath, period.from, period.to, period.rule,
                         period.languageKinds());
}

namespace {

// Appends the number with at least two digits. The evidence spells some 150,000 items a year in
// two files, so its texts are put together by hand rather than formatted.
void AppendTwoDigits(QString &text, qint64 number) {
    // Only a number below 10 gets a leading zero; any larger one, such as an hour past 24, is
    // written with all its digits.
    if (number < 10)
        text += QLatin1Char('0');
    text += QString::number(number);
}

// Hours are not wrapped at 24: 87730 seconds give 24:22:10, as the report's clock runs past
// midnight.
void AppendClock(QString &text, qint64 seconds) {
    AppendTwoDigits(text, seconds / 3600);
    text += QLatin1Char(':');
    AppendTwoDigits(text, seconds / 60 % 60);
    text += QLatin1Char(':');
    AppendTwoDigits(text, seconds % 60);
}

void AppendDate(QString &text, const QDate &date) {
    // An invalid date, or a year outside four digits, falls back to Qt's ISO text, so the
    // hand-built form only ever handles four-digit years.
    if (!date.isValid() || date.year() < 1000 || date.year() > 9999) {
        text += date.toString(Qt::ISODate);
        return;
    }
    text += QString::number(date.year());
    text += QLatin1Char('-');
    AppendTwoDigits(text, date.month());
    text += QLatin1Char('-');
    AppendTwoDigits(text, date.day());
}

} // namespace

QString ClockText(qint64 seconds) {
    QString text;
    text.reserve(8);
    AppendClock(text, seconds);
    return text;
}

QString DateTimeText(const QDate &date, qint64 second) {
    // A second of a full day or more moves the date on and keeps the rest: second 87730 on
    // 2006-06-20 gives 2006-06-21 00:22:10.
    constexpr qint64 kDay = qint64(kSecondsPerDay);
    QString text;
    text.reserve(19);
    AppendDate(text, date.addDays(second / kDay));
    text += QLatin1Char(' ');
    AppendClock(text, second % kDay);
    return text;
}

// Jingle shares the closing return with any value outside the enumeration.
QString KindName(EvidenceKind kind) {
    switch (kind) {
    case EvidenceKind::Song:
        return QStringLiteral("song");
    case EvidenceKind::Short:
        return QStringLiteral("short");
    case EvidenceKind::NoWords:
        return QStringLiteral("no_words");
    case EvidenceKind::Jingle:
        break;
    }
    return QStringLiteral("jingle");
}

QString DateText(const QDate &date) {
    QString text;
    text.reserve(10);
    AppendDate(text, date);
    return text;
}

QString HeldIntervalsText(const QuotaRule &rule, const EvidenceItem &item) {
    QList<HourInterval> held;
    // The rule's intervals are visited in their own order, and those containing the item's start
    // hour are joined with spaces.
    for (const HourInterval &interval : rule.intervals) {
        if (item.heldBy(interval))
            held.append(interval);
    }
    return IntervalsText(held, QLatin1Char(' '));
}
