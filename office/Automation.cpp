/*
 * Implements the automation object references over the worksheet model. An ApplicationRef leads to
 * workbooks, sheets and ranges, and a RangeRef leads to font, interior and border references; each
 * of these holds a shared pointer to its sheet and a block of cells. When a reference holds no
 * object, its members raise NoObjectError through sheetOf or target. A setter checks its argument
 * and raises AutomationError naming the member before any cell changes. Cell changes go through
 * forEachCell, which refuses oversized blocks up front, and accepted selections and block writes
 * are reported to RequestSeen.
 */
#include "office/Automation.h"

#include "office/Palette.h"
#include "office/TypedInput.h"

#include <algorithm>
#include <initializer_list>

namespace office {

// Called with Request::Select or Request::BlockWrite only after a selection or block write has
// passed its checks, so refused calls are not counted.
seams::Seam<void(Request)> RequestSeen;

namespace {

// Linear search through the accepted constants given at the call.
bool oneOf(int value, std::initializer_list<int> allowed) {
    return std::find(allowed.begin(), allowed.end(), value) != allowed.end();
}

// Never returns: throws AutomationError whose message names the member and the refused value, such
// as "Cannot set Font.Size to 0".
[[noreturn]] void refuse(const QString &member, const QString &value) {
    throw AutomationError(QStringLiteral("Cannot set %1 to %2").arg(member, value));
}

// Rows and columns are 1-based and inclusive: row 1 to kMaxRows and column 1 to kMaxColumns pass,
// while 0 and anything beyond the limits throw.
void checkCell(int r, int c) {
    if (r < 1 || r > kMaxRows || c < 1 || c > kMaxColumns)
        throw AutomationError(
            QStringLiteral("The cell at row %1, column %2 lies outside the sheet").arg(r).arg(c));
}

// Smallest block covering both, with fields in the order r1, c1, r2, c2; single cells at (2, 3)
// and (5, 1) give rows 2 to 5 and columns 1 to 3.
Block boundingBlock(const Block &a, const Block &b) {
    return {std::min(a.r1, b.r1), std::min(a.c1, b.c1), std::max(a.r2, b.r2), std::max(a.c2, b.c2)};
}

// Runs change on every cell of the block, making the cells it needs.
template <typename Change> void forEachCell(Worksheet &sheet, const Block &block, Change change) {
    // The size check comes before any cell is touched, so an oversized block throws and leaves the
    // sheet unchanged.
    if (block.cellCount() > kMaxCellsPerOperation)
        throw AutomationError(
            QStringLiteral("Cannot change more than %1 cells at once").arg(kMaxCellsPerOperation));
    sheet.forEachCell(block.r1, block.c1, block.r2, block.c2, change);
}

// Turns use of a default-made reference into NoObjectError; setters that validate an argument call
// this first, so that error wins over a bad value.
Worksheet &sheetOf(const std::shared_ptr<Worksheet> &sheet) {
    if (!sheet)
        throw NoObjectError();
    return *sheet;
}

bool isPaletteIndex(int index) {
    return PaletteRgb(index).has_value();
}

} // namespace

// ---- Font -------------------------------------------------------------------------------------

FontRef::FontRef(std::shared_ptr<Worksheet> sheet, const Block &block)
    : m_sheet(std::move(sheet)), m_block(block) {}

void FontRef::setSize(double size) const {
    Worksheet &sheet = sheetOf(m_sheet);
    // Written as a negated range test so that NaN, which fails every comparison, is refused along
    // with sizes below 1 or above 409.
    if (!(size >= 1 && size <= 409))
        refuse(QStringLiteral("Font.Size"), QString::number(size));
    forEachCell(sheet, m_block, [&](Cell &cell, int, int) { cell.style.fontSize = size; });
}

void FontRef::setBold(bool on) const {
    forEachCell(sheetOf(m_sheet), m_block, [&](Cell &cell, int, int) { cell.style.bold = on; });
}

void FontRef::setItalic(bool on) const {
    forEachCell(sheetOf(m_sheet), m_block, [&](Cell &cell, int, int) { cell.style.italic = on; });
}

void FontRef::setUnderline(bool on) const {
    forEachCell(sheetOf(m_sheet), m_block,
                [&](Cell &cell, int, int) { cell.style.underline = on; });
}

void FontRef::setColorIndex(int index) const {
    Worksheet &sheet = sheetOf(m_sheet);
    // Font colour takes a palette index or xl::Automatic only; xl::None is refused here, unlike
    // for the interior.
    if (!isPaletteIndex(index) && index != xl::Automatic)
        refuse(QStringLiteral("Font.ColorIndex"), QString::number(index));
    forEachCell(sheet, m_block, [&](Cell &cell, int, int) { cell.style.fontColorIndex = index; });
}

void FontRef::setName(const QString &name) const {
    Worksheet &sheet = sheetOf(m_sheet);
    // Length counts UTF-16 units, as QString::size does; an empty name or one over 31 units is
    // refused, and the message shows the name in quotes.
    if (name.isEmpty() || name.size() > 31)
        refuse(QStringLiteral("Font.Name"), QLatin1Char('"') + name + QLatin1Char('"'));
    forEachCell(sheet, m_block, [&](Cell &cell, int, int) { cell.style.fontName = name; });
}

// ---- Interior ---------------------------------------------------------------------------------

InteriorRef::InteriorRef(std::shared_ptr<Worksheet> sheet, const Block &block)
    : m_sheet(std::move(sheet)), m_block(block) {}

void InteriorRef::setColorIndex(int index) const {
    Worksheet &sheet = sheetOf(m_sheet);
    // Besides palette indices and xl::Automatic, the interior also accepts xl::None, which clears
    // the fill.
    if (!isPaletteIndex(index) && index != xl::None && index != xl::Automatic)
        refuse(QStringLiteral("Interior.ColorIndex"), QString::number(index));
    forEachCell(sheet, m_block, [&](Cell &cell, int, int) {
        cell.style.interiorColorIndex = index;
        // xl::None clears the pattern as well; any other index keeps an existing pattern and sets
        // Solid only where there was none.
        if (index == xl::None)
            cell.style.pattern = xl::None;
        else if (cell.style.pattern == xl::None)
            cell.style.pattern = xl::Solid; // a colour without a pattern would not show
    });
}

void InteriorRef::setPattern(int pattern) const {
    Worksheet &sheet = sheetOf(m_sheet);
    // Only the solid pattern and none are accepted.
    if (!oneOf(pattern, {xl::Solid, xl::None}))
        refuse(QStringLiteral("Interior.Pattern"), QString::number(pattern));
    forEachCell(sheet, m_block, [&](Cell &cell, int, int) { cell.style.pattern = pattern; });
}

void InteriorRef::setPatternColorIndex(int index) const {
    Worksheet &sheet = sheetOf(m_sheet);
    if (!isPaletteIndex(index) && index != xl::Automatic)
        refuse(QStringLiteral("Interior.PatternColorIndex"), QString::number(index));
    forEachCell(sheet, m_block,
                [&](Cell &cell, int, int) { cell.style.patternColorIndex = index; });
}

// ---- Borders ----------------------------------------------------------------------------------

BorderRef::BorderRef(std::shared_ptr<Worksheet> sheet, const Block &block, int index)
    : m_sheet(std::move(sheet)), m_block(block), m_index(index) {}

// Routes change to the side lines that m_index selects. Cell-level indices touch every cell, edge
// indices touch only the cells on that edge of the block, and inside indices touch both sides of
// each shared line. An index matching no case changes no line.
template <typename Change> void BorderRef::apply(Change change) const {
    const Block &b = m_block;
    forEachCell(sheetOf(m_sheet), b, [&](Cell &cell, int r, int c) {
        CellStyle &s = cell.style;
        switch (m_index) {
        case xl::CellLeft:
            change(s.left);
            break;
        case xl::CellTop:
            change(s.top);
            break;
        case xl::CellBottom:
            change(s.bottom);
            break;
        case xl::CellRight:
            change(s.right);
            break;
        case xl::DiagonalDown:
            change(s.diagonalDown);
            break;
        case xl::DiagonalUp:
            change(s.diagonalUp);
            break;
        // Edge cases compare against the block's own bounds, so for columns 2 to 4 only the cells
        // of column 2 get a left line.
        case xl::EdgeLeft:
            if (c == b.c1)
                change(s.left);
            break;
        case xl::EdgeTop:
            if (r == b.r1)
                change(s.top);
            break;
        case xl::EdgeBottom:
            if (r == b.r2)
                change(s.bottom);
            break;
        case xl::EdgeRight:
            if (c == b.c2)
                change(s.right);
            break;
        case xl::InsideVertical:
            // The line between two columns is the right side of one cell and the left of the
            // next; both carry it, so either cell alone still draws it.
            if (c < b.c2)
                change(s.right);
            if (c > b.c1)
                change(s.left);
            break;
        // For rows 2 to 4, row 2 gets a bottom line, row 3 gets a top and a bottom, and row 4 gets
        // a top.
        case xl::InsideHorizontal:
            if (r < b.r2)
                change(s.bottom);
            if (r > b.r1)
                change(s.top);
            break;
        }
    });
}

void BorderRef::setLineStyle(int style) const {
    // Called only for its NoObjectError, so a default-made reference fails on that before the
    // style is checked; apply calls it again.
    sheetOf(m_sheet);
    if (!oneOf(style, {xl::Continuous, xl::Dash, xl::Dot, xl::Double, xl::DashDot, xl::DashDotDot,
                       xl::SlantDashDot, xl::None}))
        refuse(QStringLiteral("Borders(%1).LineStyle").arg(m_index), QString::number(style));
    apply([&](BorderLine &line) { line.lineStyle = style; });
}

void BorderRef::setWeight(int weight) const {
    sheetOf(m_sheet);
    if (!oneOf(weight, {xl::Hairline, xl::Thin, xl::Medium, xl::Thick}))
        refuse(QStringLiteral("Borders(%1).Weight").arg(m_index), QString::number(weight));
    apply([&](BorderLine &line) { line.weight = weight; });
}

// 0 is accepted alongside palette indices and xl::Automatic and is stored as xl::Automatic, so
// both leave the same value in the lines.
void BorderRef::setColorIndex(int index) const {
    sheetOf(m_sheet);
    if (!isPaletteIndex(index) && index != 0 && index != xl::Automatic)
        refuse(QStringLiteral("Borders(%1).ColorIndex").arg(m_index), QString::number(index));
    const int stored = index == 0 ? xl::Automatic : index;
    apply([&](BorderLine &line) { line.colorIndex = stored; });
}

// ---- Range ------------------------------------------------------------------------------------

RangeRef::RangeRef(std::shared_ptr<Worksheet> sheet, const Block &block)
    : m_sheet(std::move(sheet)), m_block(block) {}

// Every member except isEmpty goes through this to raise NoObjectError on a default-made
// reference.
Worksheet &RangeRef::target() const {
    return sheetOf(m_sheet);
}

// Calls target only for its check, so a default-made range raises NoObjectError instead of
// returning an empty block.
Block RangeRef::block() const {
    target();
    return m_block;
}

std::shared_ptr<Worksheet> RangeRef::sheet() const {
    target();
    return m_sheet;
}

RangeRef RangeRef::item(int r, int c) const {
    target();
    // Offsets are summed in long long so a huge r or c cannot overflow int before the bounds
    // check. item(1, 1) is the top-left cell, and for a range starting at row 3, column 2, item(2,
    // 3) is row 4, column 4. The cell may lie outside the range as long as it is on the sheet.
    const long long row = (long long)m_block.r1 + r - 1;
    const long long column = (long long)m_block.c1 + c - 1;
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw AutomationError(QStringLiteral("The cell at row %1, column %2 lies outside the sheet")
                                  .arg(row)
                                  .arg(column));
    return RangeRef(m_sheet, {int(row), int(column), int(row), int(column)});
}

RangeRef RangeRef::entireRow() const {
    target();
    // Keeps the rows and spans columns 1 to kMaxColumns, the shape that insert requires.
    return RangeRef(m_sheet, {m_block.r1, 1, m_block.r2, kMaxColumns});
}

void RangeRef::setValue(const QString &text) const {
    // The text is read once and the same value goes to every cell; the read happens before the
    // no-object check in target.
    const CellValue value = ReadTypedInput(text);
    forEachCell(target(), m_block, [&](Cell &cell, int, int) { cell.value = value; });
}

void RangeRef::setValue(const QList<QStringList> &rows) const {
    Worksheet &sheet = target();
    // Rows must match the block's height and each row its width, so a 2 by 3 range needs two lists
    // of three texts each.
    const int height = m_block.r2 - m_block.r1 + 1;
    const int width = m_block.c2 - m_block.c1 + 1;
    bool fits = rows.size() == height;
    for (const QStringList &row : rows)
        fits = fits && row.size() == width;
    if (!fits)
        throw AutomationError(
            QStringLiteral("The block of values does not have the %1 rows and %2 columns of the "
                           "range")
                .arg(height)
                .arg(width));
    // Checked after the shape, so a mismatched block reports its shape even when it is also too
    // large; a refused block never reaches RequestSeen.
    if (m_block.cellCount() > kMaxCellsPerOperation)
        throw AutomationError(
            QStringLiteral("Cannot change more than %1 cells at once").arg(kMaxCellsPerOperation));
    // Reported once for the whole block, however many cells it writes.
    RequestSeen(Request::BlockWrite);
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const QString &text = rows[i][j];
            const int r = m_block.r1 + i;
            const int c = m_block.c1 + j;
            // The count check keeps cellForWrite from being called for an absent cell, and an
            // existing cell is reset to a default CellValue.
            if (text.isEmpty()) {
                // An empty value makes no cell of its own.
                if (sheet.cells().count({r, c}))
                    sheet.cellForWrite(r, c).value = CellValue();
                continue;
            }
            sheet.cellForWrite(r, c).value = ReadTypedInput(text);
        }
    }
}

