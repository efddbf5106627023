#pragma once

// The rows of the report table, and the sheet rows the report workbook puts them on. The table is
// the two-row column header, one row per song, the two totals rows and one empty last row; on
// the sheet it starts at row 8, under the title and station rows. The table builder and the
// workbook layout both count from here.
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

// The sheet row of a table row; sheet rows count from 1.
inline constexpr int kSheetTop = 8;
constexpr int SheetRow(int tableRow) {
    return kSheetTop + tableRow;
}

} // namespace reportlayout
