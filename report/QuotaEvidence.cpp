#include "report/QuotaEvidence.h"

#include "engine/DateTime.h"
#include "engine/Query.h"

#include <algorithm>
#include <cmath>

std::optional<CountedItem> CountAired(const QuotaRule &rule, const AiredItem &item,
                                      const LanguageTest &kindOf) {
    if (item.jingle)
        return std::nullopt;
    return CountItem(rule, item.seconds, item.language, kindOf);
}

QDate EvidenceItem::date() const {
    return DaysToDate(aired.date);
}

qint64 EvidenceItem::startSecond() const {
    // The clock is whole seconds from the full hour on: its value in days rounds back exactly.
    return qint64(std::llround(aired.airTime * kSecondsPerDay));
}

EvidenceItem MakeEvidenceItem(const QuotaRule &rule, const AiredItem &item,
                              const LanguageTest &kindOf) {
    EvidenceItem evidence;
    evidence.aired = item;
    const std::optional<CountedItem> counted = CountAired(rule, item, kindOf);
    if (!counted)
        return evidence;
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
    evidence.listed = counted->language != LanguageKind::Unlisted;
    evidence.eu = counted->eu;
    return evidence;
}

QuotaEvidence::QuotaEvidence(QString playListPath, QDate from, QDate to, QuotaRule rule,
                             LanguageTest kindOf)
    : m_playListPath(std::move(playListPath)), m_from(from), m_to(to), m_rule(std::move(rule)),
      m_kindOf(std::move(kindOf)) {}

void QuotaEvidence::forEachItem(const std::function<void(const EvidenceItem &)> &use) const {
    Query query;
    // Every hour, as the summary counts them.
    AiredItems items = AiredItems::ForRange(query, m_playListPath, m_from, m_to);
    items.ReadJingleTexts(true);
    while (const std::optional<AiredItem> item = items.Next())
        use(MakeEvidenceItem(m_rule, *item, m_kindOf));
}

QuotaEvidence PlaylistEvidence(const QString &playListPath, const QDate &from, const QDate &to,
                               const QuotaRule &rule,
                               std::function<bool(const QString &)> isDomestic,
                               QSet<QString> listedLanguages) {
    return QuotaEvidence(playListPath, from, to, rule,
                         LanguageKinds(std::move(isDomestic), std::move(listedLanguages)));
}

namespace {

// Appends the number with at least two digits. The evidence spells some 150,000 items a year in
// two files, so its texts are put together by hand rather than formatted.
void AppendTwoDigits(QString &text, qint64 number) {
    if (number < 10)
        text += QLatin1Char('0');
    text += QString::number(number);
}

void AppendClock(QString &text, qint64 seconds) {
    AppendTwoDigits(text, seconds / 3600);
    text += QLatin1Char(':');
    AppendTwoDigits(text, seconds / 60 % 60);
    text += QLatin1Char(':');
    AppendTwoDigits(text, seconds % 60);
}

void AppendDate(QString &text, const QDate &date) {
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
    constexpr qint64 kDay = qint64(kSecondsPerDay);
    QString text;
    text.reserve(19);
    AppendDate(text, date.addDays(second / kDay));
    text += QLatin1Char(' ');
    AppendClock(text, second % kDay);
    return text;
}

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

QString IntervalsText(const QuotaRule &rule, const EvidenceItem &item) {
    QString held;
    for (const HourInterval &interval : rule.intervals) {
        if (!item.heldBy(interval))
            continue;
        if (!held.isEmpty())
            held += QLatin1Char(' ');
        held += interval.text();
    }
    return held;
}

namespace {

bool NeedsQuotes(const QString &text) {
    for (const QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            return true;
    }
    return false;
}

void AppendField(QString &line, const QString &text) {
    if (!NeedsQuotes(text)) {
        line += text;
        return;
    }
    line += QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
            QLatin1Char('"');
}

} // namespace

QString CsvField(const QString &text) {
    QString field;
    AppendField(field, text);
    return field;
}

namespace {

QString Flag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QByteArray Line(std::initializer_list<QString> fields) {
    QString line;
    line.reserve(160);
    bool first = true;
    for (const QString &field : fields) {
        if (!first)
            line += QLatin1Char(',');
        first = false;
        AppendField(line, field);
    }
    line += QLatin1Char('\n');
    return line.toUtf8();
}

} // namespace

QByteArray EvidenceItemsCsvHeader() {
    return "date,air_time,end_time,title,performer,seconds,language,kind,domestic,eu,listed,"
           "intervals\n";
}

QByteArray EvidenceItemCsvLine(const QuotaRule &rule, const EvidenceItem &item) {
    const bool song = item.kind == EvidenceKind::Song;
    QString date;
    date.reserve(10);
    AppendDate(date, item.date());
    return Line({date, ClockText(item.startSecond()), ClockText(item.endSecond()), item.aired.title,
                 item.aired.performer, QString::number(item.aired.seconds), item.aired.language,
                 KindName(item.kind), song ? Flag(item.domestic) : QString(),
                 song ? Flag(item.eu) : QString(), song ? Flag(item.listed) : QString(),
                 IntervalsText(rule, item)});
}

QByteArray PlaysCsvHeader() {
    return "title,performer,plays,seconds,first,last,language,domestic\n";
}

QByteArray PlaysCsvLine(const SongPlays &song) {
    return Line({song.title, song.performer, QString::number(song.plays),
                 QString::number(song.seconds), DateTimeText(song.firstDate, song.firstSecond),
                 DateTimeText(song.lastDate, song.lastSecond), song.language, Flag(song.domestic)});
}
