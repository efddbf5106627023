#include "spreadsheet/SummaryWorkbook.h"

#include "engine/DateTime.h"
#include "report/Quota.h"
#include "spreadsheet/EvidenceSheets.h"
#include "spreadsheet/SheetStyle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <tuple>
#include <vector>

using namespace office;
using namespace summary_layout;

namespace {

constexpr int kRose = 38;        // a light fill that prints as a light grey
constexpr int kDarkRed = 30;     // the text of a missed quota
constexpr int kLightYellow = 36; // a near miss: met, with less than the margin to spare
using sheet_style::kFontSize;

// Whether the sheet shows the column under the rule's licence.
bool Shown(const SummaryColumn &column, bool euLicence) {
    return column.heading && (euLicence || !column.eu);
}

int ColumnOf(const QuotaRule &rule, qsizetype interval, IntervalColumn column) {
    return SheetColumn(int(interval), column, rule.hasEuLicence());
}

int LastColumn(const QuotaRule &rule) {
    return kFirstIntervalColumn +
           int(rule.intervals.size()) * ColumnsPerInterval(rule.hasEuLicence()) - 1;
}

// The columns shown under each interval, in their order.
std::vector<const SummaryColumn *> ShownColumns(const QuotaRule &rule) {
    std::vector<const SummaryColumn *> shown;
    for (const SummaryColumn &column : SummaryColumns()) {
        if (Shown(column, rule.hasEuLicence()))
            shown.push_back(&column);
    }
    return shown;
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

// A missed share, its verdict and what it lacks: a sign and bold type besides the fill, so that
// they show in black and white too.
void MarkMissed(Cell &cell) {
    cell.style.bold = true;
    cell.style.fontColorIndex = kDarkRed;
    cell.style.pattern = xl::Solid;
    cell.style.interiorColorIndex = kRose;
}

// A near miss: a fill of its own beside the missed one's; its verdict says it in words.
void MarkNear(Cell &cell) {
    cell.style.pattern = xl::Solid;
    cell.style.interiorColorIndex = kLightYellow;
}

Cell &Verdict(Sheet &sheet, int row, int column, const std::optional<bool> &met, bool near) {
    Cell &verdict = sheet.text(row, column,
                               !met   ? QStringLiteral("немає пісень")
                               : near ? QStringLiteral("так, на межі")
                               : *met ? QStringLiteral("так")
                                      : QStringLiteral("\u25BC ні"));
    verdict.style.horizontal = xl::Center;
    return verdict;
}

// One value in its cell; nothing for none.
void WriteValue(Sheet &sheet, int row, int column, const SummaryValue &value) {
    Cell *cell = nullptr;
    switch (value.kind) {
    case SummaryValue::Kind::None:
        return;
    case SummaryValue::Kind::Count:
        cell = &sheet.number(row, column, value.number);
        break;
    case SummaryValue::Kind::Seconds:
        cell =
            &sheet.number(row, column, value.number / kSecondsPerDay, NumberFormat::ElapsedHours);
        break;
    case SummaryValue::Kind::Share:
        cell = &sheet.number(row, column, value.number / 100.0,
                             value.missed ? NumberFormat::PercentBelow : NumberFormat::Percent);
        break;
    case SummaryValue::Kind::Verdict:
        cell = &Verdict(sheet, row, column, value.verdict, value.near);
        break;
    case SummaryValue::Kind::Text:
        cell = &sheet.text(row, column, value.text);
        break;
    }
    if (value.missed)
        MarkMissed(*cell);
    else if (value.near)
        MarkNear(*cell);
}

// One interval's cells of a date or of the totals: the counts, the shares and the verdicts.
void WriteCounts(Sheet &sheet, int row, qsizetype interval, const IntervalCount &count,
                 const QuotaRule &rule) {
    for (const SummaryColumn *column : ShownColumns(rule))
        WriteValue(sheet, row, ColumnOf(rule, interval, column->id), column->value(count, rule));
}

} // namespace

namespace summary_layout {

int ColumnsPerInterval(bool euLicence) {
    const std::span<const SummaryColumn> columns = SummaryColumns();
    return int(std::count_if(columns.begin(), columns.end(),
                             [euLicence](const auto &column) { return Shown(column, euLicence); }));
}

int SheetColumn(int interval, IntervalColumn column, bool euLicence) {
    if (!Shown(SummaryColumnOf(column), euLicence))
        throw std::logic_error("a summary column the sheet does not show");
    int before = 0;
    for (const SummaryColumn &c : SummaryColumns()) {
        if (c.id == column)
            break;
        before += Shown(c, euLicence);
    }
    return kFirstIntervalColumn + interval * ColumnsPerInterval(euLicence) + before;
}

} // namespace summary_layout

QString SummaryFileBase(const QuotaSummary &summary) {
    if (summary.from == summary.to)
        return QStringLiteral("Квота за %1").arg(ShortDateText(summary.from));
    return QStringLiteral("Квота за %1 - %2")
        .arg(ShortDateText(summary.from), ShortDateText(summary.to));
}

namespace {

// What produced the summary, a line each: the title with the period, the station, the threshold
// and what a song is, the intervals, the languages. The sheet's first rows and every printed
// page's header and footer say it, so that a summary explains itself on paper.
enum TitleLine { kTitleLine, kStationLine, kThresholdLine, kIntervalsLine, kLanguagesLine };

QStringList TitleLines(const QuotaSummary &summary, const SummaryHeader &header) {
    const QuotaRule &rule = summary.rule;
    const QString period =
        summary.from == summary.to
            ? ShortDateText(summary.from)
            : ShortDateText(summary.from) + QStringLiteral(" – ") + ShortDateText(summary.to);
    QStringList station;
    for (const QString &field : {header.TRK, header.Freq, header.Town}) {
        if (!field.trimmed().isEmpty())
            station.append(field.trimmed());
    }
    QStringList intervalTexts;
    for (const HourInterval &interval : rule.intervals)
        intervalTexts.append(interval == kWholeDay ? interval.text() + QStringLiteral(" (уся доба)")
                                                   : interval.text());
    QString song =
        QStringLiteral("пісня — твір зі словами тривалістю від %1 с").arg(rule.minSongSeconds);
    if (!rule.withoutWords.isEmpty())
        song += QStringLiteral(" (без слів: %1)").arg(rule.withoutWords.join(QStringLiteral(", ")));
    QString languages =
        QStringLiteral("Вітчизняні мови: ") +
        (header.domesticLanguages.isEmpty() ? QStringLiteral("жодної")
                                            : header.domesticLanguages.join(QStringLiteral(", ")));
    if (rule.hasEuLicence())
        languages += QStringLiteral("; ліцензія: пісні мовами ЄС (%1) — не менше %2%")
                         .arg(rule.euLanguages.join(QStringLiteral(", ")), rule.euShareText());
    return {QStringLiteral("Частка вітчизняних пісень в ефірі за ") + period,
            station.join(QStringLiteral(", ")),
            QStringLiteral("Поріг квоти: %1% %2; %3")
                .arg(rule.thresholdText(), BasisWords(rule.basis), song),
            QStringLiteral("Інтервали (години початку, обидві включно): ") +
                intervalTexts.join(QStringLiteral(", ")),
            languages};
}

void WriteTitle(Sheet &sheet, const QStringList &lines, int lastColumn) {
    for (int row = 1; row <= int(lines.size()); ++row) {
        sheet.text(row, 1, lines[row - 1]);
        sheet.merge(row, 1, row, lastColumn);
    }
    Cell &title = sheet.text(1, 1, lines[kTitleLine]);
    title.style.bold = true;
    title.style.fontSize = 12;
    sheet.text(2, 1, lines[kStationLine]).style.italic = true;
}

// The column header: two rows, the intervals above their columns.
void WriteColumnHeader(Sheet &sheet, const QuotaRule &rule, int lastColumn) {
    const qsizetype intervals = rule.intervals.size();
    const int sub = kHeaderRow + 1;
    const auto head = [&](int r, int c, const QString &text) {
        Cell &cell = sheet.framed(r, c);
        cell.value = CellValue::makeText(text);
        sheet_style::StyleAsHeading(cell.style);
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
    const std::vector<const SummaryColumn *> columns = ShownColumns(rule);
    const int perInterval = int(columns.size());
    for (qsizetype i = 0; i < intervals; ++i) {
        const int first = SheetColumn(int(i), columns.front()->id, rule.hasEuLicence());
        head(kHeaderRow, first, IntervalTitle(rule.intervals[i]));
        sheet.merge(kHeaderRow, first, kHeaderRow, first + perInterval - 1);
        for (int c = 0; c < perInterval; ++c)
            head(sub, first + c, columns[size_t(c)]->heading(rule));
    }
}

// Nothing aired is no missed quota: one plain note over the intervals. A date missing from the
// log is what an inspection asks about first: its note says so, in bold.
void WriteNoSongsNote(Sheet &sheet, int row, const QuotaDay &day, int lastColumn) {
    const bool gap = !day.hasRows();
    Cell &note = sheet.text(row, kFirstIntervalColumn,
                            gap ? QStringLiteral("немає записів: дня немає в журналі ефіру")
                                : QStringLiteral("немає пісень в ефірі"));
    note.style.italic = true;
    note.style.bold = gap;
    note.style.horizontal = xl::Center;
    sheet.merge(row, kFirstIntervalColumn, row, lastColumn);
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
            WriteNoSongsNote(sheet, row, day, lastColumn);
        } else {
            sheet.number(row, kUnlistedColumn, double(day.unlisted.count));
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
        const int first = kFirstIntervalColumn + int(i) * ColumnsPerInterval(rule.hasEuLicence());
        for (int c = first; c < first + ColumnsPerInterval(rule.hasEuLicence()); ++c)
            ws.cellForWrite(row, c).style.bold = true;
    }
    return row;
}

// The rows' heights in points: the title's first line, and every other row but the header's
// as its 9-point type needs (the spreadsheet's default is for 11 points). The two header rows
// grow to the columns' names wrapped.
constexpr double kTitleRowPt = 16;
constexpr double kRowPt = 12;
constexpr double kHeaderPt = 66;

// Rows as high as their type needs, so that a month's dates stand on one printed page.
void SetRowHeights(Worksheet &ws, int totalsRow) {
    ws.setRowHeight(1, kTitleRowPt);
    for (int row = 2; row <= totalsRow; ++row) {
        if (row != kHeaderRow && row != kHeaderRow + 1)
            ws.setRowHeight(row, kRowPt);
    }
}

void SetColumnWidths(Worksheet &ws, const QuotaRule &rule) {
    ws.setColumnWidth(kDateColumn, 14);
    ws.setColumnWidth(kUnlistedColumn, 10);
    ws.setColumnWidth(kThresholdColumn, 7);
    for (qsizetype i = 0; i < rule.intervals.size(); ++i) {
        for (const SummaryColumn *column : ShownColumns(rule))
            ws.setColumnWidth(ColumnOf(rule, i, column->id), column->width);
    }
}

// What an A4 landscape page holds inside the file format's default margins, and the height of
// the chart's page left for the chart itself.
constexpr double kPrintableWidthPt = 841.9 - 2 * 0.7 * 72;
constexpr double kPaperHeightPt = 595.3;
constexpr double kPointsPerInch = 72;
constexpr double kChartHeightPt = 400;
constexpr double kPointsPerPixel = 0.75;
// Smaller than this, the sheet's 9-point type would print under 7 points high (its box as a
// PDF reader measures it, some 1.3 times the type's size).
constexpr int kSmallestLegibleScale = 65;

// The width of columns first..last on screen, in the pixels of the default font's characters.
double PixelsWide(const Worksheet &ws, int first, int last) {
    double width = 0;
    for (int c = first; c <= last; ++c)
        width += ws.columnWidth(c).value_or(8.43) * 7 + 5;
    return width;
}

// The sheet prints an interval a page, under its header and beside the dates, and the chart on a
// page of its own: no fitting of every interval to one page, whose type came out a third of its
// size. The pages of a band of dates go across, so that a week reads interval after interval,
// then the chart. Shrunk as far as the widest interval's page needs, with a little room for the
// spreadsheet's own measure of the columns, and for a period of up to a month or so as far as
// its dates need to stand on one page; a longer one runs on over pages under the repeated header.
PageSetup PrintedAnIntervalAPage(const Worksheet &ws, const QuotaRule &rule, qsizetype dates,
                                 int chartRow, const QStringList &titleLines) {
    PageSetup page;
    page.paperSize = 9;
    page.landscape = true;
    // The sheet's first rows would print whole on the first page alone, cut short at the date
    // columns' edge on the others: every page carries them in its header and footer instead.
    page.header = {titleLines[kTitleLine], titleLines[kStationLine], titleLines[kIntervalsLine]};
    page.footer = {titleLines[kThresholdLine], titleLines[kLanguagesLine]};
    page.titleColumns = ColumnSpan{kDateColumn, kThresholdColumn};
    const int perInterval = ColumnsPerInterval(rule.hasEuLicence());
    const double keys = PixelsWide(ws, kDateColumn, kThresholdColumn);
    double widest = 0;
    for (qsizetype i = 0; i < rule.intervals.size(); ++i) {
        const int first = kFirstIntervalColumn + int(i) * perInterval;
        if (i > 0)
            page.columnBreaksBefore.push_back(first);
        widest = std::max(widest, keys + PixelsWide(ws, first, first + perInterval - 1));
    }
    page.breaksBefore = {chartRow};
    page.acrossThenDown = true;
    const int acrossScale = int(kPrintableWidthPt * 0.95 / (widest * kPointsPerPixel) * 100);
    const double tall = kHeaderPt + double(dates + 1) * kRowPt;
    const double printableHeight =
        kPaperHeightPt - (page.topMargin() + page.bottomMargin()) * kPointsPerInch;
    const int downScale = int(printableHeight * 0.95 / tall * 100);
    if (downScale >= kSmallestLegibleScale) {
        page.scale = std::clamp(std::min(acrossScale, downScale), 10, 100);
    } else {
        // The dates run on over pages, under the header on every page. Above the chart of a
        // period that fits a page it would only stand in the chart's way.
        page.scale = std::clamp(acrossScale, 10, 100);
        page.titleRows = RowSpan{kHeaderRow, kHeaderRow + 1};
    }
    return page;
}

// The value axis fitted to the shares drawn and the threshold, with a margin, in steps of 5%:
// on a scale of 0 to 100% a miss of two points next to the threshold could not be seen.
std::pair<double, double> FittedAxis(const QuotaSummary &summary) {
    const QuotaRule &rule = summary.rule;
    double low = rule.thresholdTenths / 1000.0;
    double high = low;
    for (const QuotaDay &day : summary.days) {
        for (const IntervalCount &count : day.intervals) {
            if (const std::optional<double> share = count.share(rule.basis)) {
                low = std::min(low, *share / 100.0);
                high = std::max(high, *share / 100.0);
            }
        }
    }
    constexpr double kMargin = 0.05;
    const double min = std::max(0.0, std::floor((low - kMargin) * 20 + 1e-9) / 20);
    const double max = std::min(1.0, std::ceil((high + kMargin) * 20 - 1e-9) / 20);
    return {min, max};
}

Chart ShareChart(const Worksheet &ws, const QuotaSummary &summary, int totalsRow, int chartRow,
                 int scale) {
    const QuotaRule &rule = summary.rule;
    const qsizetype intervals = rule.intervals.size();
    const int lastDateRow = totalsRow - 1;
    // The daily shares of each interval on the rule's basis, against the threshold.
    Chart chart;
    chart.title = rule.basis == QuotaBasis::Songs
                      ? QStringLiteral("Частка вітчизняних пісень за днями")
                      : QStringLiteral("Частка часу вітчизняних пісень за днями");
    chart.valueTitle = QStringLiteral("Частка");
    std::tie(chart.valueMin, chart.valueMax) = FittedAxis(summary);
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
    const IntervalColumn shareColumn = rule.basis == QuotaBasis::Songs ? kSongShare : kTimeShare;
    for (qsizetype i = 0; i < intervals; ++i) {
        ChartSeries series;
        series.name = rule.intervals[i] == kWholeDay
                          ? QStringLiteral("Уся доба")
                          : QStringLiteral("Години %1").arg(rule.intervals[i].text());
        series.categories = dates;
        const int c = ColumnOf(rule, i, shareColumn);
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
    chart.row = chartRow;
    chart.column = 1;
    // A printed page of its own, as wide as the table's first page and most of its height.
    chart.widthPx =
        int(PixelsWide(ws, 1, kFirstIntervalColumn + ColumnsPerInterval(rule.hasEuLicence()) - 1));
    chart.heightPx = int(kChartHeightPt / kPointsPerPixel * 100 / scale);
    return chart;
}

} // namespace

std::unique_ptr<Workbook> BuildSummaryWorkbook(const QuotaSummary &summary,
                                               const SummaryHeader &header,
                                               const QuotaEvidence *evidence,
                                               const EvidenceTaps &taps) {
    auto workbook = std::make_unique<Workbook>(1);
    Worksheet &ws = *workbook->sheet(1);
    ws.setName(QStringLiteral("Квота"));
    Sheet sheet(ws);
    const QuotaRule &rule = summary.rule;
    const int lastColumn = LastColumn(rule);
    const QStringList titleLines = TitleLines(summary, header);
    WriteTitle(sheet, titleLines, lastColumn);
    WriteColumnHeader(sheet, rule, lastColumn);
    const int totalsRow = WriteRows(ws, sheet, summary, lastColumn);
    SetColumnWidths(ws, rule);
    SetRowHeights(ws, totalsRow);
    const int chartRow = totalsRow + 2;
    PageSetup page = PrintedAnIntervalAPage(ws, rule, summary.days.size(), chartRow, titleLines);
    const Chart chart = ShareChart(ws, summary, totalsRow, chartRow, page.scale);
    // From the column header down through the chart, whose rows are of the default height.
    constexpr double kDefaultRowPx = 20;
    page.printArea = Block{
        kHeaderRow, 1, chartRow + int(std::ceil(chart.heightPx / kDefaultRowPx)) + 1, lastColumn};
    ws.setPageSetup(page);
    ws.addChart(chart);
    ws.setSelection(Block{1, 1, 1, 1});
    // Shown smaller than the report: the intervals' columns run wide.
    ws.setZoom(75);
    if (evidence)
        AddEvidenceSheets(*workbook, *evidence, taps);
    // The evidence's pages, when printed, say what they are the evidence of.
    for (int i = 2; i <= workbook->sheetCount(); ++i) {
        Worksheet &sheet = *workbook->sheet(i);
        PageSetup setup = sheet.pageSetup();
        setup.header = page.header;
        setup.footer = page.footer;
        sheet.setPageSetup(setup);
    }
    return workbook;
}
