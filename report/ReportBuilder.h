#pragma once

#include "report/ReportTable.h"

#include <QString>

#include <functional>

class Query;

struct ReportData {
    ReportTable table{7};
    int firstTotalsRow = 0; // index of the first totals row; the second follows it
};

// The report table of one broadcast date and hour interval: closes and clears the query, runs
// the report statement on it, fills the table row by row, closes and clears the query again and
// writes the totals rows. isDomestic answers for one language name (the check list's ticks).
// Errors of the database layer propagate; the query may then stay open.
ReportData BuildReportTable(Query &query, const QString &playListPath, double date, int startHour,
                            int endHour, const std::function<bool(const QString &)> &isDomestic);
