#include "report/ReportBuilder.h"

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "playlist/Statements.h"
#include "report/FormatDuration.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

constexpr double SecondsPerDay = 86'400.0;

void WriteHeaders(ReportTable &table) {
    using reportlayout::kHeader, reportlayout::kSubHeader;
    table.SetCell(0, kHeader, QStringLiteral("№ з/п"));
    table.SetCell(1, kHeader, QStringLiteral("Час выходу"));
    table.SetCell(2, kHeader, QStringLiteral("Назва музичного твору"));
    table.SetCell(3, kHeader, QStringLiteral("Тривалiсть звучання (хронометраж)"));
    table.SetCell(5, kHeader, QStringLiteral("Автор або виконавець (вiтчизняний чи iноземний)"));
    table.SetCell(6, kHeader, QStringLiteral("Результати монiторингу"));
    table.SetCell(3, kSubHeader, QStringLiteral("Вiтчизняного виробництва"));
    table.SetCell(4, kSubHeader, QStringLiteral("Iноземного виробництва"));
}

// The air-time clock starts each hour afresh at its full hour, as a time of day.
double StartOfHour(int hour) {
    if (hour < 0 || hour > 23)
        throw std::range_error("The playlist holds an hour outside 0..23: " + std::to_string(hour));
    return hour / 24.0;
}

// Fills a report from the query's current row on, for as long as takes() holds for the row, and
// leaves the query on the first row it did not take. rowsExpected sizes the table beforehand.
ReportData FillReport(Query &query, int rowsExpected, const DomesticTest &isDomestic,
                      const std::function<bool()> &takes) {
    ReportData data;
    ReportTable &table = data.table;
    // Room for every row expected, the header and totals rows and the empty last row; the
    // table grows when more come and is cut to what was written at the end.
    table.SetRowCount(reportlayout::TableRows(rowsExpected));
    WriteHeaders(table);

    double clock = 0;
    double domestic = 0;
    double foreign = 0;
    int previousHour = -1;
    int r = reportlayout::kFirstSong;
    while (!query.Eof() && takes()) {
        const int hour = query.FieldByName(QStringLiteral("FHour")).AsInteger();
        if (hour != previousHour) {
            clock = StartOfHour(hour);
            previousHour = hour;
        }
        const QString airTime = FormatDuration(2, clock);
        // Durations are booked in whole seconds, so the totals are exact sums of what is shown.
        const double seconds =
            RoundHalfEven(query.FieldByName(QStringLiteral("FTime")).AsDateTime() * SecondsPerDay);
        const double duration = seconds / SecondsPerDay;
        clock += duration;

        // A jingle only moves the clock on: no row, no ordinal, no total.
        if (query.FieldByName(QStringLiteral("FIsJingle")).AsBoolean()) {
            query.Next();
            continue;
        }

        if (r + reportlayout::kAfterSongs > table.RowCount())
            table.SetRowCount(std::max(r + reportlayout::kAfterSongs, 2 * table.RowCount()));
        table.SetCell(0, r, QString::number(r - reportlayout::kFirstSong + 1));
        table.SetCell(1, r, airTime);
        table.SetCell(2, r, query.FieldByName(QStringLiteral("FName")).AsString());
        table.SetCell(5, r, query.FieldByName(QStringLiteral("FArtist")).AsString());
        const QString language = query.FieldByName(QStringLiteral("FLanguage")).AsString();
        if (isDomestic(language)) {
            domestic += duration;
            table.SetCell(3, r, FormatDuration(1, duration));
        } else {
            foreign += duration;
            table.SetCell(4, r, FormatDuration(1, duration));
        }
        query.Next();
        ++r;
    }
    // The items, the two totals rows and one empty row.
    table.SetRowCount(r + reportlayout::kAfterSongs);
    data.firstTotalsRow = r;
    data.domestic = domestic;
    data.foreign = foreign;
    return data;
}

void WriteTotals(ReportData &data) {
    ReportTable &table = data.table;
    const int r = data.firstTotalsRow;
    const QString dashes = QStringLiteral("---");
    table.SetCell(2, r,
                  QStringLiteral("Загальний хронометраж муз. творiв з урахуванням виробництва"));
    table.SetCell(2, r + 1, QStringLiteral("Загальний хронометраж муз. творiв"));
    table.SetCell(3, r, FormatDuration(1, data.domestic));
    table.SetCell(4, r, FormatDuration(1, data.foreign));
    table.SetCell(3, r + 1, FormatDuration(1, data.domestic + data.foreign));
    table.SetCell(5, r, dashes);
    table.SetCell(6, r, dashes);
    table.SetCell(5, r + 1, dashes);
    table.SetCell(6, r + 1, dashes);
}

} // namespace

ReportData BuildReportTable(Query &query, const QString &playListPath, double date, int startHour,
                            int endHour, const DomesticTest &isDomestic) {
    query.Close();
    query.SQL.clear();
    query.SQL = ReportStatement(playListPath, ShortDateText(date), startHour, endHour);
    query.Open();
    ReportData data = FillReport(query, query.RecordCount(), isDomestic, [] { return true; });
    query.Close();
    query.SQL.clear();
    WriteTotals(data);
    return data;
}

void BuildReportTables(Query &query, const QString &playListPath, const QDate &from,
                       const QDate &to, int startHour, int endHour, const DomesticTest &isDomestic,
                       const std::function<void(const QDate &date, ReportData &report)> &report) {
    query.Close();
    query.SQL.clear();
    query.SQL = ReportRangeStatement(playListPath, ShortDateText(from), ShortDateText(to),
                                     startHour, endHour);
    query.Open();
    const auto dateOfRow = [&query] {
        return query.FieldByName(QStringLiteral("FDate")).AsDateTime();
    };
    while (!query.Eof()) {
        const double date = dateOfRow();
        ReportData data = FillReport(query, 0, isDomestic, [&] { return dateOfRow() == date; });
        // A value with a time of day is no broadcast date the date list would offer, and a
        // statement for one date never matches it: its rows are read past, as they are there.
        if (date != std::floor(date))
            continue;
        WriteTotals(data);
        report(DaysToDate(date), data);
    }
    query.Close();
    query.SQL.clear();
}
