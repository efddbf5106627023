#include "spreadsheet/ReportWorkbook.h"

#include "engine/DateTime.h"
#include "report/ReportRows.h"
#include "report/ReportTable.h"
#include "settings/StationParms.h"
#include "spreadsheet/UExcel.h"

namespace {

// Excel's constants that the layer takes as plain integers.
constexpr int kVerticalCenter = -4108;
constexpr int kVerticalTop = -4160;

// Alignment codes of AlignRange and alignment values of WriteCell and FormatRange.
constexpr int kAlignLeftCode = 1;
constexpr int kAlignCenterCode = 3;
constexpr std::uint8_t kGeneral = 1;
constexpr std::uint8_t kCentred = 3;
constexpr std::uint8_t kRight = 4;

constexpr std::uint8_t kBlack = 1;
constexpr std::uint8_t kLightGrey = 15;

// Font style codes.
constexpr std::uint8_t kPlain = 0;
constexpr std::uint8_t kBold = 1;
constexpr std::uint8_t kItalic = 2;
constexpr std::uint8_t kBoldUnderline = 5;
constexpr std::uint8_t kItalicUnderline = 6;
constexpr std::uint8_t kBoldItalicUnderline = 7;

using namespace reportlayout;

// The sheet rows of the column header.
constexpr int kHeaderTop = SheetRow(kHeader);
constexpr int kHeaderBottom = SheetRow(kSubHeader);
// The sheet columns the table spans, and those of its columns that the layout names. The rows
// above and below the table (title, station, footer) are placed under the table's columns too.
constexpr int kFirstColumn = SheetColumn(kOrdinal);
constexpr int kLastColumn = SheetColumn(kMonitoring);
constexpr int kAirTimeColumn = SheetColumn(kAirTime);
constexpr int kTitleColumn = SheetColumn(kTitle);
constexpr int kDomesticColumn = SheetColumn(kDomestic);
constexpr int kForeignColumn = SheetColumn(kForeign);
constexpr int kPerformerColumn = SheetColumn(kPerformer);

// The totals' labels stand in the ordinal, air time and title columns, merged.
void TotalsLabelLeft(int row) {
    AlignRange(row, kFirstColumn, row, kTitleColumn, kAlignLeftCode, kVerticalCenter, true);
}

void SetColumnWidths() {
    const std::uint8_t widths[kColumns] = {3, 6, 30, 11, 11, 24, 15};
    for (int c = 0; c < kColumns; ++c)
        SetColumnWidth(SheetColumn(c), widths[c]);
}

// The table in one block. It has no fixed rows or columns, so the fixed header colours nothing:
// the column header gets its grey below. Lines go down to the second totals row; the table's
// empty last row stays without.
void CopyTable(const ReportTable &table) {
    CopyGridToSheet(table, kHeaderTop, kFirstColumn, false, true, kLightGrey, 8);
    DrawGrid(kHeaderTop, kFirstColumn, SheetRow(table.RowCount() - 2), kLastColumn, 1, 2, 0);
}

// The two-row column header. A merge centres its block, so the merges come last.
void FormatColumnHeader() {
    AlignRange(kHeaderTop, kFirstColumn, kHeaderBottom, kLastColumn, kAlignCenterCode,
               kVerticalCenter, true);
    FillRange(kHeaderTop, kFirstColumn, kHeaderBottom, kLastColumn, kLightGrey);
    FormatRange(kHeaderTop, kFirstColumn, kHeaderBottom, kLastColumn, 0, kBold, 0, kBlack,
                QString());
    for (const int c : {kFirstColumn, kAirTimeColumn, kTitleColumn})
        MergeRange(kHeaderTop, c, kHeaderBottom, c);
    // The duration's caption over its domestic and foreign columns.
    MergeRange(kHeaderTop, kDomesticColumn, kHeaderTop, kForeignColumn);
    for (const int c : {kPerformerColumn, kLastColumn})
        MergeRange(kHeaderTop, c, kHeaderBottom, c);
}

// The totals rows: their labels are left-aligned again after the merges centred them.
void FormatTotals(int t1) {
    const int t2 = t1 + 1;
    TotalsLabelLeft(t1);
    TotalsLabelLeft(t2);
    MergeRange(t1, kFirstColumn, t1, kTitleColumn);
    MergeRange(t2, kFirstColumn, t2, kTitleColumn);
    // The grand total over both duration columns.
    MergeRange(t2, kDomesticColumn, t2, kForeignColumn);
    TotalsLabelLeft(t1);
    FormatRange(t1, kFirstColumn, t1, kForeignColumn, 0, kBold, 0, kBlack, QString());
    TotalsLabelLeft(t2);
    FormatRange(t2, kFirstColumn, t2, kForeignColumn, 0, kBold, 0, kBlack, QString());
    FormatRange(t1, kPerformerColumn, t2, kLastColumn, 0, kBold, kCentred, kBlack, QString());
}

// The station fields as the sheet shows them: read from the header once for the workbook.
struct StationFields {
    QString TRK;
    QString Freq;
    QString Town;
    QString FIO;
};

StationFields ShownStation(const ReportHeader &header) {
    return {TrimControls(header.TRK), TrimControls(header.Freq), TrimControls(header.Town),
            TrimControls(header.FIO)};
}

void WriteFooter(int footer, const StationFields &station, double today) {
    WriteCell(footer, kAirTimeColumn, QStringLiteral("Дата"), kBlack, kRight, 9, kBold);
    WriteCell(footer, kTitleColumn, ShortDateText(today), kBlack, kGeneral, 9, kBoldUnderline);
    WriteCell(footer, kDomesticColumn, QStringLiteral("П.I.Б. уповноваженої особи"), kBlack,
              kGeneral, 9, kBold);
    WriteCell(footer, kPerformerColumn, station.FIO, kBlack, kGeneral, 9, kItalicUnderline);
    WriteCell(footer + 2, kFirstColumn,
              QStringLiteral("Отчет сгенерирован системой радиовещания Orvantis"), kBlack, kGeneral,
              6, kItalic);
}

void WriteTitle() {
    WriteCell(1, kFirstColumn, QStringLiteral("ПЕРЕЛIК МУЗИЧНИХ ТВОРIВ,"), kBlack, kGeneral, 10,
              kBold);
    MergeRange(1, kFirstColumn, 1, kLastColumn);
    WriteCell(2, kFirstColumn,
              QStringLiteral("що будуть використовуватися при программуваннi мовлення,"), kBlack,
              kGeneral, 10, kPlain);
    MergeRange(2, kFirstColumn, 2, kLastColumn);
    WriteCell(3, kFirstColumn, QStringLiteral("у тому числi українських авторiв та виконавцiв"),
              kBlack, kGeneral, 10, kPlain);
    MergeRange(3, kFirstColumn, 3, kLastColumn);
}

// The station row and the captions under it. The apostrophe keeps a frequency such as 104.5 a
// text.
void WriteStation(const StationFields &station, const QString &dateText) {
    WriteCell(5, kAirTimeColumn, station.TRK, kBlack, kGeneral, 9, kBoldItalicUnderline);
    MergeRange(5, kAirTimeColumn, 5, kTitleColumn);
    WriteCell(5, kDomesticColumn, QLatin1Char('\'') + station.Freq, kBlack, kCentred, 9,
              kBoldItalicUnderline);
    WriteCell(5, kForeignColumn, station.Town, kBlack, kGeneral, 9, kBoldItalicUnderline);
    MergeRange(5, kForeignColumn, 5, kPerformerColumn);
    WriteCell(5, kLastColumn, dateText, kBlack, kCentred, 9, kBoldItalicUnderline);

    WriteCell(6, kAirTimeColumn, QStringLiteral("назва ТРО"), kBlack, kGeneral, 7, kPlain);
    MergeRange(6, kAirTimeColumn, 6, kTitleColumn);
    WriteCell(6, kDomesticColumn, QStringLiteral("частота"), kBlack, kCentred, 7, kPlain);
    WriteCell(6, kForeignColumn, QStringLiteral("мiсце розташування"), kBlack, kGeneral, 7, kPlain);
    MergeRange(6, kForeignColumn, 6, kPerformerColumn);
    WriteCell(6, kLastColumn, QStringLiteral("дата трансляцiї"), kBlack, kCentred, 7, kPlain);
    AlignRange(6, kAirTimeColumn, 6, kLastColumn, kAlignCenterCode, kVerticalTop, false);
}

} // namespace

void BuildReportWorkbook(const ReportTable &table, int firstTotalsRow, const ReportHeader &header) {
    const QString dateText = ShortDateText(header.broadcastDate);
    if (!StartExcel(1, QStringLiteral("Отчет за ") + dateText, QString()))
        return;
    SetColumnWidths();
    CopyTable(table);
    FormatColumnHeader();
    FormatTotals(SheetRow(firstTotalsRow));
    // The footer follows the table's empty last row.
    const StationFields station = ShownStation(header);
    WriteFooter(SheetRow(table.RowCount() - 1) + 1, station, header.today);
    WriteTitle();
    WriteStation(station, dateText);
    // The seven columns are wider than an A4 page: printed, each page holds all of them.
    FitToPageWidth();
    // A1 selected, and the workbook handed over.
    SelectRange(1, 1, 1, 1);
    FinishExcel();
}
