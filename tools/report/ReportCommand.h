#pragma once

#include "report/Quota.h"
#include "tools/report/SummaryCommand.h"

#include <QStringList>

#include <cstdio>
#include <optional>

struct ReportOptions;

// What a run made, for a caller that files it away (the archive): the report workbooks, the
// summary's files and the summary itself; the error's message when the run failed.
struct ReportRecord {
    QStringList reports;
    std::optional<SummaryFiles> summaryFiles;
    std::optional<QuotaSummary> summary;
    QString error;
};

// The whole command: the arguments after the program's name, whose "today" and "yesterday" are
// read from the clock, then the reports. Returns the exit status: as RunReportCommand's, or 2 on
// bad options, with the usage text on err.
int RunReportProgram(const QStringList &arguments, std::FILE *out = stdout,
                     std::FILE *err = stderr);

// Makes the reports the options ask for, telling progress on out and errors on err, one line
// each. Returns the exit status: 0 when everything asked for was written, 1 on an error
// (whatever was written before it stays). A null out or err says nothing there; record, when
// given, gets what the run made.
int RunReportCommand(const ReportOptions &options, std::FILE *out = stdout, std::FILE *err = stderr,
                     ReportRecord *record = nullptr);
