#include "spreadsheet/ReportWorkbook.h"

#include "report/ReportTable.h"

// Filled by the report workbook layout.
void BuildReportWorkbook(const ReportTable &, int, const ReportHeader &) {}
