/*
 * Writes the quota evidence as two sheets whose rows are produced only when the workbook is
 * written, through StreamedRows::produce callbacks. The items sheet's callback counts each play
 * into a Tally shared with the plays sheet's callback, which uses that count when the items pass
 * finished and otherwise reads the evidence itself. The sheets are appended items first, then
 * plays, so that one reading of the playlist can serve both. The same column selection that lays
 * out the sheets also answers the layout queries for tests.
 */
#include "spreadsheet/EvidenceSheets.h"

#include "engine/DateTime.h"
#include "office/Workbook.h"
#include "spreadsheet/SheetStyle.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <vector>

using namespace office;
using namespace evidence_layout;

namespace {

// The plays of one writing of the workbook: counted while the items sheet is written, so that
// the plays sheet after it needs no second reading.
struct Tally {
    // complete is true only after an items pass ran to its end; the plays sheet clears it once it
    // has used the count.
    PlaysTally plays;
    bool complete = false;
};

// The columns a sheet shows under the rule's licence, in their order.
template <typename Row>
std::vector<const EvidenceColumn<Row> *> ShownColumns(std::span<const EvidenceColumn<Row>> all,
                                                      bool euLicence) {
    // A column without a caption is never shown; one marked eu is shown only under the licence.
    std::vector<const EvidenceColumn<Row> *> shown;
    for (const EvidenceColumn<Row> &column : all) {
        if (column.caption && (euLicence || !column.eu))
            shown.push_back(&column);
    }
    return shown;
}

template <typename Row>
int SheetColumnOf(std::span<const EvidenceColumn<Row>> all, const char *csvName, bool euLicence) {
    const std::vector<const EvidenceColumn<Row> *> shown = ShownColumns(all, euLicence);
    // Positions count shown columns from 1: with columns a, eu b, c and no licence, c is column 2;
    // under the licence it is 3.
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i]->csvName && std::string_view(shown[i]->csvName) == csvName)
            return int(i) + 1;
    }
    throw std::logic_error("no evidence column of that name in the sheet");
}

// The header row, the widths and the rows' styles of the columns; the sheet's view and print.
template <typename Row>
StreamedRows HeadedRows(Worksheet &sheet, const std::vector<const EvidenceColumn<Row> *> &columns) {
    // One default style per shown column, in the same order, for the streamed cells below the
    // header.
    StreamedRows rows;
    rows.firstRow = kFirstRow;
    const int count = int(columns.size());
    for (int c = 1; c <= count; ++c) {
        const EvidenceColumn<Row> &column = *columns[size_t(c - 1)];
        Cell &cell = sheet.cellForWrite(kHeaderRow, c);
        cell.value = CellValue::makeText(QString::fromUtf8(column.caption));
        sheet_style::StyleAsHeading(cell.style);
        cell.style.bottom = {xl::Continuous, xl::Thin, xl::Automatic};
        sheet.setColumnWidth(c, column.width);
        CellStyle style;
        style.fontSize = sheet_style::kFontSize;
        if (column.centred)
            style.horizontal = xl::Center;
        rows.styles.push_back(style);
    }
    // The cursor starts on the first data cell, below the frozen header.
    sheet.setSelection(Block{kFirstRow, 1, kFirstRow, 1});
    // The header stays in view and filters every column, down through the rows streamed below
    // it; in print it heads every page, the sheet one A4 landscape page wide.
    sheet.freezePanes(FrozenPanes{kHeaderRow, 0});
    sheet.setAutoFilter(Block{kHeaderRow, 1, kHeaderRow, count});
    PageSetup page;
    page.paperSize = 9;
    page.landscape = true;
    page.fitToPages = true;
    page.pagesWide = 1;
    page.pagesTall = 0;
    page.titleRows = RowSpan{kHeaderRow, kHeaderRow};
    sheet.setPageSetup(page);
    return rows;
}

// Jingle leaves the switch and takes the last return, as does any kind the switch does not list.
QString KindWords(EvidenceKind kind, const QuotaRule &rule) {
    switch (kind) {
    case EvidenceKind::Song:
        return QStringLiteral("пісня");
    case EvidenceKind::Short:
        return QStringLiteral("коротша за %1 с").arg(rule.minSongSeconds);
    case EvidenceKind::NoWords:
        return QStringLiteral("твір без слів");
    case EvidenceKind::Jingle:
        break;
    }
    return QStringLiteral("джингл, не враховано");
}

// Seconds as a fraction of a day, the spreadsheet's time unit: 5400 s is 0.0625, shown as 1:30:00.
CellValue Elapsed(qint64 seconds) {
    return CellValue::makeNumber(double(seconds) / kSecondsPerDay, NumberFormat::ElapsedHours);
}

CellValue SheetValue(const EvidenceValue &value, const QuotaRule &rule) {
    switch (value.kind) {
    case EvidenceValue::Kind::None:
        break;
    case EvidenceValue::Kind::Count:
        return CellValue::makeNumber(double(value.number));
    case EvidenceValue::Kind::Seconds:
        return Elapsed(value.number);
    case EvidenceValue::Kind::Date:
        return CellValue::makeNumber(DateToDays(value.date), NumberFormat::ShortDate);
    // 86410 s is not below 86400, so it goes through Elapsed and shows 24:00:10 rather than
    // wrapping to 0:00:10.
    case EvidenceValue::Kind::Clock:
        // The report's clock: past midnight it reads 24:00:10, as elapsed hours.
        return value.number < qint64(kSecondsPerDay)
                   ? CellValue::makeNumber(double(value.number) / kSecondsPerDay,
                                           NumberFormat::TimeSeconds)
                   : Elapsed(value.number);
    case EvidenceValue::Kind::Flag:
        return CellValue::makeText(value.number ? QStringLiteral("так") : QStringLiteral("ні"));
    case EvidenceValue::Kind::Item:
        return CellValue::makeText(KindWords(value.item, rule));
    case EvidenceValue::Kind::Text:
        return CellValue::makeText(value.text);
    }
    // Kind::None gives an empty cell.
    return CellValue();
}

