#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// The in-memory spreadsheet application that stands in for the one the layer used to drive:
// workbooks of worksheets of cells, each with a typed value and a style, merged blocks, column
// widths and a selection. Rows and columns count from 1. The automation-style handles over this
// model live in office/Automation.h; the xlsx writer reads it directly.

namespace office {

// The constants of the automation interface that the model understands.
namespace xl {
constexpr int None = -4142;      // xlNone, xlLineStyleNone, xlColorIndexNone, xlUnderlineStyleNone
constexpr int Automatic = -4105; // xlAutomatic, xlColorIndexAutomatic

// Horizontal alignment. 1, 3 and 4 are the short values the report passes; the negative ones
// are the named constants.
constexpr int General = 1;
constexpr int CenterShort = 3;
constexpr int RightShort = 4;
constexpr int Fill = 5;
constexpr int CenterAcrossSelection = 7;
constexpr int Left = -4131;
constexpr int Center = -4108;
constexpr int Right = -4152;
constexpr int Justify = -4130;
constexpr int Distributed = -4117;
// Vertical alignment (Center, Justify and Distributed as above).
constexpr int Top = -4160;
constexpr int Bottom = -4107;

// Line styles and weights of a border.
constexpr int Continuous = 1;
constexpr int DashDot = 4;
constexpr int DashDotDot = 5;
constexpr int SlantDashDot = 13;
constexpr int Dash = -4115;
constexpr int Dot = -4118;
constexpr int Double = -4119;
constexpr int Hairline = 1;
constexpr int Thin = 2;
constexpr int Medium = -4138;
constexpr int Thick = 4;

// Interior patterns.
constexpr int Solid = 1;

// Border indices of Borders(i).
constexpr int CellLeft = 1; // 1..4: the sides of every single cell of a block
constexpr int CellTop = 2;
constexpr int CellBottom = 3;
constexpr int CellRight = 4;
constexpr int DiagonalDown = 5;
constexpr int DiagonalUp = 6;
constexpr int EdgeLeft = 7;
constexpr int EdgeTop = 8;
constexpr int EdgeBottom = 9;
constexpr int EdgeRight = 10;
constexpr int InsideVertical = 11;
constexpr int InsideHorizontal = 12;
} // namespace xl

constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
constexpr int kMaxSheetNameLength = 31;
// One property set or value write touches at most this many cells: a whole row or the whole
// sheet is addressable (Cells, EntireRow) but not something to style cell by cell.
constexpr long long kMaxCellsPerOperation = 1 << 20;

// Every error the stand-in application raises, as the automation interface would report it.
class AutomationError : public std::runtime_error {
public:
    explicit AutomationError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// Using a reference that holds no object.
class NoObjectError : public AutomationError {
public:
    NoObjectError();
};

// A failure that carries a system result code (looking up the running application).
class OleError : public AutomationError {
public:
    OleError(quint32 resultCode, const QString &message);
    quint32 resultCode() const { return m_resultCode; }

private:
    quint32 m_resultCode;
};

enum class NumberFormat {
    General,
    Time,         // h:mm
    TimeSeconds,  // h:mm:ss
    ElapsedHours, // [h]:mm:ss, for times of 24 hours or more
    ShortDate,    // built-in format 14
    Percent,      // 0.0%
    PercentBelow, // 0.0% behind a downward mark: a share under its threshold, even in print
    WholePercent, // 0%
};

struct CellValue {
    enum class Kind { Empty, Number, Text };
    Kind kind = Kind::Empty;
    double number = 0;
    QString text;
    NumberFormat format = NumberFormat::General;

    bool isEmpty() const { return kind == Kind::Empty; }
    static CellValue makeText(const QString &t) {
        return {Kind::Text, 0, t, NumberFormat::General};
    }
    static CellValue makeNumber(double n, NumberFormat f = NumberFormat::General) {
        return {Kind::Number, n, QString(), f};
    }
    bool operator==(const CellValue &) const = default;
};

struct BorderLine {
    int lineStyle = xl::None;
    int weight = xl::Thin;
    int colorIndex = xl::Automatic; // 0 reads as automatic too
    bool operator==(const BorderLine &) const = default;
};

struct CellStyle {
    // Font. A size of 0 and an empty name mean the workbook's default font.
    double fontSize = 0;
    QString fontName;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int fontColorIndex = xl::Automatic;
    // Alignment.
    int horizontal = xl::General;
    int vertical = xl::Bottom;
    bool wrap = false;
    // Interior.
    int interiorColorIndex = xl::None;
    int pattern = xl::None;
    int patternColorIndex = xl::Automatic;
    // Borders.
    BorderLine left, top, bottom, right, diagonalDown, diagonalUp;