void RangeRef::select() const {
    // A range can be selected only after its sheet is active, for example through
    // SheetRef::select, which activates a sheet of the active workbook.
    Worksheet &sheet = target();
    Application &app = Application::instance();
    Workbook *workbook = sheet.workbook();
    // Only the active sheet of the active workbook has a selection to change.
    if (!workbook || workbook != app.activeWorkbook().get() ||
        workbook->activeSheet().get() != &sheet)
        throw AutomationError(
            QStringLiteral("Cannot select cells of \"%1\": it is not the active sheet")
                .arg(sheet.name()));
    // Reported only after the checks pass, so a refused selection is not counted.
    RequestSeen(Request::Select);
    sheet.setSelection(m_block);
}

void RangeRef::merge() const {
    // Delegates to the sheet; any check on the block is the sheet's.
    target().merge(m_block);
}

void RangeRef::insert() const {
    Worksheet &sheet = target();
    // Only blocks spanning every column, as entireRow gives, are accepted; a block of rows 5 to 7
    // inserts three rows at row 5.
    if (m_block.c1 != 1 || m_block.c2 != kMaxColumns)
        throw AutomationError(QStringLiteral("Only entire rows can be inserted"));
    sheet.insertRows(m_block.r1, m_block.r2 - m_block.r1 + 1);
}

