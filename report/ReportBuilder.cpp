#include "report/ReportBuilder.h"

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "playlist/Statements.h"
#include "report/FormatDuration.h"

#include <stdexcept>
#include <string>

namespace {

constexpr double SecondsPerDay = 86'400.0;

void WriteHeaders(ReportTable &table) {
    table.SetCell(0, 0, QStringLiteral("№ з/п"));
    table.SetCell(1, 0, QStringLiteral("Час выходу"));
    table.SetCell(2, 0, QStringLiteral("Назва музичного твору"));
    table.SetCell(3, 0, QStringLiteral("Тривалiсть звучання (хронометраж)"));
    table.SetCell(5, 0, QStringLiteral("Автор або виконавець (вiтчизняний чи iноземний)"));
    table.SetCell(6, 0, QStringLiteral("Результати монiторингу"));
    table.SetCell(3, 1, QStringLiteral("Вiтчизняного виробництва"));
    table.SetCell(4, 1, QStringLiteral("Iноземного виробництва"));
}

// The air-time clock starts each hour afresh at its full hour, as a time of day.
double StartOfHour(int hour) {
    if (hour < 0 || hour > 23)
        throw std::range_error("The playlist holds an hour outside 0..23: " + std::to_string(hour));
    return hour / 24.0;
}

} // namespace

ReportData BuildReportTable(Query &query, const QString &playListPath, double date, int startHour,
                            int endHour, const std::function<bool(const QString &)> &isDomestic) {
    query.Close();
    query.SQL.clear();
    query.SQL = ReportStatement(playListPath, ShortDateText(date), startHour, endHour);
    query.Open();

    ReportData data;
    ReportTable &table = data.table;
    // Room for every row of the statement; each jingle gives one back, so the table never
    // shrinks below the rows already written.
    table.SetRowCount(query.RecordCount() + 5);
    WriteHeaders(table);

    double clock = 0;
    double domestic = 0;
    double foreign = 0;
    int previousHour = -1;
    int r = 2;
    while (!query.Eof()) {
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

        if (query.FieldByName(QStringLiteral("FIsJingle")).AsBoolean()) {
            table.SetRowCount(table.RowCount() - 1);
            query.Next();
            continue;
        }

        table.SetCell(0, r, QString::number(r - 1));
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
    query.Close();
    query.SQL.clear();

    const QString dashes = QStringLiteral("---");
    table.SetCell(2, r,
                  QStringLiteral("Загальний хронометраж муз. творiв з урахуванням виробництва"));
    table.SetCell(2, r + 1, QStringLiteral("Загальний хронометраж муз. творiв"));
    table.SetCell(3, r, FormatDuration(1, domestic));
    table.SetCell(4, r, FormatDuration(1, foreign));
    table.SetCell(3, r + 1, FormatDuration(1, domestic + foreign));
    table.SetCell(5, r, dashes);
    table.SetCell(6, r, dashes);
    table.SetCell(5, r + 1, dashes);
    table.SetCell(6, r + 1, dashes);
    data.firstTotalsRow = r;
    return data;
}
