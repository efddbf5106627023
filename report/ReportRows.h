#pragma once

// The rows and columns of the report table, and the sheet rows and columns the report workbook
// puts them on. The table is the two-row column header, one row per song, the two totals rows
// and one empty last row; on the sheet it starts at row 8, under the title and station rows, and
// in column A. The table builder and the workbook layout both count from here: the table from 0,
// the sheet from 1, always through SheetRow and SheetColumn.
namespace reportlayout {

// Table rows, counted from 0.
inline constexpr int kHeader = 0;    // the column header's texts
inline constexpr int kSubHeader = 1; // the domestic and foreign captions under it
inline constexpr int kFirstSong = 2;
// After the last song: the two totals rows and the empty last row.
inline constexpr int kAfterSongs = 3;

// The table's row count when songs rows of songs follow the header.
constexpr int TableRows(int songs) {
    return kFirstSong + songs + kAfterSongs;
}

// Table columns, counted from 0.
inline constexpr int kOrdinal = 0;
inline constexpr int kAirTime = 1;
inline constexpr int kTitle = 2;
inline constexpr int kDomestic = 3; // the duration, when the language is domestic
inline constexpr int kForeign = 4;  // the duration otherwise
inline constexpr int kPerformer = 5;
inline constexpr int kMonitoring = 6; // left empty for the monitoring's results
inline constexpr int kColumns = 7;

// The sheet row of a table row; sheet rows count from 1.
inline constexpr int kSheetTop = 8;
constexpr int SheetRow(int tableRow) {
    return kSheetTop + tableRow;
}

// The sheet column of a table column; sheet columns count from 1 (A).
constexpr int SheetColumn(int tableColumn) {
    return 1 + tableColumn;
}

} // namespace reportlayout
