/*
 * Declares the quota summary's columns in one place. Each entry pairs an identifier with its CSV
 * name, its workbook heading and width (none where only the CSV carries the column), whether it
 * belongs to the EU-licence group, and the function that draws its value from one interval's
 * counts under a rule. Compile-time checks keep every identifier unique and every column either
 * shown or written. The workbook reaches the table through SummaryColumns and SummaryColumnOf. The
 * CSV walks it in order through CsvText, writing a header line and then one line per date and
 * interval.
 */
#include "report/SummaryColumns.h"

#include "report/Csv.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

using Value = SummaryValue;

// The share a rule is decided on is marked where the quota is missed; the other stays plain.
bool DecidingMiss(const IntervalCount &count, const QuotaRule &rule, QuotaBasis basis) {
    // Only the share of the rule's own basis is marked, and only where met gives a verdict of
    // false; a missing verdict does not compare equal to false, so the share stays plain.
    return rule.basis == basis && count.met(rule) == false;
}

// The share a rule is decided on is marked where it is met with less than the margin to spare.
bool DecidingNear(const IntervalCount &count, const QuotaRule &rule, QuotaBasis basis) {
    // As with misses, a share on the other basis, or one with no near verdict, is never marked
    // near.
    return rule.basis == basis && count.near(rule) == true;
}

// The columns of the first summaries keep their names and order; the later ones follow them.
constexpr std::array kColumns{
    SummaryColumn{kSongs, "songs", [](const QuotaRule &) { return QStringLiteral("Пісні"); }, 7,
                  false,
                  [](const IntervalCount &c, const QuotaRule &) { return Value::count(c.songs); }},
    SummaryColumn{
        kDomesticSongs, "domestic_songs",
        [](const QuotaRule &) { return QStringLiteral("Вітчизняні пісні"); }, 9, false,
        [](const IntervalCount &c, const QuotaRule &) { return Value::count(c.domesticSongs); }},
    SummaryColumn{kSongShare, "song_share",
                  [](const QuotaRule &) { return QStringLiteral("Частка пісень"); }, 8, false,
                  [](const IntervalCount &c, const QuotaRule &r) {
                      // Under a songs basis this share carries the marks; under a time basis it
                      // stays plain, and the time share below works the other way round.
                      Value share =
                          Value::share(c.songShare(), DecidingMiss(c, r, QuotaBasis::Songs));
                      share.near = DecidingNear(c, r, QuotaBasis::Songs);
                      return share;
                  }},
    SummaryColumn{kDomesticTime, "domestic_seconds",
                  [](const QuotaRule &) { return QStringLiteral("Вітчизняний час"); }, 10, false,
                  [](const IntervalCount &c, const QuotaRule &) {
                      return Value::seconds(c.domesticSeconds);
                  }},
    SummaryColumn{
        kForeignTime, "foreign_seconds",
        [](const QuotaRule &) { return QStringLiteral("Іноземний час"); }, 10, false,
        [](const IntervalCount &c, const QuotaRule &) { return Value::seconds(c.foreignSeconds); }},
    SummaryColumn{kTimeShare, "time_share",
                  [](const QuotaRule &) { return QStringLiteral("Частка часу"); }, 8, false,
                  [](const IntervalCount &c, const QuotaRule &r) {
                      Value share =
                          Value::share(c.timeShare(), DecidingMiss(c, r, QuotaBasis::Time));
                      share.near = DecidingNear(c, r, QuotaBasis::Time);
                      return share;
                  }},
    // The workbook shows the threshold once per date, and the basis in its title.
    SummaryColumn{
        kThreshold, "threshold", nullptr, 0, false,
        [](const IntervalCount &, const QuotaRule &r) { return Value::textOf(r.thresholdText()); }},
    SummaryColumn{
        kBasis, "basis", nullptr, 0, false,
        [](const IntervalCount &, const QuotaRule &r) { return Value::textOf(r.basisText()); }},
    SummaryColumn{kMet, "met", [](const QuotaRule &) { return QStringLiteral("Квоту виконано"); },
                  9, false,
                  [](const IntervalCount &c, const QuotaRule &r) {
                      // The verdict keeps met's result, absent or not, and is flagged near only
                      // when near is true.
                      return Value::verdictOf(c.met(r), c.near(r) == true);
                  }},
    SummaryColumn{kShortBy, "short_by",
                  [](const QuotaRule &r) {
                      // The heading follows the basis, as the value does: a songs basis counts
                      // songs and a time basis counts seconds.
                      return r.basis == QuotaBasis::Songs
                                 ? QStringLiteral("Бракує вітчизняних пісень")
                                 : QStringLiteral("Бракує вітчизняного часу");
                  },
                  10, false,
                  [](const IntervalCount &c, const QuotaRule &r) {
                      // When no shortfall is given, the cell is empty. A positive shortfall is
                      // marked missed, and zero is written unmarked.
                      const std::optional<qint64> lacking = c.shortBy(r);
                      if (!lacking)
                          return Value();
                      Value value = r.basis == QuotaBasis::Songs ? Value::count(*lacking)
                                                                 : Value::seconds(*lacking);
                      value.missed = *lacking > 0;
                      return value;
                  }},
    SummaryColumn{
        kShortItems, "short_items",
        [](const QuotaRule &r) { return QStringLiteral("Коротші за %1 с").arg(r.minSongSeconds); },
        8, false,
        [](const IntervalCount &c, const QuotaRule &) { return Value::count(c.shortItems); }},
    SummaryColumn{
        kNoWords, "no_words", [](const QuotaRule &) { return QStringLiteral("Твори без слів"); }, 8,
        false, [](const IntervalCount &c, const QuotaRule &) { return Value::count(c.noWords); }},
    SummaryColumn{
        kEuSongs, "eu_songs", [](const QuotaRule &) { return QStringLiteral("Пісні мовами ЄС"); },
        8, true, [](const IntervalCount &c, const QuotaRule &) { return Value::count(c.euSongs); }},
    SummaryColumn{kEuShare, "eu_share",
                  [](const QuotaRule &) { return QStringLiteral("Частка мов ЄС"); }, 8, true,
                  [](const IntervalCount &c, const QuotaRule &r) {
                      // Marked missed only where euMet is false; SummaryCsvFields blanks this
                      // whole group where euMet gives no verdict.
                      return Value::share(c.euShare(r), c.euMet(r) == false);
                  }},
    SummaryColumn{
        kEuMet, "eu_met",
        [](const QuotaRule &) { return QStringLiteral("Умову ліцензії ЄС виконано"); }, 10, true,
        [](const IntervalCount &c, const QuotaRule &r) { return Value::verdictOf(c.euMet(r)); }},
    // The workbook marks a near miss on the share and the verdict instead.
    SummaryColumn{kNearMiss, "near_miss", nullptr, 0, false,
                  [](const IntervalCount &c, const QuotaRule &r) {
                      // Fields in order: kind Verdict, number 0, the near result as the verdict,
                      // no text, and neither mark. The CSV therefore writes the flag, or nothing
                      // where near gives no verdict.
                      return Value{Value::Kind::Verdict, 0, c.near(r), {}, false, false};
                  }},
    // The workbook names a date missing from the log in a note over its intervals.
    SummaryColumn{kRows, "rows", nullptr, 0, false,
                  [](const IntervalCount &c, const QuotaRule &) { return Value::count(c.rows); }},
};

