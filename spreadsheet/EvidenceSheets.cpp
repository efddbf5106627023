#include "spreadsheet/EvidenceSheets.h"

#include "engine/DateTime.h"
#include "office/Workbook.h"
#include "report/QuotaEvidence.h"

#include <memory>

using namespace office;
using namespace evidence_layout;

namespace {

constexpr int kGrey = 15; // the summary's header fill
constexpr double kFontSize = 9;

// The plays of one writing of the workbook: counted while the items sheet is written, so that
// the plays sheet after it needs no second reading.
struct Tally {
    PlaysTally plays;
    bool complete = false;
};

CellStyle Plain() {
    CellStyle style;
    style.fontSize = kFontSize;
    return style;
}

CellStyle Centred() {
    CellStyle style = Plain();
    style.horizontal = xl::Center;
    return style;
}

// A header row: bold on the summary's grey, wrapped, framed below.
void WriteHeader(Worksheet &sheet, const QStringList &names, const std::vector<double> &widths) {
    for (int c = 1; c <= int(names.size()); ++c) {
        Cell &cell = sheet.cellForWrite(kHeaderRow, c);
        cell.value = CellValue::makeText(names[c - 1]);
        cell.style.fontSize = kFontSize;
        cell.style.bold = true;
        cell.style.wrap = true;
        cell.style.horizontal = xl::Center;
        cell.style.vertical = xl::Center;
        cell.style.pattern = xl::Solid;
        cell.style.interiorColorIndex = kGrey;
        cell.style.bottom = {xl::Continuous, xl::Thin, xl::Automatic};
        sheet.setColumnWidth(c, widths[size_t(c - 1)]);
    }
    sheet.setSelection(Block{kFirstRow, 1, kFirstRow, 1});
    // The header stays in view and filters every column, down through the rows streamed below
    // it; in print it heads every page, the sheet one A4 landscape page wide.
    sheet.freezePanes(FrozenPanes{kHeaderRow, 0});
    sheet.setAutoFilter(Block{kHeaderRow, 1, kHeaderRow, int(names.size())});
    PageSetup page;
    page.paperSize = 9;
    page.landscape = true;
    page.fitToPages = true;
    page.pagesWide = 1;
    page.pagesTall = 0;
    page.titleRows = RowSpan{kHeaderRow, kHeaderRow};
    sheet.setPageSetup(page);
}

// A time of the report's clock: past midnight it reads 24:00:10, as elapsed hours.
CellValue Clock(qint64 seconds) {
    return CellValue::makeNumber(double(seconds) / kSecondsPerDay,
                                 seconds < qint64(kSecondsPerDay) ? NumberFormat::TimeSeconds
                                                                  : NumberFormat::ElapsedHours);
}

CellValue Text(const QString &text) {
    return CellValue::makeText(text);
}

CellValue YesNo(bool value) {
    return Text(value ? QStringLiteral("так") : QStringLiteral("ні"));
}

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

void AddItemsSheet(Workbook &workbook, const QuotaEvidence &evidence,
                   const std::shared_ptr<Tally> &tally,
                   std::function<void(const EvidenceItem &)> tap) {
    const QuotaRule &rule = evidence.rule();
    const bool eu = rule.hasEuLicence();
    Worksheet sheet(nullptr, QStringLiteral("Записи"));
    QStringList names{QStringLiteral("Дата"),       QStringLiteral("Початок"),
                      QStringLiteral("Кінець"),     QStringLiteral("Назва"),
                      QStringLiteral("Виконавець"), QStringLiteral("Тривалість, с"),
                      QStringLiteral("Мова"),       QStringLiteral("Як враховано"),
                      QStringLiteral("Вітчизняна"), QStringLiteral("Мова у списку"),
                      QStringLiteral("Мова ЄС"),    QStringLiteral("Інтервали")};
    // One A4 landscape page wide at nearly full size: its type prints at least 7 points high.
    std::vector<double> widths{11, 9, 9, 26, 20, 8, 11, 14, 9, 9, 9, 12};
    if (!eu) {
        names.removeAt(kEu - 1);
        widths.erase(widths.begin() + (kEu - 1));
    }
    WriteHeader(sheet, names, widths);

    StreamedRows rows;
    rows.firstRow = kFirstRow;
    rows.styles.assign(names.size(), Plain());
    for (const ItemColumn centred : {kDate, kAirTime, kEndTime, kDomestic, kListed, kEu}) {
        if (eu || centred != kEu)
            rows.styles[size_t(ItemSheetColumn(centred, eu) - 1)] = Centred();
    }
    rows.produce = [evidence, tally, tap = std::move(tap)](
                       const std::function<void(const StreamedRows::Row &)> &put) {
        const QuotaRule &rule = evidence.rule();
        const bool eu = rule.hasEuLicence();
        tally->plays = {};
        tally->complete = false;
        StreamedRows::Row row(size_t(ItemSheetColumn(kIntervals, eu)));
        const auto at = [&row, eu](ItemColumn column) -> CellValue & {
            return row[size_t(ItemSheetColumn(column, eu) - 1)];
        };
        evidence.forEachItem([&](const EvidenceItem &item) {
            const bool song = item.kind == EvidenceKind::Song;
            at(kDate) = CellValue::makeNumber(item.aired.date, NumberFormat::ShortDate);
            at(kAirTime) = Clock(item.startSecond());
            at(kEndTime) = Clock(item.endSecond());
            at(kTitle) = Text(item.aired.title);
            at(kPerformer) = Text(item.aired.performer);
            at(kSeconds) = CellValue::makeNumber(double(item.aired.seconds));
            at(kLanguage) = Text(item.aired.language);
            at(kKind) = Text(KindWords(item.kind, rule));
            at(kDomestic) = song ? YesNo(item.domestic) : CellValue();
            at(kListed) = song ? YesNo(item.listed) : CellValue();
            if (eu)
                at(kEu) = song ? YesNo(item.eu) : CellValue();
            at(kIntervals) = Text(IntervalsText(rule, item));
            put(row);
            tally->plays.add(item);
            if (tap)
                tap(item);
        });
        tally->complete = true;
    };
    sheet.setStreamedRows(std::move(rows));
    workbook.appendSheetCopy(sheet);
}

void AddPlaysSheet(Workbook &workbook, const QuotaEvidence &evidence,
                   const std::shared_ptr<Tally> &tally,
                   std::function<void(const PlaysTally &)> tap) {
    Worksheet sheet(nullptr, QStringLiteral("Песни"));
    const QStringList names{QStringLiteral("Назва"),          QStringLiteral("Виконавець"),
                            QStringLiteral("Виходів в ефір"), QStringLiteral("Час звучання"),
                            QStringLiteral("Перший вихід"),   QStringLiteral("Останній вихід"),
                            QStringLiteral("Мова"),           QStringLiteral("Вітчизняна")};
    WriteHeader(sheet, names, {34, 26, 10, 11, 18, 18, 12, 10});
    StreamedRows rows;
    rows.firstRow = kFirstRow;
    rows.styles.assign(names.size(), Plain());
    for (const PlaysColumn centred : {kFirst, kLast, kPlayDomestic})
        rows.styles[size_t(centred - 1)] = Centred();
    // The totals row stays below whatever the filter shows.
    rows.rowsAfterFilter = 1;
    rows.produce = [evidence, tally, tap = std::move(tap)](
                       const std::function<void(const StreamedRows::Row &)> &put) {
        if (!tally->complete) {
            // The plays sheet written without the items sheet before it: a reading of its own.
            tally->plays = {};
            evidence.forEachItem([&](const EvidenceItem &item) { tally->plays.add(item); });
        }
        tally->complete = false;
        int plays = 0;
        qint64 seconds = 0;
        if (tap)
            tap(tally->plays);
        tally->plays.forEachSorted([&](const SongPlays &song) {
            put({Text(song.title), Text(song.performer), CellValue::makeNumber(song.plays),
                 CellValue::makeNumber(double(song.seconds) / kSecondsPerDay,
                                       NumberFormat::ElapsedHours),
                 Text(DateTimeText(song.firstDate, song.firstSecond)),
                 Text(DateTimeText(song.lastDate, song.lastSecond)), Text(song.language),
                 YesNo(song.domestic)});
            plays += song.plays;
            seconds += song.seconds;
        });
        put({Text(QStringLiteral("Усього: %1 пісень").arg(tally->plays.songs())), CellValue(),
             CellValue::makeNumber(plays),
             CellValue::makeNumber(double(seconds) / kSecondsPerDay, NumberFormat::ElapsedHours)});
        tally->plays = {};
    };
    sheet.setStreamedRows(std::move(rows));
    workbook.appendSheetCopy(sheet);
}

} // namespace

void AddEvidenceSheets(Workbook &workbook, const QuotaEvidence &evidence,
                       const EvidenceTaps &taps) {
    const auto tally = std::make_shared<Tally>();
    AddItemsSheet(workbook, evidence, tally, taps.item);
    AddPlaysSheet(workbook, evidence, tally, taps.plays);
}
