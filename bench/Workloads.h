#pragma once

// The pieces of work the benchmark times, each run once per call on one playlist database.

#include "bench/Tables.h"

#include <memory>
#include <vector>

namespace bench {

enum class Work {
    Limit,           // read the table file from start to end, nothing decoded
    Pxlib,           // pxlib walks every record and decodes FDate
    DateStatement,   // our date statement through Query: open, walk, close
    DateList,        // the date and language lists built without a window
    ReportStatement, // our report statement for one whole day: open, walk, close
    ReportTable,     // the report table of that day
    Workbook,        // the report workbook of that day written as a file
    DayReport,       // the report command for that day: table read, workbook written to a file
    MonthReports,    // the report command for the 31 days up to that day, a file per date
    MonthCounts,     // the quota's counts of those 31 days, in the program: one statement
    MonthSummary,    // the quota summary of those 31 days alone: its workbook, CSV and evidence
    YearReports,     // the report command for the 365 days up to that day, a file per date
    YearOneWorkbook, // the same year as one workbook (--one-workbook)
    YearSummary,     // the quota summary of that year alone (--summary-only)
    // The same on a table of as many rows whose songs are all different: the plays of some
    // 146,000 songs a year on 1,000,000 rows.
    YearSummaryDistinct,
};

struct WorkInfo {
    Work work;
    const char *key;   // names the work on the command line of a child process
    const char *title; // column title
    bool ours;         // the program's own code (not the limit or pxlib)
};

const std::vector<WorkInfo> &Works();

// Dates go into the report statement as text: one fixed format, whatever the machine's.
void PinDateFormat();
const WorkInfo *FindWork(const char *key);

// Runs the pieces of work on one database. The workbook is laid out from a report table made
// when the runner is made, so that only the workbook itself is timed.
class Runner {
public:
    explicit Runner(const Database &db);
    ~Runner();
    Runner(const Runner &) = delete;
    Runner &operator=(const Runner &) = delete;

    // Makes whatever a piece of work needs beforehand (not measured).
    void prepare(Work work);
    // Returns what the work counted (bytes, rows, dates), so that results can be compared and
    // the work cannot be left out by the compiler. Throws on failure.
    qint64 run(Work work);

    double reportDate() const; // days since 30 December 1899
    static constexpr int kMonthDays = 31;
    static constexpr int kYearDays = 365;
    int startHour() const { return 0; }
    int endHour() const { return 23; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace bench