// Compares every pair of ids; it runs at compile time through the static_assert below.
constexpr bool EachNamedOnce() {
    for (size_t i = 0; i < kColumns.size(); ++i) {
        for (size_t j = i + 1; j < kColumns.size(); ++j) {
            if (kColumns[i].id == kColumns[j].id)
                return false;
        }
    }
    return true;
}
static_assert(EachNamedOnce(), "two rows of one name");
// A column the workbook shows has a width of its own: none would hide it.
static_assert(std::all_of(kColumns.begin(), kColumns.end(),
                          [](const SummaryColumn &c) { return !c.heading || c.width > 0; }));
// Every column must reach a reader, so a column with no heading needs a CSV name.
static_assert(std::all_of(kColumns.begin(), kColumns.end(),
                          [](const SummaryColumn &c) { return c.heading || c.csvName; }));

// Counts and seconds are written whole by truncating the stored double, so 3600.0 becomes "3600".
// Shares always get one decimal, so 40 becomes "40.0". A verdict is written through CsvFlag, while
// an absent verdict or an empty value gives an empty field.
QString CsvText(const SummaryValue &value) {
    switch (value.kind) {
    case SummaryValue::Kind::None:
        break;
    case SummaryValue::Kind::Count:
    case SummaryValue::Kind::Seconds:
        return QString::number(qint64(value.number));
    case SummaryValue::Kind::Share:
        return QString::number(value.number, 'f', 1);
    case SummaryValue::Kind::Verdict:
        if (value.verdict)
            return CsvFlag(*value.verdict);
        break;
    case SummaryValue::Kind::Text:
        return value.text;
    }
    return QString();
}

} // namespace

// No percent gives an empty value. Otherwise the verdict and text stay empty, the miss mark comes
// last, and the caller sets near.
SummaryValue SummaryValue::share(const std::optional<double> &percent, bool missed) {
    if (!percent)
        return {};
    return {Kind::Share, *percent, {}, {}, missed};
}

// The span views the static table, so it stays valid for the whole run.
std::span<const SummaryColumn> SummaryColumns() {
    return kColumns;
}

// A linear search; an id that is not in the table is a logic error and throws.
const SummaryColumn &SummaryColumnOf(IntervalColumn id) {
    for (const SummaryColumn &column : kColumns) {
        if (column.id == id)
            return column;
    }
    throw std::logic_error("no summary column of that name");
}

// Skips columns without a CSV name, in the same order SummaryCsvFields walks, so the names and
// fields line up.
QStringList SummaryCsvNames() {
    QStringList names;
    for (const SummaryColumn &column : kColumns) {
        if (column.csvName)
            names.append(QString::fromLatin1(column.csvName));
    }
    return names;
}

// One field per named column, in table order. Where euMet gives no verdict, each EU column is an
// empty field, whatever its value.
QStringList SummaryCsvFields(const IntervalCount &count, const QuotaRule &rule) {
    // All the EU columns empty where there is no EU share to speak of.
    const bool euVerdict = count.euMet(rule).has_value();
    QStringList fields;
    for (const SummaryColumn &column : kColumns) {
        if (!column.csvName)
            continue;
        fields.append(column.eu && !euVerdict ? QString() : CsvText(column.value(count, rule)));
    }
    return fields;
}

// Date and interval go before the column names. Each day's counts are indexed like rule.intervals,
// with the whole day first, so line i is named by the rule's i-th interval; the date is written as
// yyyy-MM-dd.
QByteArray QuotaCsv(const QuotaSummary &summary) {
    const QuotaRule &rule = summary.rule;
    QByteArray csv = CsvLine(QStringList{QStringLiteral("date"), QStringLiteral("interval")} +
                             SummaryCsvNames());
    for (const QuotaDay &day : summary.days) {
        for (qsizetype i = 0; i < day.intervals.size(); ++i)
            csv += CsvLine(QStringList{day.date.toString(Qt::ISODate), rule.intervals[i].text()} +
                           SummaryCsvFields(day.intervals[i], rule));
    }
    return csv;
}
