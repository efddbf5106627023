#pragma once

#include "report/Quota.h"
#include "report/QuotaEvidence.h"
#include "report/QuotaKeys.h"
#include "seams/Result.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <optional>

struct StationParms;

// The quota summary's part of the report command: its options, its rule, its files.

// The options' values, checked once, where they are read.
struct SummaryOptions {
    bool summary = false;     // --summary: the reports and the summary
    bool only = false;        // --summary-only: the summary instead of the reports
    bool pdfEvidence = false; // --pdf-evidence: the summary's PDF prints its evidence's sheets
    QuotaOverrides overrides; // the options of the quota's keys (QuotaKeys), in their place
    bool wanted() const { return summary || only; }
};

// The texts of the options of the quota's keys, for each key that has an option and was given
// it: every one for a repeatable option (--interval), the last one for any other.
using SummaryOptionTexts = QList<std::pair<QuotaKeyId, QStringList>>;

// Checks the texts into options, whose summary and only are already set. A usage error in the
// command's words when they come without --summary or --summary-only or a value is unusable.
Result<void> ReadSummaryOptions(const SummaryOptionTexts &texts, SummaryOptions &options);

// The rule of this run: the settings file's section Quota with the options in the place of its
// keys. Raises QuotaRuleError naming the setting and its value.
QuotaRule SummaryRule(const StationParms &settings, const SummaryOptions &options);

// One warning line per date that has songs without a listed language: their count by language
// and the first few of them.
QStringList UnlistedWarnings(const QuotaSummary &summary);

struct SummaryFiles {
    QString workbook;
    QString csv;
    QString itemsCsv; // the evidence: " - items.csv", " - plays.csv"
    QString playsCsv;
};

// Writes the summary workbook (with the evidence's sheets), its CSV and the evidence's two CSVs
// beside it into folder under one free name (" (2)", " (3)", ... when any is taken): never
// replacing a file. The evidence is read from the playlist as the files are written, row by row.
// A failure names the file that could not be written.
Result<SummaryFiles> WriteSummaryFiles(const QuotaSummary &summary, const QuotaEvidence &evidence,
                                       const StationParms &settings,
                                       const QStringList &domesticLanguages, const QString &folder);

// The summary as it prints without its evidence: its sheet alone, as a workbook file in folder.
// Returns the file.
Result<QString> WritePrintedSummary(const QuotaSummary &summary, const StationParms &settings,
                                    const QStringList &domesticLanguages, const QString &folder);
