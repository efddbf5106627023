#pragma once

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
// with a totals row. Their rows are read from the playlist only when the workbook is written, one
// at a time (office::StreamedRows): a year's items run to some 150,000 rows.
void AddEvidenceSheets(office::Workbook &workbook, const QuotaEvidence &evidence,
                       const EvidenceTaps &taps = {});

// Where the evidence sheets put things, for the tests that read them back: rows and columns from 1.
namespace evidence_layout {
constexpr int kHeaderRow = 1;
constexpr int kFirstRow = 2;
// The items sheet's columns; kEu only under an EU-language licence, and those after it move left
// without it.
enum ItemColumn {
    kDate = 1,
    kAirTime,
    kEndTime,
    kTitle,
    kPerformer,
    kSeconds,
    kLanguage,
    kKind,
    kDomestic,
    kListed,
    kEu,
    kIntervals,
};
constexpr int ItemSheetColumn(ItemColumn column, bool euLicence) {
    return !euLicence && column > kEu ? column - 1 : column;
}
// The plays sheet's columns.
enum PlaysColumn {
    kPlayTitle = 1,
    kPlayPerformer,
    kPlays,
    kPlaySeconds,
    kFirst,
    kLast,
    kPlayLanguage,
    kPlayDomestic,
};
} // namespace evidence_layout