    bool operator==(const CellStyle &) const = default;
};

struct Cell {
    CellValue value;
    CellStyle style;
};

struct Block {
    int r1 = 1, c1 = 1, r2 = 1, c2 = 1; // normalised: r1 <= r2, c1 <= c2
    long long cellCount() const { return (long long)(r2 - r1 + 1) * (c2 - c1 + 1); }
    bool contains(int r, int c) const { return r >= r1 && r <= r2 && c >= c1 && c <= c2; }
    bool intersects(const Block &o) const {
        return r1 <= o.r2 && o.r1 <= r2 && c1 <= o.c2 && o.c1 <= c2;
    }
    bool operator==(const Block &) const = default;
};

// Rows first..last of a sheet, counted from 1.
struct RowSpan {
    int first = 1;
    int last = 1;
    bool operator==(const RowSpan &) const = default;
};

struct ColumnSpan {
    int first = 1;
    int last = 1;
    bool operator==(const ColumnSpan &) const = default;
};

// A page's header and footer: their type's size in points, and how far they stand from the
// paper's edge in inches (the file format's default).
constexpr int kHeaderFooterPt = 9;
constexpr double kHeaderFooterEdge = 0.3;

// How a sheet prints. Fitting to pages replaces the zoom: the sheet shrinks until it is at most
// so many pages wide and tall, where 0 pages means as many as the rest needs. Readers ignore the
// page breaks of a sheet fitted to pages: a sheet with breaks prints at a scale instead.
struct PageSetup {
    bool fitToPages = false;
    int pagesWide = 1;
    int pagesTall = 1;
    int paperSize = 0; // the file format's paper code; 0 leaves it to the printer, 9 is A4
    bool landscape = false;
    // Printed at this percentage of the sheet's size (10..400); 0 leaves it at 100.
    int scale = 0;
    // Rows printed again at the top of every page, a table's header: none when absent.
    std::optional<RowSpan> titleRows;
    // Rows that start a new page, in any order: the blocks of a long sheet, each on its own page.
    std::vector<int> breaksBefore;
    // Columns printed again at the left of every page, the keys of a wide table's rows.
    std::optional<ColumnSpan> titleColumns;
    // Columns that start a new page, in any order: the blocks of a wide sheet, each on its own.
    std::vector<int> columnBreaksBefore;
    // The pages of a sheet broken both ways go across first, then down: each band of rows whole
    // before the next. Otherwise down first, as the file format has it by default.
    bool acrossThenDown = false;
    // Printed at the left of every page, a line per entry: above the rows (header) and below
    // them (footer), so that each page says what it is. The file format holds some 250
    // characters of each; a longer text is cut short with an ellipsis.
    QStringList header;
    QStringList footer;
    // The cells printed: all that hold anything when absent.
    std::optional<Block> printArea;
    // The page's top and bottom margins in inches: the file format's own, or room for the
    // header's and the footer's lines.
    double topMargin() const;
    double bottomMargin() const;
    bool operator==(const PageSetup &) const = default;
};

// What stays in view while the sheet scrolls: so many rows at its top and columns at its left.
// None of either: nothing is frozen.
struct FrozenPanes {
    int rows = 0;
    int columns = 0;
    bool operator==(const FrozenPanes &) const = default;
};

// A line chart over cells of its own sheet: each series one line through a block of values
// against a block of categories. Lines tell apart by their dash and marker as well as their
// colour, so a chart printed in black and white still reads.
struct ChartSeries {
    enum class Dash { Solid, Dash, RoundDot, LongDash, DashDot };
    enum class Marker { None, Circle, Square, Triangle, Diamond };
    QString name;
    Block categories;
    Block values;
    int colorIndex = 1; // of the default palette
    Dash dash = Dash::Solid;
    Marker marker = Marker::None;
    double width = 2.25; // points
    bool operator==(const ChartSeries &) const = default;
};

struct Chart {
    QString title;
    QString categoryTitle;
    QString valueTitle;
    std::vector<ChartSeries> series;
    int row = 1; // the cell of its top-left corner
    int column = 1;
    int widthPx = 480;
    int heightPx = 288;
    std::optional<double> valueMin;
    std::optional<double> valueMax;
    NumberFormat valueFormat = NumberFormat::General;
    QString categoryFormatCode; // the file format's code for the category labels; empty: as is
    bool operator==(const Chart &) const = default;
};

// Rows of a sheet too many to hold: made only while the sheet is written, below its own cells,
// one at a time, and kept nowhere. Each value takes its column's style (its own number format).
struct StreamedRows {
    using Row = std::vector<CellValue>; // columns 1, 2, ...
    int firstRow = 1;                   // below every cell the sheet holds
    std::vector<CellStyle> styles;      // of columns 1, 2, ...
    // Hands every row to put, in order; called once each time the sheet is written.
    std::function<void(const std::function<void(const Row &)> &put)> produce;
    // The last rows put, such as a totals row, that a filter over the rows stops short of.
    int rowsAfterFilter = 0;
};

class Workbook;

// The name a sheet added after others gets, as the spreadsheet's "move or copy" gives it: its own,
// or, when taken (letter case ignored), with " (2)", " (3)", ... within the length names allow.
QString UniqueSheetName(const QString &name, const std::function<bool(const QString &)> &taken);

class Worksheet {
public:
    using CellKey = std::pair<int, int>; // row, column: the map runs row by row

