/*
 * Turns the aired items of one date, or of a range of dates, into report tables. AiredItems hands
 * items one at a time to a ReportFiller, which writes a row for each item that is not a jingle,
 * puts its duration in the domestic or foreign column, and adds it to that total. Finish cuts the
 * table to the rows written plus three and hands the data out; WriteTotals then fills the two
 * totals rows. For a range, each date gets its own filler, finished in turn.
 */
#include "report/ReportBuilder.h"

#include "engine/DateTime.h"
#include "report/AiredItems.h"
#include "report/FormatDuration.h"

#include <algorithm>
#include <optional>

namespace {

using namespace reportlayout;

// The duration's caption stands over kDomestic in the first row; the second row splits it into the
// domestic and foreign captions.
void WriteHeaders(ReportTable &table) {
    table.SetCell(kOrdinal, kHeader, QStringLiteral("№ з/п"));
    table.SetCell(kAirTime, kHeader, QStringLiteral("Час выходу"));
    table.SetCell(kTitle, kHeader, QStringLiteral("Назва музичного твору"));
    table.SetCell(kDomestic, kHeader, QStringLiteral("Тривалiсть звучання (хронометраж)"));
    table.SetCell(kPerformer, kHeader,
                  QStringLiteral("Автор або виконавець (вiтчизняний чи iноземний)"));
    table.SetCell(kMonitoring, kHeader, QStringLiteral("Результати монiторингу"));
    table.SetCell(kDomestic, kSubHeader, QStringLiteral("Вiтчизняного виробництва"));
    table.SetCell(kForeign, kSubHeader, QStringLiteral("Iноземного виробництва"));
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
        // There must be room for this row and the three that follow the songs; when there is not,
        // the row count at least doubles. From TableRows(0) = 5, the second song at row 3 needs 6
        // rows, so the table grows to 10.
        if (r + reportlayout::kAfterSongs > table.RowCount())
            table.SetRowCount(std::max(r + reportlayout::kAfterSongs, 2 * table.RowCount()));
        // Only songs are numbered, so the row kFirstSong is number 1 and skipped jingles leave no
        // gap.
        table.SetCell(kOrdinal, r, QString::number(r - kFirstSong + 1));
        table.SetCell(kAirTime, r, item.airTimeText());
        table.SetCell(kTitle, r, item.title);
        table.SetCell(kPerformer, r, item.performer);
        const double duration = item.duration();
        if (m_isDomestic(item.language)) {
            m_data.domestic += duration;
            table.SetCell(kDomestic, r, FormatDuration(1, duration));
        } else {
            m_data.foreign += duration;
            table.SetCell(kForeign, r, FormatDuration(1, duration));
        }
        ++m_row;
    }

    // The items, the two totals rows and one empty row.
    ReportData Finish() {
        // The data is moved out, so a filler is finished only once. The row count drops to the
        // songs written plus the three rows after them, which removes any growth or unused
        // expected rows.
        m_data.table.SetRowCount(m_row + reportlayout::kAfterSongs);
        m_data.firstTotalsRow = m_row;
        return std::move(m_data);
    }

private:
    const DomesticTest &m_isDomestic;
    ReportData m_data;
    int m_row = reportlayout::kFirstSong;
};

// The first totals row splits the time by production; the second puts their sum under kDomestic
// alone. The row after them stays empty.
void WriteTotals(ReportData &data) {
    ReportTable &table = data.table;
    const int r = data.firstTotalsRow;
    const QString dashes = QStringLiteral("---");
    table.SetCell(kTitle, r,
                  QStringLiteral("Загальний хронометраж муз. творiв з урахуванням виробництва"));
    table.SetCell(kTitle, r + 1, QStringLiteral("Загальний хронометраж муз. творiв"));
    table.SetCell(kDomestic, r, FormatDuration(1, data.domestic));
    table.SetCell(kForeign, r, FormatDuration(1, data.foreign));
    table.SetCell(kDomestic, r + 1, FormatDuration(1, data.domestic + data.foreign));
    table.SetCell(kPerformer, r, dashes);
    table.SetCell(kMonitoring, r, dashes);
    table.SetCell(kPerformer, r + 1, dashes);
    table.SetCell(kMonitoring, r + 1, dashes);
}

} // namespace

ReportData BuildReportTable(Query &query, const QString &playListPath, double date, int startHour,
                            int endHour, const DomesticTest &isDomestic) {
    AiredItems items = AiredItems::ForDate(query, playListPath, date, startHour, endHour);
    // The record count only sizes the table; Finish trims whatever was not written.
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
    // Stays empty until the first item, so a range with no rows never calls report.
    std::optional<ReportFiller> filler;
    double date = 0;
    const auto finish = [&] {
        ReportData data = filler->Finish();
        WriteTotals(data);
        report(DaysToDate(date), data);
    };
    while (const std::optional<AiredItem> item = items.Next()) {
        // A change of date reports the previous table, so items must come grouped by date. A date
        // whose items are all jingles still gets a table with no songs and zero totals. Each new
        // filler starts sized for no songs and grows as rows come.
        if (!filler || item->date != date) {
            if (filler)
                finish();
            filler.emplace(0, isDomestic);
            date = item->date;
        }
        filler->Add(*item);
    }
    // The last date is reported here, since no change of date follows it.
    if (filler)
        finish();
}
