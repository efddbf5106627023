#pragma once

#include <cstdio>

struct ReportOptions;

// Makes the reports the options ask for, telling progress on out and errors on err, one line
// each. Returns the exit status: 0 when everything asked for was written, 1 on an error
// (whatever was written before it stays).
int RunReportCommand(const ReportOptions &options, std::FILE *out = stdout,
                     std::FILE *err = stderr);
