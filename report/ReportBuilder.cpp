#include "report/ReportBuilder.h"

#include "engine/DateTime.h"
#include "report/AiredItems.h"
#include "report/FormatDuration.h"

#include <algorithm>
#include <optional>

namespace {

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

// One date's table, filled item by item.
class ReportFiller {
public:
    // rowsExpected sizes the table beforehand: room for every row expected, the header and
    // totals rows and the empty last row. The table grows when more come and is cut to what was
    // written at the end.
    ReportFiller(int rowsExpected, const DomesticTest &isDomestic) : m_isDomestic(isDomestic) {
        m_data.table.SetRowCount(reportlayout::TableRows(rowsExpected));
        WriteHeaders(m_data.table);
    }

    void Add(const AiredItem &item) {
        // A jingle has moved the clock on, and that is all: no row, no ordinal, no total.
        if (item.jingle)
            return;
        ReportTable &table = m_data.table;
        const int r = m_row;
        if (r + reportlayout::kAfterSongs > table.RowCount())
            table.SetRowCount(std::max(r + reportlayout::kAfterSongs, 2 * table.RowCount()));
        table.SetCell(0, r, QString::number(r - reportlayout::kFirstSong + 1));
        table.SetCell(1, r, item.airTimeText());
        table.SetCell(2, r, item.title);
        table.SetCell(5, r, item.performer);
        const double duration = item.duration();
        if (m_isDomestic(item.language)) {
            m_data.domestic += duration;
            table.SetCell(3, r, FormatDuration(1, duration));
        } else {
            m_data.foreign += duration;
            table.SetCell(4, r, FormatDuration(1, duration));
        }
        ++m_row;
    }

    // The items, the two totals rows and one empty row.
    ReportData Finish() {
        m_data.table.SetRowCount(m_row + reportlayout::kAfterSongs);
        m_data.firstTotalsRow = m_row;
        return std::move(m_data);
    }

private:
    const DomesticTest &m_isDomestic;
    ReportData m_data;
    int m_row = reportlayout::kFirstSong;
};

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
    AiredItems items = AiredItems::ForDate(query, playListPath, date, startHour, endHour);
    ReportFiller filler(items.RecordCount(), isDomestic);
    while (const std::optional<AiredItem> item = items.Next())
        filler.Add(*item);
    // The query is closed by now, before the totals are written.
    ReportData data = filler.Finish();
    WriteTotals(data);
    return data;
}

void BuildReportTables(Query &query, const QString &playListPath, const QDate &from,
                       const QDate &to, int startHour, int endHour, const DomesticTest &isDomestic,
                       const std::function<void(const QDate &date, ReportData &report)> &report) {
    AiredItems items = AiredItems::ForRange(query, playListPath, from, to, startHour, endHour);
    std::optional<ReportFiller> filler;
    double date = 0;
    const auto finish = [&] {
        ReportData data = filler->Finish();
        WriteTotals(data);
        report(DaysToDate(date), data);
    };
    while (const std::optional<AiredItem> item = items.Next()) {
        if (!filler || item->date != date) {
            if (filler)
                finish();
            filler.emplace(0, isDomestic);
            date = item->date;
        }
        filler->Add(*item);
    }
    if (filler)
        finish();
}
