#include "spreadsheet/UExcel.h"

#include "office/Automation.h"
#include "office/XlsxWriter.h"
#include "report/ReportTable.h"
#include "seams/Messages.h"
#include "spreadsheet/UExcelState.h"

#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

// The layer's two messages. The window translates them with its own texts when it runs in
// Ukrainian or English; without a translation installed (the commands, a Russian desktop) they
// read as written.
const char *const kConnectFailed = QT_TRANSLATE_NOOP("UExcel", "Не могу подсоедениться к MS Excel");
const char *const kCopyFailed = QT_TRANSLATE_NOOP("UExcel", "Не могу подключиться к Excel !");

QString Translated(const char *text) {
    return QCoreApplication::translate("UExcel", text);
}

struct Selection {
    // -1 in the first row: no block is remembered, so the first SelectRange always reaches
    // the application, with or without a StartExcel before it.
    int firstRow = -1;
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
};

struct LayerState {
    std::unique_ptr<office::Server> ExcelServer;
    office::ApplicationRef ExcelApp;
    office::SheetRef ExcelSheet; // after ExcelApp: released before it at program end
    std::uint8_t SheetIndex = 0;
    Selection LastSelection;
};

LayerState &State() {
    static LayerState state;
    return state;
}

// A test starts with the layer as the program finds it at start-up.
seams::OnReset resetState([] {
    LayerState &s = State();
    s.ExcelSheet = office::SheetRef();
    s.ExcelApp = office::ApplicationRef();
    s.ExcelServer.reset();
    s.SheetIndex = 0;
    s.LastSelection = Selection();
});

// Blank as the layer has always meant it: nothing but spaces and control characters.
bool IsBlank(const QString &text) {
    return std::all_of(text.begin(), text.end(), [](QChar ch) { return ch.unicode() <= 0x20; });
}

// The last row or column of a block of count rows or columns from first, kept inside int;
// the application refuses what lies outside the sheet.
int LastOf(int first, int count) {
    const long long last = (long long)first + count - 1;
    return int(std::clamp<long long>(last, std::numeric_limits<int>::min(),
                                     std::numeric_limits<int>::max()));
}

struct FontFlags {
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

FontFlags WriteCellFlags(std::uint8_t style) {
    switch (style) {
    case 1:
        return {true, false, false};
    case 2:
        return {false, true, false};
    case 3:
        return {false, false, true};
    case 4:
        return {true, true, false};
    case 5:
        return {true, false, true};
    case 6:
        return {false, true, true};
    case 7:
        return {true, true, true};
    default:
        return {};
    }
}

// FormatRange has always read code 7 as no flag at all; the report relies on the table as it is.
FontFlags FormatRangeFlags(std::uint8_t style) {
    return style == 7 ? FontFlags{} : WriteCellFlags(style);
}

void SwitchOn(const FontFlags &flags) {
    const office::ApplicationRef &app = State().ExcelApp;
    if (flags.bold)
        app.selection().font().setBold(true);
    if (flags.italic)
        app.selection().font().setItalic(true);
    if (flags.underline)
        app.selection().font().setUnderline(true);
}

office::RangeRef Block(int r1, int c1, int r2, int c2) {
    const LayerState &s = State();
    return s.ExcelApp.range(s.ExcelSheet.cells(r1, c1), s.ExcelSheet.cells(r2, c2));
}

void DrawBorders(int r1, int c1, int r2, int c2, std::uint8_t lineStyle, std::uint8_t weight,
                 std::uint8_t colour, std::initializer_list<int> indices) {
    const int clampedWeight = std::min<int>(weight, 4);
    const office::RangeRef block = Block(r1, c1, r2, c2);
    block.borders(office::xl::DiagonalDown).setLineStyle(office::xl::None);
    block.borders(office::xl::DiagonalUp).setLineStyle(office::xl::None);
    for (const int index : indices) {
        block.borders(index).setLineStyle(lineStyle);
        block.borders(index).setWeight(clampedWeight);
        block.borders(index).setColorIndex(colour);
    }
}

void NotOpened(const QString &file) {
    ShowErrorBox(Translated(kConnectFailed) + QLatin1Char('\n') + QDir::toNativeSeparators(file));
}

// Hands every workbook due to be shown to the shower and lets go of it. A workbook whose file
// could not be written stays due, for the next report to try again; one that was saved but could
// not be opened is named to the user.
void HandOver(office::Application &application) {
    for (const auto &workbook : application.dueToShow()) {
        const Result<ShownWorkbook> shown = WorkbookShower(*workbook);
        if (!shown)
            throw office::FileError(shown.error());
        application.close(workbook.get());
        if (!shown->opened)
            NotOpened(shown->file);
    }
}

} // namespace

seams::Seam<Result<ShownWorkbook>(const office::Workbook &workbook)> WorkbookShower;

namespace UExcelTesting {
seams::Seam<office::ApplicationRef(const QString &progId)> ActiveObjectLookup{
    office::GetActiveObject};
} // namespace UExcelTesting

