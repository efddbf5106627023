#include "spreadsheet/ReportWorkbook.h"

#include "engine/DateTime.h"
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

// The first sheet row of the table; the column header takes it and the next one.
constexpr int kTableTop = 8;

void TotalsLabelLeft(int row) {
    AlignRange(row, 1, row, 3, kAlignLeftCode, kVerticalCenter, true);
}

} // namespace

void BuildReportWorkbook(const ReportTable &table, int firstTotalsRow, const ReportHeader &header) {
    const QString station = TrimControls(header.TRK);
    const QString frequency = TrimControls(header.Freq);
    const QString town = TrimControls(header.Town);
    const QString person = TrimControls(header.FIO);
    const QString dateText = ShortDateText(header.broadcastDate);

    const int n = table.RowCount();
    const int t1 = firstTotalsRow + kTableTop;
    const int t2 = t1 + 1;
    const int footer = firstTotalsRow + 11;

    // 1. The sheet, named after the report.
    if (!StartExcel(1, QStringLiteral("Отчет за ") + dateText, QString()))
        return;

    // 2. Column widths A to G.
    const std::uint8_t widths[] = {3, 6, 30, 11, 11, 24, 15};
    for (int c = 0; c < 7; ++c)
        SetColumnWidth(c + 1, widths[c]);

    // 3. The table in one block from A8. It has no fixed rows or columns, so the fixed header
    // colours nothing: the column header gets its grey below.
    CopyGridToSheet(table, kTableTop, 1, false, true, kLightGrey, 8);

    // 4. Lines down to the second totals row; the table's empty last row stays without.
    DrawGrid(kTableTop, 1, n + 6, 7, 1, 2, 0);

    // 5. The two-row column header. A merge centres its block, so the merges come last.
    AlignRange(8, 1, 9, 7, kAlignCenterCode, kVerticalCenter, true);
    FillRange(8, 1, 9, 7, kLightGrey);
    FormatRange(8, 1, 9, 7, 0, kBold, 0, kBlack, QString());
    MergeRange(8, 1, 9, 1);
    MergeRange(8, 2, 9, 2);
    MergeRange(8, 3, 9, 3);
    MergeRange(8, 4, 8, 5);
    MergeRange(8, 6, 9, 6);
    MergeRange(8, 7, 9, 7);

    // 6. The totals rows: their labels are left-aligned again after the merges centred them.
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

    // 7. The footer.
    WriteCell(footer, 2, QStringLiteral("Дата"), kBlack, kRight, 9, kBold);
    WriteCell(footer, 3, ShortDateText(header.today), kBlack, kGeneral, 9, kBoldUnderline);
    WriteCell(footer, 4, QStringLiteral("П.I.Б. уповноваженої особи"), kBlack, kGeneral, 9, kBold);
    WriteCell(footer, 6, person, kBlack, kGeneral, 9, kItalicUnderline);
    WriteCell(footer + 2, 1, QStringLiteral("Отчет сгенерирован системой радиовещания Orvantis"),
              kBlack, kGeneral, 6, kItalic);

    // 8. The title lines.
    WriteCell(1, 1, QStringLiteral("ПЕРЕЛIК МУЗИЧНИХ ТВОРIВ,"), kBlack, kGeneral, 10, kBold);
    MergeRange(1, 1, 1, 7);
    WriteCell(2, 1, QStringLiteral("що будуть використовуватися при программуваннi мовлення,"),
              kBlack, kGeneral, 10, kPlain);
    MergeRange(2, 1, 2, 7);
    WriteCell(3, 1, QStringLiteral("у тому числi українських авторiв та виконавцiв"), kBlack,
              kGeneral, 10, kPlain);
    MergeRange(3, 1, 3, 7);

    // 9. The station row. The apostrophe keeps a frequency such as 104.5 a text.
    WriteCell(5, 2, station, kBlack, kGeneral, 9, kBoldItalicUnderline);
    MergeRange(5, 2, 5, 3);
    WriteCell(5, 4, QLatin1Char('\'') + frequency, kBlack, kCentred, 9, kBoldItalicUnderline);
    WriteCell(5, 5, town, kBlack, kGeneral, 9, kBoldItalicUnderline);
    MergeRange(5, 5, 5, 6);
    WriteCell(5, 7, dateText, kBlack, kCentred, 9, kBoldItalicUnderline);

    // 10. The captions under the station row.
    WriteCell(6, 2, QStringLiteral("назва ТРО"), kBlack, kGeneral, 7, kPlain);
    MergeRange(6, 2, 6, 3);
    WriteCell(6, 4, QStringLiteral("частота"), kBlack, kCentred, 7, kPlain);
    WriteCell(6, 5, QStringLiteral("мiсце розташування"), kBlack, kGeneral, 7, kPlain);
    MergeRange(6, 5, 6, 6);
    WriteCell(6, 7, QStringLiteral("дата трансляцiї"), kBlack, kCentred, 7, kPlain);
    AlignRange(6, 2, 6, 7, kAlignCenterCode, kVerticalTop, false);

    // The seven columns are wider than an A4 page: printed, each page holds all of them.
    FitToPageWidth();

    // 11, 12. A1 selected, and the workbook handed over.
    SelectRange(1, 1, 1, 1);
    FinishExcel();
}