FontRef RangeRef::font() const {
    target();
    return FontRef(m_sheet, m_block);
}

InteriorRef RangeRef::interior() const {
    target();
    return InteriorRef(m_sheet, m_block);
}

BorderRef RangeRef::borders(int index) const {
    target();
    // Border indices are limited to 1 to 12; BorderRef::apply decides which lines each index
    // touches.
    if (index < 1 || index > 12)
        throw AutomationError(QStringLiteral("There is no border with index %1").arg(index));
    return BorderRef(m_sheet, m_block, index);
}

void RangeRef::setHorizontalAlignment(int value) const {
    Worksheet &sheet = target();
    // Top and Bottom are refused here and Left and Right on the vertical side, while Center,
    // Justify and Distributed pass both.
    if (!oneOf(value,
               {xl::General, xl::CenterShort, xl::RightShort, xl::Fill, xl::CenterAcrossSelection,
                xl::Left, xl::Center, xl::Right, xl::Justify, xl::Distributed}))
        refuse(QStringLiteral("HorizontalAlignment"), QString::number(value));
    forEachCell(sheet, m_block, [&](Cell &cell, int, int) { cell.style.horizontal = value; });
}

void RangeRef::setVerticalAlignment(int value) const {
    Worksheet &sheet = target();
    if (!oneOf(value, {xl::Top, xl::Center, xl::Bottom, xl::Justify, xl::Distributed}))
        refuse(QStringLiteral("VerticalAlignment"), QString::number(value));
    forEachCell(sheet, m_block, [&](Cell &cell, int, int) { cell.style.vertical = value; });
}

