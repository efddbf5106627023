#pragma once

#include "office/Workbook.h"
#include "report/SummaryColumns.h"
#include "spreadsheet/EvidenceSheets.h"

#include <QString>
#include <QStringList>

#include <memory>

struct QuotaSummary;
class QuotaEvidence;

// What the summary says of where it comes from, besides the rule the summary carries.
struct SummaryHeader {
    QString TRK;
    QString Freq;
    QString Town;
    QStringList domesticLanguages;
};

// The quota summary of a period as a workbook of one sheet: the settings that produced it, one
// row per date with the counts and shares of every interval (the whole day first), a totals row
// over the period's songs, and a chart of the daily shares on the rule's basis against the
// threshold. It prints on A4 in landscape, an interval a page beside the dates, the chart on a
// page of its own. With the period's evidence, the sheets of its items and its songs' plays
// follow (spreadsheet/EvidenceSheets.h), read from the playlist when the workbook is written.
// What the evidence's sheets are written with is handed to taps as well.
std::unique_ptr<office::Workbook> BuildSummaryWorkbook(const QuotaSummary &summary,
                                                       const SummaryHeader &header,
                                                       const QuotaEvidence *evidence = nullptr,
                                                       const EvidenceTaps &taps = {});

// The summary's file name without extension: "Квота за 13.06.2006 - 19.06.2006", or with one
// date for a range of one.
QString SummaryFileBase(const QuotaSummary &summary);

// Where the summary sheet puts things, for the tests that read it back: rows and columns from 1.
namespace summary_layout {
constexpr int kHeaderRow = 7; // the intervals; the row below names the columns
constexpr int kFirstDateRow = 9;
constexpr int kDateColumn = 1;
constexpr int kUnlistedColumn = 2;
constexpr int kThresholdColumn = 3;
constexpr int kFirstIntervalColumn = 4;
// Each interval's columns are the rows of SummaryColumns() that have a heading, in their order;
// the EU-language licence's only under that licence.
using ::IntervalColumn;
int ColumnsPerInterval(bool euLicence);
// The sheet column of an interval's column; interval 0 is the whole day. Raises
// std::logic_error for a column the sheet does not show.
int SheetColumn(int interval, IntervalColumn column, bool euLicence);
} // namespace summary_layout
