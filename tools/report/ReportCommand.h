#pragma once

#include <QStringList>

#include <cstdio>

struct ReportOptions;

// The whole command: the arguments after the program's name, whose "today" and "yesterday" are
// read from the clock, then the reports. Returns the exit status: as RunReportCommand's, or 2 on
// bad options, with the usage text on err.
int RunReportProgram(const QStringList &arguments, std::FILE *out = stdout,
                     std::FILE *err = stderr);

// Makes the reports the options ask for, telling progress on out and errors on err, one line
// each. Returns the exit status: 0 when everything asked for was written, 1 on an error
// (whatever was written before it stays).
int RunReportCommand(const ReportOptions &options, std::FILE *out = stdout,
                     std::FILE *err = stderr);
