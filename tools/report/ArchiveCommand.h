#pragma once

#include "seams/Result.h"

#include <QDate>
#include <QString>

#include <cstdio>
#include <functional>
#include <optional>
#include <utility>

struct ReportOptions;

// The quota's archive: every broadcast date of the table before today, once, as the day's report
// and its quota summary with the evidence, filed by month and listed in the archive's index
// (tools/report/ArchiveIndex.h) with its verdict and the hashes of its files.

// How a run's lines begin, or what marks them after the date: what the window's archive panel
// reads of them.
namespace archive_lines {
inline const QString kToMake = QStringLiteral("to make: ");
inline const QString kChanged = QStringLiteral("changed: ");
inline const QString kMissing = QStringLiteral("missing: ");
inline const QString kMade = QStringLiteral("  made  ");
inline const QString kFailed = QStringLiteral("  FAILED  ");
} // namespace archive_lines

struct ArchiveRequest {
    QString folder;  // the archive, made when missing
    QString iniFile; // empty: the window's own settings file, as the report command reads it
    std::optional<std::pair<QDate, QDate>> rebuild; // days made again though archived
};

// What a run tells as it goes: each line of its output, and how far it has come.
struct ArchiveListener {
    std::function<void(const QString &line)> say;
    std::function<void(int done, int total, const QDate &next)> progress;
};

struct ArchiveOutcome {
    int made = 0;
    int failed = 0;
    int before = 0; // archived by earlier runs and left as they are
    int gaps = 0;
    int troubles = 0; // archived files changed or gone
};

// Catches the archive up: checks the archived files against the index, then makes each day it
// lacks (and those of the rebuild), writing the index after each. A failed day is told and left
// out of the index, so the next run tries it again. Fails when the archive cannot be used: it is
// locked by another run, its index is not understood, the table cannot be read.
Result<ArchiveOutcome> CatchUpArchive(const ArchiveRequest &request,
                                      const ArchiveListener &listener);

// --archive and --catch-up: the run's lines on out, its progress on err when err is a terminal.
// Returns the exit status: 0, or 1 when the archive could not be used or a day failed.
int RunArchiveCommand(const ReportOptions &options, std::FILE *out, std::FILE *err);
