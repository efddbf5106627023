#pragma once

#include "office/Workbook.h"
#include "seams/Result.h"
#include "seams/Seam.h"

#include <QString>

#include <cstdint>

class ReportTable;

// A workbook handed over to be shown: the file it was written into, and whether something opened
// that file.
struct ShownWorkbook {
    QString file;
    bool opened = false;
};

// Where FinishExcel hands every workbook due to be shown: the window sets the viewer here, a
// command its own writer. A workbook handed over is let go by the application; one that could
// not be written (a failure) stays, and the failure is raised as office::FileError. With nothing
// set, the workbooks stay in the application.
extern seams::Seam<Result<ShownWorkbook>(const office::Workbook &workbook)> WorkbookShower;

// Hands a workbook made outside the layer (the quota summary) to WorkbookShower, as FinishExcel
// hands a report: a failure to write it raises office::FileError, a file that nothing opened is
// named in a box.
void ShowFinishedWorkbook(const office::Workbook &workbook);

// The layer over the spreadsheet application: attach, add a workbook, name one sheet, write,
// copy, format and frame blocks of it, then hand it over visible. Rows and columns count from 1;
// a block is (first row, first column, last row, last column). Byte parameters are 0..255.
bool StartExcel(int sheetIndex, const QString &title, const QString &templatePath);
void FinishExcel();
void SelectRange(int r1, int c1, int r2, int c2);
void SetColumnWidth(int c, std::uint8_t width);
void WriteCell(int r, int c, const QString &text, std::uint8_t colour, std::uint8_t alignment,
               std::uint8_t size, std::uint8_t style);
void FormatRange(int r1, int c1, int r2, int c2, std::uint8_t size, std::uint8_t style,
                 std::uint8_t alignment, std::uint8_t colour, const QString &fontName);
void AlignRange(int r1, int c1, int r2, int c2, int code, int vertical, bool wrap);
void MergeRange(int r1, int c1, int r2, int c2);
void FillRange(int r1, int c1, int r2, int c2, std::uint8_t colour);
void DrawFrame(int r1, int c1, int r2, int c2, std::uint8_t lineStyle, std::uint8_t weight,
               std::uint8_t colour);
void DrawGrid(int r1, int c1, int r2, int c2, std::uint8_t lineStyle, std::uint8_t weight,
              std::uint8_t colour);
void InsertSheetRow(int r);
// Prints the sheet on A4 paper, shrunk to one page wide and running on over as many pages as
// its rows need.
void FitToPageWidth();
void CopyGridToSheet(const ReportTable &grid, int r0, int c0, bool insertRows, bool fixedHeader,
                     std::uint8_t fixedFillColour, std::uint8_t fontSize);
