#pragma once

#include "report/QuotaEvidence.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <span>

// The evidence's columns, declared once per sheet: one row per column in ItemColumns() (every
// aired item) and PlaysColumns() (the plays of each song), in the order the CSV files and the
// sheets give them. The CSV prints every row with a CSV name; the sheet shows every row with a
// caption (the EU-language licence's only under that licence), heads, sizes and fills it from the
// row.

// One value in one column, as the CSV prints it and the sheet shows it.
struct EvidenceValue {
    enum class Kind {
        None,    // nothing to say: an empty field, an empty cell
        Count,   // a whole number
        Seconds, // playing time: seconds in the CSV, [h]:mm:ss in the sheet
        Date,    // a broadcast date: 2006-06-20 in the CSV, a date in the sheet
        Clock,   // seconds from the date's midnight: 07:03:05 (24:00:10 past it), a time
        Flag,    // true or false in the CSV, a word in the sheet
        Item,    // how the quota took the item: its KindName in the CSV, words in the sheet
        Text,    // as it stands
    };
    Kind kind = Kind::None;
    qint64 number = 0; // a count, seconds, a clock's seconds, a flag
    QDate date;
    EvidenceKind item = EvidenceKind::Jingle;
    QString text;

    static EvidenceValue count(qint64 n) { return {Kind::Count, n, {}, {}, {}}; }
    static EvidenceValue seconds(qint64 s) { return {Kind::Seconds, s, {}, {}, {}}; }
    static EvidenceValue dateOf(const QDate &d) { return {Kind::Date, 0, d, {}, {}}; }
    static EvidenceValue clock(qint64 s) { return {Kind::Clock, s, {}, {}, {}}; }
    static EvidenceValue flag(bool b) { return {Kind::Flag, b, {}, {}, {}}; }
    static EvidenceValue itemOf(EvidenceKind k) { return {Kind::Item, 0, {}, k, {}}; }
    static EvidenceValue textOf(const QString &t) { return {Kind::Text, 0, {}, {}, t}; }
};

template <typename Row> struct EvidenceColumn {
    const char *csvName; // the CSV header's; null: not in the CSV
    const char *caption; // the sheet's heading (UTF-8); null: not in the sheet
    double width;        // in the sheet, in characters of the default font
    bool centred;        // in the sheet
    // The EU-language licence's: in the sheet only under the licence; the CSV keeps its column.
    bool eu;
    EvidenceValue (*value)(const Row &row, const QuotaRule &rule);
};

using ItemColumn = EvidenceColumn<EvidenceItem>;
using PlaysColumn = EvidenceColumn<SongPlays>;

std::span<const ItemColumn> ItemColumns();
std::span<const PlaysColumn> PlaysColumns();

// The items' CSV, row by row: the header, then a line per item.
QByteArray EvidenceItemsCsvHeader();
QByteArray EvidenceItemCsvLine(const QuotaRule &rule, const EvidenceItem &item);
// The plays' CSV, row by row: the header, then a line per song in the order of
// PlaysTally::forEachSorted.
QByteArray PlaysCsvHeader();
QByteArray PlaysCsvLine(const QuotaRule &rule, const SongPlays &song);
