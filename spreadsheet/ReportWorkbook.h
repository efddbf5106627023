#pragma once

#include <QString>

class ReportTable;

// What the report workbook takes from the window besides the table: the four station fields
// as they stand in the edits (trimmed here), the chosen broadcast date and today's date.
struct ReportHeader {
    QString TRK;
    QString Freq;
    QString Town;
    QString FIO;
    double broadcastDate = 0; // days since 30 December 1899
    double today = 0;
};

// Lays the finished report table out in a new workbook through the spreadsheet layer and
// leaves the workbook to the spreadsheet application. firstTotalsRow is the table row of the
// first totals row. Errors of the unguarded layer operations propagate.
void BuildReportWorkbook(const ReportTable &table, int firstTotalsRow, const ReportHeader &header);