    explicit Worksheet(Workbook *parent, const QString &name);

    Workbook *workbook() const { return m_workbook; } // null once the workbook is gone
    void detach() { m_workbook = nullptr; }
    QString name() const { return m_name; }
    // The naming rules of sheet names; a character that names forbid becomes '-'.
    void setName(const QString &name);

    const std::map<CellKey, Cell> &cells() const { return m_cells; }
    // A cell that was never touched reads as empty with the default style.
    const Cell &cell(int r, int c) const;
    Cell &cellForWrite(int r, int c);
    // Calls change(cell, r, c) on every cell of rows r1..r2 and columns c1..c2, row by row,
    // making the cells it needs. The map is walked in its own order, not searched per cell: a
    // report's formatting touches every cell of its table many times.
    template <typename Change> void forEachCell(int r1, int c1, int r2, int c2, Change change) {
        for (int r = r1; r <= r2; ++r) {
            auto it = m_cells.lower_bound({r, c1});
            for (int c = c1; c <= c2; ++c, ++it) {
                if (it == m_cells.end() || it->first != CellKey{r, c})
                    it = m_cells.emplace_hint(it, CellKey{r, c}, Cell());
                change(it->second, r, c);
            }
        }
    }

    const std::vector<Block> &merges() const { return m_merges; }
    // The merged block that holds the cell, if any.
    std::optional<Block> mergeAt(int r, int c) const;
    // Merges the block, together with every merged block it overlaps, keeping one value.
    void merge(const Block &block);

    std::optional<double> columnWidth(int c) const;
    void setColumnWidth(int c, double width);
    const std::map<int, double> &columnWidths() const { return m_widths; }

    // A row's height in points, where one is set: otherwise the spreadsheet's own. A row of
    // wrapped text still grows to show it whole.
    void setRowHeight(int r, double points);
    const std::map<int, double> &rowHeights() const { return m_heights; }

    Block selection() const { return m_selection; }
    void setSelection(const Block &block) { m_selection = block; }

    const PageSetup &pageSetup() const { return m_pageSetup; }
    void setPageSetup(const PageSetup &setup) { m_pageSetup = setup; }

    // The view's magnification in percent, as the spreadsheet shows the sheet.
    int zoom() const { return m_zoom; }
    void setZoom(int percent) { m_zoom = percent; }