void ShowFinishedWorkbook(const office::Workbook &workbook) {
    const Result<ShownWorkbook> shown = WorkbookShower(workbook);
    if (!shown)
        throw office::FileError(shown.error());
    if (!shown->opened)
        NotOpened(shown->file);
}

bool StartExcel(int sheetIndex, const QString &title, const QString &templatePath) {
    LayerState &s = State();
    if (sheetIndex < 0 || sheetIndex > 255)
        throw std::out_of_range(
            QStringLiteral("The sheet index %1 is outside 0 to 255").arg(sheetIndex).toStdString());
    s.SheetIndex = std::uint8_t(sheetIndex);

    s.ExcelServer.reset();
    s.ExcelServer = std::make_unique<office::Server>();
    s.ExcelServer->connect();

    try {
        s.ExcelApp = office::ApplicationRef();
        const QString progId = QString::fromLatin1(office::kProgId);
        s.ExcelApp = UExcelTesting::ActiveObjectLookup(progId);
    } catch (const office::OleError &) {
        ShowErrorBox(Translated(kConnectFailed));
        return false;
    }

    if (!IsBlank(templatePath))
        s.ExcelApp.workbooks().add(templatePath);
    else
        s.ExcelApp.workbooks().add();
    s.ExcelApp.sheets(s.SheetIndex).select();
    s.LastSelection.firstRow = -1;
    if (!IsBlank(title)) {
        QString name = title;
        if (name.size() > 31) {
            name.truncate(30);
            if (name.back().isHighSurrogate())
                name.chop(1); // half a character would make the name invalid
        }
        s.ExcelApp.sheets(s.SheetIndex).setName(name);
    }
    s.ExcelSheet = s.ExcelApp.sheets(s.SheetIndex);
    return true;
}

void FinishExcel() {
    LayerState &s = State();
    SetBusyCursor(false);
    s.ExcelApp.setVisible(true);
    if (WorkbookShower.isSet())
        HandOver(*s.ExcelApp.application());
    s.ExcelSheet = office::SheetRef();
    if (s.ExcelServer)
        s.ExcelServer->disconnect();
    s.ExcelApp = office::ApplicationRef();
    s.ExcelServer.reset();
}

void FitToPageWidth() {
    const auto sheet = State().ExcelSheet.sheet();
    if (!sheet)
        throw office::NoObjectError();
    constexpr int kA4 = 9;
    office::PageSetup page;
    page.fitToPages = true;
    page.pagesWide = 1;
    page.pagesTall = 0;
    page.paperSize = kA4;
    sheet->setPageSetup(page);
}

void SelectRange(int r1, int c1, int r2, int c2) {
    LayerState &s = State();
    const Selection &last = s.LastSelection;
    if (last.firstRow == r1 && last.lastRow == r2 && last.firstColumn == c1 &&
        last.lastColumn == c2)
        return;
    Block(r1, c1, r2, c2).select();
    s.LastSelection = {r1, r2, c1, c2};
}

void SetColumnWidth(int c, std::uint8_t width) {
    State().ExcelSheet.columns(c).setColumnWidth(width);
}

void WriteCell(int r, int c, const QString &text, std::uint8_t colour, std::uint8_t alignment,
               std::uint8_t size, std::uint8_t style) {
    const LayerState &s = State();
    s.ExcelSheet.cells(r, c).setValue(text);
    SelectRange(r, c, r, c);
    if (size > 0)
        s.ExcelApp.selection().font().setSize(size);
    if (alignment > 0)
        s.ExcelApp.selection().setHorizontalAlignment(alignment);
    if (colour > 0)
        s.ExcelApp.selection().font().setColorIndex(colour);
    SwitchOn(WriteCellFlags(style));
}

void FormatRange(int r1, int c1, int r2, int c2, std::uint8_t size, std::uint8_t style,
                 std::uint8_t alignment, std::uint8_t colour, const QString &fontName) {
    const LayerState &s = State();
    try {
        SelectRange(r1, c1, r2, c2);
        if (size > 0)
            s.ExcelApp.selection().font().setSize(size);
        if (colour > 0)
            s.ExcelApp.selection().font().setColorIndex(colour);
        if (alignment > 0)
            s.ExcelApp.selection().setHorizontalAlignment(alignment);
        if (!IsBlank(fontName))
            s.ExcelApp.selection().font().setName(fontName);
        SwitchOn(FormatRangeFlags(style));
    } catch (const std::exception &) {
        // Formatting is a nicety: the report stands without it.
    }
}

void AlignRange(int r1, int c1, int r2, int c2, int code, int vertical, bool wrap) {
    const LayerState &s = State();
    try {
        SelectRange(r1, c1, r2, c2);
        switch (code) {
        case 1:
            s.ExcelApp.selection().setHorizontalAlignment(office::xl::Left);
            break;
        case 3:
            s.ExcelApp.selection().setHorizontalAlignment(office::xl::Center);
            break;
        case 4:
            s.ExcelApp.selection().setHorizontalAlignment(office::xl::Right);
            break;
        default:
            break;
        }
        s.ExcelApp.selection().setVerticalAlignment(vertical);
        s.ExcelApp.selection().setWrapText(wrap);
    } catch (const std::exception &) {
    }
}

