#include "spreadsheet/SummaryWorkbook.h"

#include "engine/DateTime.h"
#include "report/Quota.h"

#include <array>

using namespace office;
using namespace summary_layout;

namespace {

constexpr int kGrey = 15;    // light grey, the report's header fill
constexpr int kRose = 38;    // a light fill that prints as a light grey
constexpr int kDarkRed = 30; // the text of a missed quota
constexpr double kFontSize = 9;

// Offsets of the columns inside an interval's group.
enum Column { Songs, DomesticSongs, SongShare, DomesticTime, ForeignTime, TimeShare, Met };

int IntervalColumn(qsizetype interval, int column) {
    return kFirstIntervalColumn + int(interval) * kColumnsPerInterval + column;
}

BorderLine Thin() {
    return {xl::Continuous, xl::Thin, xl::Automatic};
}

class Sheet {
public:
    explicit Sheet(Worksheet &sheet) : m_sheet(sheet) {}

    Cell &put(int r, int c, const CellValue &value) {
        Cell &cell = m_sheet.cellForWrite(r, c);
        cell.value = value;
        cell.style.fontSize = kFontSize;
        return cell;
    }
    Cell &text(int r, int c, const QString &text) { return put(r, c, CellValue::makeText(text)); }
    Cell &number(int r, int c, double value, NumberFormat format = NumberFormat::General) {
        return put(r, c, CellValue::makeNumber(value, format));
    }
    // A table cell: lines on every side.
    Cell &framed(int r, int c) {
        Cell &cell = m_sheet.cellForWrite(r, c);
        cell.style.fontSize = kFontSize;
        cell.style.left = cell.style.top = cell.style.right = cell.style.bottom = Thin();
        return cell;
    }
    void merge(int r1, int c1, int r2, int c2) { m_sheet.merge(Block{r1, c1, r2, c2}); }

private:
    Worksheet &m_sheet;
};

QString IntervalTitle(const HourInterval &interval) {
    if (interval == kWholeDay)
        return QStringLiteral("Уся доба (години 0-23)");
    return QStringLiteral("Години %1").arg(interval.text());
}

QString BasisWords(QuotaBasis basis) {
    return basis == QuotaBasis::Songs ? QStringLiteral("за кількістю пісень")
                                      : QStringLiteral("за часом звучання");
}

// One interval's cells of a date or of the totals: the counts, the shares and the verdict, the
// failing ones marked by a sign and bold type besides their fill.
void WriteCounts(Sheet &sheet, int row, qsizetype interval, const IntervalCount &count,
                 const QuotaRule &rule) {
    const auto col = [interval](int column) { return IntervalColumn(interval, column); };
    sheet.number(row, col(Songs), count.songs);
    sheet.number(row, col(DomesticSongs), count.domesticSongs);
    sheet.number(row, col(DomesticTime), double(count.domesticSeconds) / kSecondsPerDay,
                 NumberFormat::ElapsedHours);
    sheet.number(row, col(ForeignTime), double(count.foreignSeconds) / kSecondsPerDay,
                 NumberFormat::ElapsedHours);
    const std::optional<bool> met = count.met(rule);
    const int decisive = rule.basis == QuotaBasis::Songs ? SongShare : TimeShare;
    for (const int column : {SongShare, TimeShare}) {
        const std::optional<double> share =
            column == SongShare ? count.songShare() : count.timeShare();
        if (!share)
            continue;
        const bool below = column == decisive && met == false;
        Cell &cell = sheet.number(row, col(column), *share / 100.0,
                                  below ? NumberFormat::PercentBelow : NumberFormat::Percent);
        if (below) {
            cell.style.bold = true;
            cell.style.fontColorIndex = kDarkRed;
            cell.style.pattern = xl::Solid;
            cell.style.interiorColorIndex = kRose;
        }
    }
    Cell &verdict = sheet.text(row, col(Met),
                               !met   ? QStringLiteral("немає пісень")
                               : *met ? QStringLiteral("так")
                                      : QStringLiteral("\u25BC ні"));
    verdict.style.horizontal = xl::Center;
    if (met == false) {
        verdict.style.bold = true;
        verdict.style.fontColorIndex = kDarkRed;
        verdict.style.pattern = xl::Solid;
        verdict.style.interiorColorIndex = kRose;
    }
}

} // namespace

QString SummaryFileBase(const QuotaSummary &summary) {
    if (summary.from == summary.to)
        return QStringLiteral("Квота за %1").arg(ShortDateText(summary.from));
    return QStringLiteral("Квота за %1 - %2")
        .arg(ShortDateText(summary.from), ShortDateText(summary.to));
}