void RangeRef::setWrapText(bool on) const {
    forEachCell(target(), m_block, [&](Cell &cell, int, int) { cell.style.wrap = on; });
}

// ---- Columns ----------------------------------------------------------------------------------

ColumnRef::ColumnRef(std::shared_ptr<Worksheet> sheet, int column)
    : m_sheet(std::move(sheet)), m_column(column) {}

void ColumnRef::setColumnWidth(double width) const {
    Worksheet &sheet = sheetOf(m_sheet);
    // NaN fails both comparisons and is refused; widths from 0 to 255 inclusive are passed to the
    // sheet.
    if (!(width >= 0 && width <= 255))
        refuse(QStringLiteral("ColumnWidth"), QString::number(width));
    sheet.setColumnWidth(m_column, width);
}

// ---- Sheet ------------------------------------------------------------------------------------

SheetRef::SheetRef(std::shared_ptr<Worksheet> sheet) : m_sheet(std::move(sheet)) {}

Worksheet &SheetRef::target() const {
    return sheetOf(m_sheet);
}

// Needs only the sheet's workbook to be the active one; activate then makes the sheet active,
// after which RangeRef::select works on it.
void SheetRef::select() const {
    Worksheet &sheet = target();
    Application &app = Application::instance();
    Workbook *workbook = sheet.workbook();
    if (!workbook || workbook != app.activeWorkbook().get())
        throw AutomationError(
            QStringLiteral("Cannot select \"%1\": its workbook is not the active one")
                .arg(sheet.name()));
    RequestSeen(Request::Select);
    workbook->activate(&sheet);
}