    // A table's header kept in view: freezePanes({1, 0}) keeps the first row.
    FrozenPanes frozenPanes() const { return m_frozen; }
    void freezePanes(const FrozenPanes &panes) { m_frozen = panes; }

    // The block with a filter button on each column of its first row, the table's header; a
    // sheet has at most one. None: no filter.
    // The filter's block; on a sheet with streamed rows (setStreamedRows) it reaches down
    // through them as they are written, however many they turn out to be.
    std::optional<Block> autoFilter() const { return m_autoFilter; }
    void setAutoFilter(const std::optional<Block> &block) { m_autoFilter = block; }

    const std::vector<Chart> &charts() const { return m_charts; }
    void addChart(const Chart &chart) { m_charts.push_back(chart); }

    // The rows given when the sheet is written (none unless set). A writer that holds the whole
    // workbook holds them too: they are for a writer that holds a row (XlsxStream::Holding::Row).
    const std::shared_ptr<const StreamedRows> &streamedRows() const { return m_streamed; }
    void setStreamedRows(StreamedRows rows) {
        m_streamed = std::make_shared<const StreamedRows>(std::move(rows));
    }

    // Inserts count empty rows at row r; everything from row r down moves lower.
    void insertRows(int r, int count);

private:
    friend class Workbook; // copies a sheet in
    Workbook *m_workbook;
    QString m_name;
    std::map<CellKey, Cell> m_cells;
    std::vector<Block> m_merges;
    std::map<int, double> m_widths;
    std::map<int, double> m_heights;
    Block m_selection;
    PageSetup m_pageSetup;
    std::vector<Chart> m_charts;
    int m_zoom = 100;
    FrozenPanes m_frozen;
    std::optional<Block> m_autoFilter;
    std::shared_ptr<const StreamedRows> m_streamed;
};

class Workbook {
public:
    explicit Workbook(int sheetCount = 3);
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    int sheetCount() const { return int(m_sheets.size()); }
    // Sheets count from 1; null outside the range.
    std::shared_ptr<Worksheet> sheet(int index) const;
    std::shared_ptr<Worksheet> activeSheet() const { return sheet(m_active); }
    int activeIndex() const { return m_active; }
    void activate(const Worksheet *sheet);
    // Whether another sheet of this workbook already has the name (letter case ignored).
    bool nameTaken(const QString &name, const Worksheet *except) const;
    // Adds a copy of a sheet of another workbook after the last sheet, as the spreadsheet's
    // "move or copy" does: cells, merges, widths, selection and page setup, under its own name
    // (made unique when this workbook has it already).
    void appendSheetCopy(const Worksheet &sheet);
    // Whether a sheet has rows given only when it is written (Worksheet::streamedRows): such a
    // workbook is written holding a row.
    bool hasStreamedRows() const;

private:
    std::vector<std::shared_ptr<Worksheet>> m_sheets;
    int m_active = 1;
};

// The one application of the process: it outlives every use of the layer, so a second report
// adds a second workbook to it.
class Application {
public:
    static Application &instance();

    // Started by the first connection; from then on it runs until the process ends.
    bool running() const { return m_running; }
    void start() { m_running = true; }

    const std::vector<std::shared_ptr<Workbook>> &workbooks() const { return m_workbooks; }
    std::shared_ptr<Workbook> activeWorkbook() const { return m_active; }
    std::shared_ptr<Workbook> addWorkbook();
    // Closes a workbook without saving, as a program that is done with it does; the next one
    // becomes active. References to it keep it alive, detached from the application. A workbook
    // handed over to be shown is closed: the application keeps none it has shown.
    void close(const Workbook *workbook);

    bool visible() const { return m_visible; }
    // Becoming visible makes every workbook it holds due to be shown; showing it is for the
    // layers above.
    void setVisible(bool visible) { m_visible = visible; }
    std::vector<std::shared_ptr<Workbook>> dueToShow() const;

private:
    friend struct ApplicationReset;
    Application() = default;
    // Back to a freshly started application with no workbooks: between tests only, with the
    // seams.
    void reset();
    std::vector<std::shared_ptr<Workbook>> m_workbooks;
    std::shared_ptr<Workbook> m_active;
    bool m_running = false;
    bool m_visible = false;
};

} // namespace office