namespace {

// What produced the summary, so that a printed one explains itself.
void WriteTitle(Sheet &sheet, const QuotaSummary &summary, const SummaryHeader &header,
                int lastColumn) {
    const QuotaRule &rule = summary.rule;
    const QString period =
        summary.from == summary.to
            ? ShortDateText(summary.from)
            : ShortDateText(summary.from) + QStringLiteral(" – ") + ShortDateText(summary.to);
    Cell &title =
        sheet.text(1, 1, QStringLiteral("Частка вітчизняних пісень в ефірі за ") + period);
    title.style.bold = true;
    title.style.fontSize = 12;
    QStringList station;
    for (const QString &field : {header.TRK, header.Freq, header.Town}) {
        if (!field.trimmed().isEmpty())
            station.append(field.trimmed());
    }
    sheet.text(2, 1, station.join(QStringLiteral(", "))).style.italic = true;
    QStringList intervalTexts;
    for (const HourInterval &interval : rule.intervals)
        intervalTexts.append(interval == kWholeDay ? interval.text() + QStringLiteral(" (уся доба)")
                                                   : interval.text());
    sheet.text(
        3, 1,
        QStringLiteral("Поріг квоти: %1% %2").arg(rule.thresholdText(), BasisWords(rule.basis)));
    sheet.text(4, 1,
               QStringLiteral("Інтервали (години початку, обидві включно): ") +
                   intervalTexts.join(QStringLiteral(", ")));
    sheet.text(5, 1,
               QStringLiteral("Вітчизняні мови: ") +
                   (header.domesticLanguages.isEmpty()
                        ? QStringLiteral("жодної")
                        : header.domesticLanguages.join(QStringLiteral(", "))));
    for (int row = 1; row <= 5; ++row)
        sheet.merge(row, 1, row, lastColumn);
}

// The column header: two rows, the intervals above their columns.
void WriteColumnHeader(Sheet &sheet, const QuotaRule &rule, int lastColumn) {
    const qsizetype intervals = rule.intervals.size();
    const int sub = kHeaderRow + 1;
    const auto head = [&](int r, int c, const QString &text) {
        Cell &cell = sheet.framed(r, c);
        cell.value = CellValue::makeText(text);
        cell.style.bold = true;
        cell.style.wrap = true;
        cell.style.horizontal = xl::Center;
        cell.style.vertical = xl::Center;
        cell.style.pattern = xl::Solid;
        cell.style.interiorColorIndex = kGrey;
    };
    for (int c = 1; c <= lastColumn; ++c) {
        head(kHeaderRow, c, QString());
        head(sub, c, QString());
    }
    head(kHeaderRow, kDateColumn, QStringLiteral("Дата"));
    head(kHeaderRow, kUnlistedColumn, QStringLiteral("Пісні без мови або з мовою поза списком"));
    head(kHeaderRow, kThresholdColumn, QStringLiteral("Поріг"));
    for (const int c : {kDateColumn, kUnlistedColumn, kThresholdColumn})
        sheet.merge(kHeaderRow, c, sub, c);
    static const std::array<QString, kColumnsPerInterval> names{
        QStringLiteral("Пісні"),         QStringLiteral("Вітчизняні пісні"),
        QStringLiteral("Частка пісень"), QStringLiteral("Вітчизняний час"),
        QStringLiteral("Іноземний час"), QStringLiteral("Частка часу"),
        QStringLiteral("Квоту виконано")};
    for (qsizetype i = 0; i < intervals; ++i) {
        head(kHeaderRow, IntervalColumn(i, 0), IntervalTitle(rule.intervals[i]));
        sheet.merge(kHeaderRow, IntervalColumn(i, 0), kHeaderRow, IntervalColumn(i, Met));
        for (int c = 0; c < kColumnsPerInterval; ++c)
            head(sub, IntervalColumn(i, c), names[size_t(c)]);
    }
}

// Returns the totals row.
int WriteRows(Worksheet &ws, Sheet &sheet, const QuotaSummary &summary, int lastColumn) {
    const QuotaRule &rule = summary.rule;
    const qsizetype intervals = rule.intervals.size();
    // One row per date, then the totals over the period's songs.
    const double threshold = rule.thresholdTenths / 1000.0;
    int row = kFirstDateRow;
    for (const QuotaDay &day : summary.days) {
        for (int c = 1; c <= lastColumn; ++c)
            sheet.framed(row, c);
        sheet.number(row, kDateColumn, DateToDays(day.date), NumberFormat::ShortDate);
        sheet.number(row, kThresholdColumn, threshold, NumberFormat::Percent);
        if (!day.hasSongs()) {
            // Nothing aired is no missed quota: one plain note over the intervals.
            Cell &note =
                sheet.text(row, kFirstIntervalColumn, QStringLiteral("немає пісень в ефірі"));
            note.style.italic = true;
            note.style.horizontal = xl::Center;
            sheet.merge(row, kFirstIntervalColumn, row, lastColumn);
        } else {
            sheet.number(row, kUnlistedColumn, double(day.unlisted.size()));
            for (qsizetype i = 0; i < intervals; ++i)
                WriteCounts(sheet, row, i, day.intervals[i], rule);
        }
        ++row;
    }
    for (int c = 1; c <= lastColumn; ++c)
        sheet.framed(row, c).style.bold = true;
    sheet.text(row, kDateColumn, QStringLiteral("Усього за період"));
    sheet.number(row, kUnlistedColumn, summary.unlistedTotal());
    sheet.number(row, kThresholdColumn, threshold, NumberFormat::Percent);
    for (qsizetype i = 0; i < intervals; ++i) {
        WriteCounts(sheet, row, i, summary.totals[i], rule);
        for (int c = 0; c < kColumnsPerInterval; ++c)
            ws.cellForWrite(row, IntervalColumn(i, c)).style.bold = true;
    }
    return row;
}

void SetColumnWidths(Worksheet &ws, qsizetype intervals) {
    ws.setColumnWidth(kDateColumn, 14);
    ws.setColumnWidth(kUnlistedColumn, 10);
    ws.setColumnWidth(kThresholdColumn, 7);
    for (qsizetype i = 0; i < intervals; ++i) {
        static constexpr std::array<double, kColumnsPerInterval> widths{7, 9, 8, 10, 10, 8, 9};
        for (int c = 0; c < kColumnsPerInterval; ++c)
            ws.setColumnWidth(IntervalColumn(i, c), widths[size_t(c)]);
    }
}

Chart ShareChart(const Worksheet &ws, const QuotaRule &rule, int totalsRow, int lastColumn) {
    const qsizetype intervals = rule.intervals.size();
    const int lastDateRow = totalsRow - 1;
    // The daily shares of each interval on the rule's basis, against the threshold.
    Chart chart;
    chart.title = rule.basis == QuotaBasis::Songs
                      ? QStringLiteral("Частка вітчизняних пісень за днями")
                      : QStringLiteral("Частка часу вітчизняних пісень за днями");
    chart.valueTitle = QStringLiteral("Частка");
    chart.valueMin = 0;
    chart.valueMax = 1;
    chart.valueFormat = NumberFormat::WholePercent;
    // The dates under the chart as the date column shows them: the file format spells the
    // month with a small m.
    chart.categoryFormatCode = ShortDateFormat().replace(QLatin1Char('M'), QLatin1Char('m'));
    const Block dates{kFirstDateRow, kDateColumn, lastDateRow, kDateColumn};
    static constexpr std::array<int, 4> colours{10, 11, 52, 13}; // dark blue, green, brown, teal
    static constexpr std::array<ChartSeries::Marker, 4> markers{
        ChartSeries::Marker::Circle, ChartSeries::Marker::Square, ChartSeries::Marker::Triangle,
        ChartSeries::Marker::Diamond};
    static constexpr std::array<ChartSeries::Dash, 4> dashes{
        ChartSeries::Dash::Solid, ChartSeries::Dash::Solid, ChartSeries::Dash::RoundDot,
        ChartSeries::Dash::LongDash};
    const int shareColumn = rule.basis == QuotaBasis::Songs ? SongShare : TimeShare;
    for (qsizetype i = 0; i < intervals; ++i) {
        ChartSeries series;
        series.name = rule.intervals[i] == kWholeDay
                          ? QStringLiteral("Уся доба")
                          : QStringLiteral("Години %1").arg(rule.intervals[i].text());
        series.categories = dates;
        const int c = IntervalColumn(i, shareColumn);
        series.values = Block{kFirstDateRow, c, lastDateRow, c};
        series.colorIndex = colours[size_t(i) % colours.size()];
        series.marker = markers[size_t(i) % markers.size()];
        series.dash = dashes[size_t(i) % dashes.size()];
        chart.series.push_back(series);
    }
    ChartSeries line;
    line.name = QStringLiteral("Поріг %1%").arg(rule.thresholdText());
    line.categories = dates;
    line.values = Block{kFirstDateRow, kThresholdColumn, lastDateRow, kThresholdColumn};
    line.colorIndex = 1;
    line.dash = ChartSeries::Dash::Dash;
    line.width = 1.5;
    chart.series.push_back(line);
    chart.row = totalsRow + 2;
    chart.column = 1;
    // As wide as the table, in the pixels of the default font's characters.
    double width = 0;
    for (int c = 1; c <= lastColumn; ++c)
        width += ws.columnWidth(c).value_or(8.43) * 7 + 5;
    chart.widthPx = int(width);
    chart.heightPx = 340;
    return chart;
}

} // namespace

std::unique_ptr<Workbook> BuildSummaryWorkbook(const QuotaSummary &summary,
                                               const SummaryHeader &header) {
    auto workbook = std::make_unique<Workbook>(1);
    Worksheet &ws = *workbook->sheet(1);
    ws.setName(QStringLiteral("Квота"));
    Sheet sheet(ws);
    const QuotaRule &rule = summary.rule;
    const int lastColumn = IntervalColumn(rule.intervals.size() - 1, Met);
    WriteTitle(sheet, summary, header, lastColumn);
    WriteColumnHeader(sheet, rule, lastColumn);
    const int totalsRow = WriteRows(ws, sheet, summary, lastColumn);
    SetColumnWidths(ws, rule.intervals.size());
    ws.addChart(ShareChart(ws, rule, totalsRow, lastColumn));

    PageSetup page;
    page.fitToPages = true;
    page.pagesWide = 1;
    page.pagesTall = 0;
    page.paperSize = 9;
    page.landscape = true;
    ws.setPageSetup(page);
    ws.setSelection(Block{1, 1, 1, 1});
    // Shown smaller than the report: the intervals' columns run wide.
    ws.setZoom(75);
    return workbook;
}
