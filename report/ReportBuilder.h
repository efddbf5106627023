#pragma once

#include "report/ReportRows.h"
#include "report/ReportTable.h"

#include <QDate>
#include <QString>

#include <functional>

class Query;

struct ReportData {
    ReportTable table{reportlayout::kColumns};
    int firstTotalsRow = 0; // index of the first totals row; the second follows it
    // What the totals rows say, in days, and how many songs are listed.
    double domestic = 0;
    double foreign = 0;
    int songs() const { return firstTotalsRow - reportlayout::kFirstSong; }
};

using DomesticTest = std::function<bool(const QString &language)>;

// The report table of one broadcast date and hour interval: closes and clears the query, runs
// the report statement on it, fills the table row by row, closes and clears the query again and
// writes the totals rows. isDomestic answers for one language name (the check list's ticks).
// Errors of the database layer propagate; the query may then stay open.
ReportData BuildReportTable(Query &query, const QString &playListPath, double date, int startHour,
                            int endHour, const DomesticTest &isDomestic);

// The report tables of every date from..to, read with one statement over the whole range: each
// date's rows make its table exactly as BuildReportTable makes it. report() receives them in
// date order, but only for dates with rows in the interval (jingles count): a date it does not
// receive has nothing aired in the interval. Errors propagate as above.
void BuildReportTables(Query &query, const QString &playListPath, const QDate &from,
                       const QDate &to, int startHour, int endHour, const DomesticTest &isDomestic,
                       const std::function<void(const QDate &date, ReportData &report)> &report);
