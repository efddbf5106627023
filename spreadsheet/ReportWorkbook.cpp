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

using reportlayout::SheetRow;

// The sheet rows of the column header.
constexpr int kHeaderTop = SheetRow(reportlayout::kHeader);
constexpr int kHeaderBottom = SheetRow(reportlayout::kSubHeader);

void TotalsLabelLeft(int row) {
    AlignRange(row, 1, row, 3, kAlignLeftCode, kVerticalCenter, true);
}

void SetColumnWidths() {
    const std::uint8_t widths[] = {3, 6, 30, 11, 11, 24, 15};
    for (int c = 0; c < 7; ++c)
        SetColumnWidth(c + 1, widths[c]);
}

// The table in one block. It has no fixed rows or columns, so the fixed header colours nothing:
// the column header gets its grey below. Lines go down to the second totals row; the table's
// empty last row stays without.
void CopyTable(const ReportTable &table) {
    CopyGridToSheet(table, kHeaderTop, 1, false, true, kLightGrey, 8);
    DrawGrid(kHeaderTop, 1, SheetRow(table.RowCount() - 2), 7, 1, 2, 0);
}

// The two-row column header. A merge centres its block, so the merges come last.
void FormatColumnHeader() {
    AlignRange(kHeaderTop, 1, kHeaderBottom, 7, kAlignCenterCode, kVerticalCenter, true);
    FillRange(kHeaderTop, 1, kHeaderBottom, 7, kLightGrey);
    FormatRange(kHeaderTop, 1, kHeaderBottom, 7, 0, kBold, 0, kBlack, QString());
    for (const int c : {1, 2, 3})
        MergeRange(kHeaderTop, c, kHeaderBottom, c);
    MergeRange(kHeaderTop, 4, kHeaderTop, 5);
    for (const int c : {6, 7})
        MergeRange(kHeaderTop, c, kHeaderBottom, c);
}

// The totals rows: their labels are left-aligned again after the merges centred them.
void FormatTotals(int t1) {
    const int t2 = t1 + 1;
    TotalsLabelLeft(t1);
    TotalsLabelLeft(t2);
    MergeRange(t1, 1, t1, 3);
    MergeRange(t2, 1, t2, 3);
    MergeRange(t2, 4, t2, 5);
    TotalsLabelLeft(t1);
    FormatRange(t1, 1, t1, 5, 0, kBold, 0, kBlack, QString());
    TotalsLabelLeft(t2);
    FormatRange(t2, 1, t2, 5, 0, kBold, 0, kBlack, QString());
    FormatRange(t1, 6, t2, 7, 0, kBold, kCentred, kBlack, QString());
}

void WriteFooter(int footer, const ReportHeader &header) {
    WriteCell(footer, 2, QStringLiteral("Дата"), kBlack, kRight, 9, kBold);
    WriteCell(footer, 3, ShortDateText(header.today), kBlack, kGeneral, 9, kBoldUnderline);
    WriteCell(footer, 4, QStringLiteral("П.I.Б. уповноваженої особи"), kBlack, kGeneral, 9, kBold);
    WriteCell(footer, 6, TrimControls(header.FIO), kBlack, kGeneral, 9, kItalicUnderline);
    WriteCell(footer + 2, 1, QStringLiteral("Отчет сгенерирован системой радиовещания Orvantis"),
              kBlack, kGeneral, 6, kItalic);
}

void WriteTitle() {
    WriteCell(1, 1, QStringLiteral("ПЕРЕЛIК МУЗИЧНИХ ТВОРIВ,"), kBlack, kGeneral, 10, kBold);
    MergeRange(1, 1, 1, 7);
    WriteCell(2, 1, QStringLiteral("що будуть використовуватися при программуваннi мовлення,"),
              kBlack, kGeneral, 10, kPlain);
    MergeRange(2, 1, 2, 7);
    WriteCell(3, 1, QStringLiteral("у тому числi українських авторiв та виконавцiв"), kBlack,
              kGeneral, 10, kPlain);
    MergeRange(3, 1, 3, 7);
}

// The station row and the captions under it. The apostrophe keeps a frequency such as 104.5 a
// text.
void WriteStation(const ReportHeader &header, const QString &dateText) {
    WriteCell(5, 2, TrimControls(header.TRK), kBlack, kGeneral, 9, kBoldItalicUnderline);
    MergeRange(5, 2, 5, 3);
    WriteCell(5, 4, QLatin1Char('\'') + TrimControls(header.Freq), kBlack, kCentred, 9,
              kBoldItalicUnderline);
    WriteCell(5, 5, TrimControls(header.Town), kBlack, kGeneral, 9, kBoldItalicUnderline);
    MergeRange(5, 5, 5, 6);
    WriteCell(5, 7, dateText, kBlack, kCentred, 9, kBoldItalicUnderline);

    WriteCell(6, 2, QStringLiteral("назва ТРО"), kBlack, kGeneral, 7, kPlain);
    MergeRange(6, 2, 6, 3);
    WriteCell(6, 4, QStringLiteral("частота"), kBlack, kCentred, 7, kPlain);
    WriteCell(6, 5, QStringLiteral("мiсце розташування"), kBlack, kGeneral, 7, kPlain);
    MergeRange(6, 5, 6, 6);
    WriteCell(6, 7, QStringLiteral("дата трансляцiї"), kBlack, kCentred, 7, kPlain);
    AlignRange(6, 2, 6, 7, kAlignCenterCode, kVerticalTop, false);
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
    WriteFooter(SheetRow(table.RowCount() - 1) + 1, header);
    WriteTitle();
    WriteStation(header, dateText);
    // The seven columns are wider than an A4 page: printed, each page holds all of them.
    FitToPageWidth();
    // A1 selected, and the workbook handed over.
    SelectRange(1, 1, 1, 1);
    FinishExcel();
}