QString SheetRef::name() const {
    return target().name();
}

void SheetRef::setName(const QString &name) const {
    target().setName(name);
}

// Only builds the reference to the whole sheet; cells are touched when a setter runs on it.
RangeRef SheetRef::cells() const {
    target();
    return RangeRef(m_sheet, {1, 1, kMaxRows, kMaxColumns});
}

RangeRef SheetRef::cells(int r, int c) const {
    target();
    checkCell(r, c);
    return RangeRef(m_sheet, {r, c, r, c});
}

RangeRef SheetRef::range(const RangeRef &first, const RangeRef &last) const {
    target();
    // Sheets are compared by pointer identity, and sheet() on a default-made argument raises
    // NoObjectError first.
    if (first.sheet() != m_sheet || last.sheet() != m_sheet)
        throw AutomationError(QStringLiteral("A range must lie on one sheet"));
    return RangeRef(m_sheet, boundingBlock(first.block(), last.block()));
}

ColumnRef SheetRef::columns(int c) const {
    target();
    if (c < 1 || c > kMaxColumns)
        throw AutomationError(QStringLiteral("There is no column %1").arg(c));
    return ColumnRef(m_sheet, c);
}

// ---- Workbooks and application ----------------------------------------------------------------

void WorkbooksRef::add() const {
    if (!m_app)
        throw NoObjectError();
    m_app->addWorkbook();
}

