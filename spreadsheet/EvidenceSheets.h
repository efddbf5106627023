#pragma once

#include <functional>

namespace office {
class Workbook;
}
class QuotaEvidence;
struct EvidenceItem;

// Handed each item as the items sheet is written: what else is made of the same rows (the
// command's CSV) comes from the same reading of the playlist.
using EvidenceItemTap = std::function<void(const EvidenceItem &)>;

// The evidence of the quota summary as two sheets after the summary's: "Записи", every aired item
// of the period in air order with how the quota counted it, and "Песни", the plays of each song
// with a totals row. Their rows are read from the playlist only when the workbook is written, one
// at a time (office::StreamedRows): a year's items run to some 150,000 rows.
void AddEvidenceSheets(office::Workbook &workbook, const QuotaEvidence &evidence,
                       EvidenceItemTap tap = {});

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
