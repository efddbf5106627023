#pragma once

#include "report/EvidenceColumns.h"
#include "report/QuotaEvidence.h"

#include <functional>

namespace office {
class Workbook;
}

// Handed what the evidence sheets are written with, as they are written: each item of the items
// sheet, then the plays sheet's tally of the songs. What else is made of them (the command's CSV
// files) comes from the same reading of the playlist and the same count.
struct EvidenceTaps {
    std::function<void(const EvidenceItem &)> item;
    std::function<void(const PlaysTally &)> plays;
};

// The evidence of the quota summary as two sheets after the summary's: "Записи", every aired item
// of the period in air order with how the quota counted it, and "Песни", the plays of each song
// with a totals row. Their columns are the rows of report/EvidenceColumns.h. Their rows are read
// from the playlist only when the workbook is written, one at a time (office::StreamedRows): a
// year's items run to some 150,000 rows.
void AddEvidenceSheets(office::Workbook &workbook, const QuotaEvidence &evidence,
                       const EvidenceTaps &taps = {});

// Where the evidence sheets put things, for the tests that read them back: rows and columns from 1.
namespace evidence_layout {
constexpr int kHeaderRow = 1;
constexpr int kFirstRow = 2;
// The sheet's column of the CSV column of that name: in the items sheet the EU-language licence's
// columns stand only under the licence, and those after them move left without it. Raises
// std::logic_error for a name the sheet does not show.
int ItemSheetColumn(const char *csvName, bool euLicence);
int PlaysSheetColumn(const char *csvName);
} // namespace evidence_layout