// The object check comes first, so a default-made reference raises NoObjectError rather than the
// template error.
void WorkbooksRef::add(const QString &templatePath) const {
    if (!m_app)
        throw NoObjectError();
    throw AutomationError(
        QStringLiteral("Cannot make a workbook from the template \"%1\": templates are not "
                       "supported")
            .arg(templatePath));
}

Application &ApplicationRef::target() const {
    if (!m_app)
        throw NoObjectError();
    return *m_app;
}

WorkbooksRef ApplicationRef::workbooks() const {
    return WorkbooksRef(&target());
}

namespace {
// Shared by the members that need a workbook, turning its absence into an AutomationError.
std::shared_ptr<Workbook> activeWorkbookOf(Application &app) {
    auto workbook = app.activeWorkbook();
    if (!workbook)
        throw AutomationError(QStringLiteral("There is no open workbook"));
    return workbook;
}
} // namespace

SheetRef ApplicationRef::sheets(int index) const {
    const auto workbook = activeWorkbookOf(target());
    // An index without a sheet gives an empty pointer, which is reported together with the
    // workbook's sheet count.
    auto sheet = workbook->sheet(index);
    if (!sheet)
        throw AutomationError(QStringLiteral("There is no sheet %1: the workbook has %2")
                                  .arg(index)
                                  .arg(workbook->sheetCount()));
    return SheetRef(std::move(sheet));
}

RangeRef ApplicationRef::cells() const {
    // When there is no active sheet, the SheetRef holds nothing and cells raises NoObjectError.
    return SheetRef(activeWorkbookOf(target())->activeSheet()).cells();
}

RangeRef ApplicationRef::range(const RangeRef &first, const RangeRef &last) const {
    target();
    // The sheet is taken from first; SheetRef::range then checks that last lies on it as well.
    const auto sheet = first.sheet();
    return SheetRef(sheet).range(first, last);
}

RangeRef ApplicationRef::selection() const {
    const auto workbook = target().activeWorkbook();
    if (!workbook)
        return RangeRef(); // nothing is selected without a workbook
    const auto sheet = workbook->activeSheet();
    // The range covers the sheet's stored selection block.
    return RangeRef(sheet, sheet->selection());
}

bool ApplicationRef::visible() const {
    return target().visible();
}

void ApplicationRef::setVisible(bool visible) const {
    target().setVisible(visible);
}

void Server::connect() {
    // Starts the process-wide Application before marking the server connected.
    Application::instance().start();
    m_connected = true;
}

void Server::disconnect() {
    // Only the flag is cleared; the application is left as it is.
    m_connected = false;
}

ApplicationRef GetActiveObject(const QString &progId) {
    constexpr quint32 kInvalidClassString = 0x800401F3; // CO_E_CLASSSTRING
    constexpr quint32 kUnavailable = 0x800401E3;        // MK_E_UNAVAILABLE
    // The identifier matches kProgId in any letter case; an unknown identifier and a stopped
    // application raise OleError with different codes.
    if (progId.compare(QLatin1String(kProgId), Qt::CaseInsensitive) != 0)
        throw OleError(kInvalidClassString, QStringLiteral("Invalid class string"));
    Application &app = Application::instance();
    if (!app.running())
        throw OleError(kUnavailable, QStringLiteral("Operation unavailable"));
    return ApplicationRef(&app);
}

} // namespace office
