/*
 * Holds the two evidence column tables and writes the evidence CSVs from them. Each column pairs a
 * CSV name and a sheet caption with a function that makes an EvidenceValue from a row and the
 * quota rule, and static_asserts check both tables at build time. CsvHeader and CsvRecord walk a
 * table with the same filter, so every record lines up with its header. CsvText turns each value
 * into its CSV text.
 */
#include "report/EvidenceColumns.h"

#include "report/Csv.h"

#include <array>
#include <string_view>

namespace {

using Value = EvidenceValue;
using Item = EvidenceItem;

// A song's verdicts; what is no song has none.
Value SongFlag(const Item &item, bool flag) {
    // Only a Song item gets a Flag; any other kind gets a default EvidenceValue of Kind None,
    // which CsvText prints as an empty field.
    return item.kind == EvidenceKind::Song ? Value::flag(flag) : Value();
}

// The columns of the first evidence keep their names and order; the later ones follow them.
// Widths: one A4 landscape page wide at nearly full size, its type printed at least 7 points high.
constexpr std::array kItemColumns{
    ItemColumn{"date", "Дата", 11, true, false,
               [](const Item &i, const QuotaRule &) { return Value::dateOf(i.date()); }},
    ItemColumn{"air_time", "Початок", 9, true, false,
               [](const Item &i, const QuotaRule &) { return Value::clock(i.startSecond()); }},
    ItemColumn{"end_time", "Кінець", 9, true, false,
               [](const Item &i, const QuotaRule &) { return Value::clock(i.endSecond()); }},
    ItemColumn{"title", "Назва", 26, false, false,
               [](const Item &i, const QuotaRule &) { return Value::textOf(i.aired.title); }},
    ItemColumn{"performer", "Виконавець", 20, false, false,
               [](const Item &i, const QuotaRule &) { return Value::textOf(i.aired.performer); }},
    ItemColumn{"seconds", "Тривалість, с", 8, false, false,
               [](const Item &i, const QuotaRule &) { return Value::count(i.aired.seconds); }},
    ItemColumn{"language", "Мова", 11, false, false,
               [](const Item &i, const QuotaRule &) { return Value::textOf(i.aired.language); }},
    ItemColumn{"kind", "Як враховано", 14, false, false,
               [](const Item &i, const QuotaRule &) { return Value::itemOf(i.kind); }},
    ItemColumn{"domestic", "Вітчизняна", 9, true, false,
               [](const Item &i, const QuotaRule &) { return SongFlag(i, i.domestic); }},
    ItemColumn{"eu", "Мова ЄС", 9, true, true,
               [](const Item &i, const QuotaRule &) { return SongFlag(i, i.eu); }},
    ItemColumn{"listed", "Мова у списку", 9, true, false,
               [](const Item &i, const QuotaRule &) { return SongFlag(i, i.listed); }},
    ItemColumn{
        "intervals", "Інтервали", 12, false, false,
        [](const Item &i, const QuotaRule &r) { return Value::textOf(HeldIntervalsText(r, i)); }},
};

// The order here is the order of the plays CSV's header and records; no column here is EU-only,
// and no value function reads the rule.
constexpr std::array kPlaysColumns{
    PlaysColumn{"title", "Назва", 34, false, false,
                [](const SongPlays &s, const QuotaRule &) { return Value::textOf(s.title); }},
    PlaysColumn{"performer", "Виконавець", 26, false, false,
                [](const SongPlays &s, const QuotaRule &) { return Value::textOf(s.performer); }},
    PlaysColumn{"plays", "Виходів в ефір", 10, false, false,
                [](const SongPlays &s, const QuotaRule &) { return Value::count(s.plays); }},
    PlaysColumn{"seconds", "Час звучання", 11, false, false,
                [](const SongPlays &s, const QuotaRule &) { return Value::seconds(s.seconds); }},
    PlaysColumn{"first", "Перший вихід", 18, true, false,
                [](const SongPlays &s, const QuotaRule &) {
                    // The date and second of the first airing become one Text value, so the CSV
                    // prints whatever DateTimeText gives, as it stands.
                    return Value::textOf(DateTimeText(s.firstDate, s.firstSecond));
                }},
    PlaysColumn{"last", "Останній вихід", 18, true, false,
                [](const SongPlays &s, const QuotaRule &) {
                    return Value::textOf(DateTimeText(s.lastDate, s.lastSecond));
                }},
    PlaysColumn{"language", "Мова", 12, false, false,
                [](const SongPlays &s, const QuotaRule &) { return Value::textOf(s.language); }},
    PlaysColumn{"domestic", "Вітчизняна", 10, true, false,
                [](const SongPlays &s, const QuotaRule &) { return Value::flag(s.domestic); }},
};

// Evaluated at compile time: false for a column that is neither in the CSV nor in the sheet, for a
// sheet column whose width is zero or less, and for two columns sharing a CSV name.
template <typename Row, size_t N>
constexpr bool WellFormed(const std::array<EvidenceColumn<Row>, N> &columns) {
    for (size_t i = 0; i < N; ++i) {
        const EvidenceColumn<Row> &column = columns[i];
        // Shown somewhere, and in the sheet with a width of its own: none would hide it.
        if ((!column.csvName && !column.caption) || (column.caption && column.width <= 0))
            return false;
        for (size_t j = i + 1; j < N; ++j) {
            // Names are compared by content through string_view, because two equal literals need
            // not share an address, and comparing the pointers could let a duplicate pass.
            if (column.csvName && columns[j].csvName &&
                std::string_view(column.csvName) == std::string_view(columns[j].csvName))
                return false;
        }
    }
    return true;
}
// A malformed table stops the build here, before it can give a CSV with repeated headings.
static_assert(WellFormed(kItemColumns), "an items column named twice, unshown or without width");
static_assert(WellFormed(kPlaysColumns), "a plays column named twice, unshown or without width");

// Seconds print as a bare number here, Flag as "true" for any nonzero number and "false" for zero,
// and Item by its KindName.
QString CsvText(const EvidenceValue &value) {
    switch (value.kind) {
    case Value::Kind::None:
        break;
    case Value::Kind::Count:
    case Value::Kind::Seconds:
        return QString::number(value.number);
    case Value::Kind::Date:
        return DateText(value.date);
    case Value::Kind::Clock:
        return ClockText(value.number);
    case Value::Kind::Flag:
        return CsvFlag(value.number != 0);
    case Value::Kind::Item:
        return KindName(value.item);
    case Value::Kind::Text:
        return value.text;
    }
    // Reached for None, and for any Kind value outside the listed enumerators, giving an empty
    // field.
    return QString();
}

// csvName literals are read as Latin-1. Columns without a name are skipped by the same test
// CsvRecord uses, so the header and the records have equal field counts in equal order.
template <typename Row> QByteArray CsvHeader(std::span<const EvidenceColumn<Row>> columns) {
    QStringList names;
    for (const EvidenceColumn<Row> &column : columns) {
        if (column.csvName)
            names.append(QString::fromLatin1(column.csvName));
    }
    return CsvLine(names);
}

template <typename Row>
QByteArray CsvRecord(std::span<const EvidenceColumn<Row>> columns, const Row &row,
                     const QuotaRule &rule) {
    QStringList fields;
    fields.reserve(qsizetype(columns.size()));
    for (const EvidenceColumn<Row> &column : columns) {
        if (column.csvName)
            fields.append(CsvText(column.value(row, rule)));
    }
    return CsvLine(fields);
}

} // namespace

std::span<const ItemColumn> ItemColumns() {
    return kItemColumns;
}

std::span<const PlaysColumn> PlaysColumns() {
    return kPlaysColumns;
}

QByteArray EvidenceItemsCsvHeader() {
    return CsvHeader(ItemColumns());
}

// The rule reaches every value function; among the item columns, only the intervals column uses
// it.
QByteArray EvidenceItemCsvLine(const QuotaRule &rule, const EvidenceItem &item) {
    return CsvRecord(ItemColumns(), item, rule);
}

QByteArray PlaysCsvHeader() {
    return CsvHeader(PlaysColumns());
}

QByteArray PlaysCsvLine(const QuotaRule &rule, const SongPlays &song) {
    return CsvRecord(PlaysColumns(), song, rule);
}
