#pragma once

#include "seams/Result.h"
#include "tools/report/SummaryCommand.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// What the headless report command was asked to do.
struct ReportOptions {
    QDate from; // the range, both ends included; from == to for one date
    QDate to;
    QString iniFile;                      // empty: the window's own settings file
    std::optional<int> startHour;         // --hours, overriding the settings file
    std::optional<int> endHour;           //
    std::optional<QStringList> domestic;  // --domestic, replacing the settings file's languages
    QString outDir = QStringLiteral("."); // created when missing
    bool oneWorkbook = false;
    bool pdf = false;
    bool help = false;
    SummaryOptions summary; // --summary, --summary-only and the quota's options
    // --archive FOLDER, or --catch-up (the folder from the settings file): the archive's
    // catch-up instead of the reports of a range; --rebuild DATE|FROM..TO remakes those days.
    QString archive;
    bool catchUp = false;
    std::optional<std::pair<QDate, QDate>> rebuild;
    bool archiving() const { return catchUp || !archive.isEmpty(); }
};

// The arguments after the program's name. today stands in for the clock, so a range of
// "yesterday" is the same in a test on any day. Returns the options, or the reason they are
// not usable (a usage error).
Result<ReportOptions> ParseReportArguments(const QStringList &arguments, const QDate &today);

// The help: what --help prints and a usage error follows with; the man page is made from it.
QString ReportUsage();