void MergeRange(int r1, int c1, int r2, int c2) {
    const LayerState &s = State();
    try {
        SelectRange(r1, c1, r2, c2);
        s.ExcelApp.selection().setHorizontalAlignment(office::xl::Center);
        s.ExcelApp.selection().merge();
    } catch (const std::exception &) {
    }
}

void FillRange(int r1, int c1, int r2, int c2, std::uint8_t colour) {
    const LayerState &s = State();
    SelectRange(r1, c1, r2, c2);
    s.ExcelApp.selection().interior().setColorIndex(colour);
    s.ExcelApp.selection().interior().setPattern(office::xl::Solid);
    s.ExcelApp.selection().interior().setPatternColorIndex(office::xl::Automatic);
}

void DrawFrame(int r1, int c1, int r2, int c2, std::uint8_t lineStyle, std::uint8_t weight,
               std::uint8_t colour) {
    using namespace office::xl;
    DrawBorders(r1, c1, r2, c2, lineStyle, weight, colour,
                {EdgeLeft, EdgeTop, EdgeBottom, EdgeRight, InsideVertical});
}

void DrawGrid(int r1, int c1, int r2, int c2, std::uint8_t lineStyle, std::uint8_t weight,
              std::uint8_t colour) {
    using namespace office::xl;
    DrawBorders(r1, c1, r2, c2, lineStyle, weight, colour,
                {CellLeft, CellTop, CellBottom, CellRight, EdgeLeft, EdgeTop, EdgeBottom, EdgeRight,
                 InsideVertical});
}

void InsertSheetRow(int r) {
    LayerState &s = State();
    s.ExcelApp.cells().item(LastOf(r, 2), 1).select(); // row r + 1
    // The application's selection has moved: a remembered block no longer describes it, and
    // the next SelectRange of that block must select it again.
    s.LastSelection.firstRow = -1;
    s.ExcelApp.selection().entireRow().insert();
}

void CopyGridToSheet(const ReportTable &grid, int r0, int c0, bool insertRows, bool fixedHeader,
                     std::uint8_t fixedFillColour, std::uint8_t fontSize) {
    const LayerState &s = State();
    const int R = grid.RowCount();
    const int C = grid.ColCount();
    const int FR = grid.FixedRows();
    const int FC = grid.FixedCols();
    try {
        SetBusyCursor(true);
        if (insertRows && R > 1) {
            for (int i = 0; i < R - 1; ++i)
                InsertSheetRow(r0);
        }
        if (fixedHeader) {
            if (FR > 0) {
                FillRange(r0, c0, LastOf(r0, FR), LastOf(c0, C), fixedFillColour);
                DrawFrame(r0, c0, LastOf(r0, FR), LastOf(c0, C), 1, 2, 0);
            }
            if (FC > 0)
                FillRange(r0, c0, LastOf(r0, R), LastOf(c0, FC), fixedFillColour);
        }
        // Words, dashes and signs go in as literal texts; what begins with a digit is read as
        // typed, so ordinals become numbers and durations times.
        QList<QStringList> block;
        block.reserve(R);
        for (int row = 0; row < R; ++row) {
            QStringList line;
            line.reserve(C);
            for (int col = 0; col < C; ++col) {
                const QString text = grid.Cell(col, row);
                if (text.isEmpty() || text.front() == QLatin1Char('\'') ||
                    (text.front() >= QLatin1Char('0') && text.front() <= QLatin1Char('9')))
                    line << text;
                else
                    line << QLatin1Char('\'') + text;
            }
            block << line;
        }
        SelectRange(r0, c0, LastOf(r0, R), LastOf(c0, C));
        s.ExcelApp.selection().font().setSize(fontSize);
        s.ExcelSheet
            .range(s.ExcelSheet.cells(r0, c0), s.ExcelSheet.cells(LastOf(r0, R), LastOf(c0, C)))
            .setValue(block);
        SetBusyCursor(false);
    } catch (const std::exception &) {
        // The cursor stays the hourglass until FinishExcel.
        ShowErrorBox(Translated(kCopyFailed));
    }
}

namespace UExcelTesting {

office::ApplicationRef App() {
    return State().ExcelApp;
}

office::SheetRef Sheet() {
    return State().ExcelSheet;
}

bool ServerConnected() {
    return State().ExcelServer && State().ExcelServer->connected();
}

int SheetIndex() {
    return State().SheetIndex;
}

std::array<int, 4> LastSelection() {
    const Selection &s = State().LastSelection;
    return {s.firstRow, s.lastRow, s.firstColumn, s.lastColumn};
}

} // namespace UExcelTesting