template <typename Row>
void Fill(StreamedRows::Row &cells, const std::vector<const EvidenceColumn<Row> *> &columns,
          const Row &row, const QuotaRule &rule) {
    // The row is reused from item to item; each of its cells is overwritten, cells[c] matching
    // columns[c].
    for (size_t c = 0; c < columns.size(); ++c)
        cells[c] = SheetValue(columns[c]->value(row, rule), rule);
}

void AddItemsSheet(Workbook &workbook, const QuotaEvidence &evidence,
                   const std::shared_ptr<Tally> &tally,
                   std::function<void(const EvidenceItem &)> tap) {
    // The sheet is set up locally and appended as a copy once its streamed rows are set.
    Worksheet sheet(nullptr, QStringLiteral("Записи"));
    const auto columns = ShownColumns(ItemColumns(), evidence.rule().hasEuLicence());
    StreamedRows rows = HeadedRows(sheet, columns);
    // Runs each time the workbook is written, so the tally is reset first and a second writing
    // does not count plays twice.
    rows.produce = [evidence, tally, columns, tap = std::move(tap)](
                       const std::function<void(const StreamedRows::Row &)> &put) {
        tally->plays = {};
        tally->complete = false;
        StreamedRows::Row row(columns.size());
        evidence.forEachItem([&](const EvidenceItem &item) {
            Fill(row, columns, item, evidence.rule());
            put(row);
            tally->plays.add(item);
            if (tap)
                tap(item);
        });
        // Set only after the whole pass: if forEachItem throws, complete stays false and the plays
        // sheet counts on its own.
        tally->complete = true;
    };
    sheet.setStreamedRows(std::move(rows));
    workbook.appendSheetCopy(sheet);
}

// The plays sheet's last row: the songs counted in its first column, the plays and their time
// summed under theirs.
StreamedRows::Row PlaysTotals(bool euLicence, int songs, int plays, qint64 seconds) {
    // SheetColumnOf counts from 1, the row from 0; the row is only long enough to reach the later
    // of the two columns.
    const size_t playsAt = size_t(SheetColumnOf(PlaysColumns(), "plays", euLicence) - 1);
    const size_t secondsAt = size_t(SheetColumnOf(PlaysColumns(), "seconds", euLicence) - 1);
    StreamedRows::Row row(std::max(playsAt, secondsAt) + 1);
    row[0] = CellValue::makeText(QStringLiteral("Усього: %1 пісень").arg(songs));
    row[playsAt] = CellValue::makeNumber(plays);
    row[secondsAt] = Elapsed(seconds);
    return row;
}

void AddPlaysSheet(Workbook &workbook, const QuotaEvidence &evidence,
                   const std::shared_ptr<Tally> &tally,
                   std::function<void(const PlaysTally &)> tap) {
    Worksheet sheet(nullptr, QStringLiteral("Песни"));
    const auto columns = ShownColumns(PlaysColumns(), evidence.rule().hasEuLicence());
    StreamedRows rows = HeadedRows(sheet, columns);
    // The totals row stays below whatever the filter shows.
    rows.rowsAfterFilter = 1;
    rows.produce = [evidence, tally, columns, tap = std::move(tap)](
                       const std::function<void(const StreamedRows::Row &)> &put) {
        // The items pass did not run, or did not finish, before this sheet.
        if (!tally->complete) {
            // The plays sheet written without the items sheet before it: a reading of its own.
            tally->plays = {};
            evidence.forEachItem([&](const EvidenceItem &item) { tally->plays.add(item); });
        }
        // Cleared so that a later writing of the plays sheet alone does not reuse a stale count.
        tally->complete = false;
        int plays = 0;
        qint64 seconds = 0;
        // The tap sees the whole tally before any song row is written.
        if (tap)
            tap(tally->plays);
        StreamedRows::Row row(columns.size());
        tally->plays.forEachSorted([&](const SongPlays &song) {
            Fill(row, columns, song, evidence.rule());
            put(row);
            plays += song.plays;
            seconds += song.seconds;
        });
        // Songs come from the tally; plays and time are the sums of the rows just written.
        put(PlaysTotals(evidence.rule().hasEuLicence(), tally->plays.songs(), plays, seconds));
        // Frees the counted songs once the sheet has them.
        tally->plays = {};
    };
    sheet.setStreamedRows(std::move(rows));
    workbook.appendSheetCopy(sheet);
}

} // namespace

void AddEvidenceSheets(Workbook &workbook, const QuotaEvidence &evidence,
                       const EvidenceTaps &taps) {
    // One tally for both sheets; the items sheet must be added first for its count to reach the
    // plays sheet.
    const auto tally = std::make_shared<Tally>();
    AddItemsSheet(workbook, evidence, tally, taps.item);
    AddPlaysSheet(workbook, evidence, tally, taps.plays);
}

int evidence_layout::ItemSheetColumn(const char *csvName, bool euLicence) {
    return SheetColumnOf(ItemColumns(), csvName, euLicence);
}

// The plays sheet's columns are looked up as shown without the licence.
int evidence_layout::PlaysSheetColumn(const char *csvName) {
    return SheetColumnOf(PlaysColumns(), csvName, false);
}
