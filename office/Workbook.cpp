/*
 * Holds the workbook model in memory: its errors, page margins sized to header and footer lines,
 * and worksheets of cells in a map keyed row by row. It also holds merged blocks, widths and row
 * insertion, plus workbooks that own their sheets and the process-wide application. A sheet points
 * back to its workbook, which checks name clashes and clears that pointer when it is destroyed.
 * The application keeps its workbooks and the active one, and is put back to a fresh state through
 * a reset hook registered at static initialisation.
 */
#include "office/Workbook.h"

#include "seams/Seam.h"

#include <algorithm>
#include <iterator>

namespace office {

AutomationError::AutomationError(const QString &message)
    : std::runtime_error(message.toStdString()) {}

NoObjectError::NoObjectError()
    : AutomationError(QStringLiteral("The value refers to no automation object")) {}

OleError::OleError(quint32 resultCode, const QString &message)
    : AutomationError(message), m_resultCode(resultCode) {}

namespace {

// The file format's default top and bottom margins; below a header of several lines the rows
// start lower, a little clear of its last line.
constexpr double kDefaultMargin = 0.75;
// One header line at 9 points with a line spacing of 1.25, in inches: 0.15625.
constexpr double kLineInches = kHeaderFooterPt * 1.25 / 72;
constexpr double kClearance = 0.1;

double MarginFor(const QStringList &lines) {
    if (lines.isEmpty())
        return kDefaultMargin;
    // Two lines give 0.3 + 0.3125 + 0.1 = 0.7125, so the default 0.75 stays. Three lines give
    // 0.86875.
    return std::max(kDefaultMargin,
                    kHeaderFooterEdge + double(lines.size()) * kLineInches + kClearance);
}

} // namespace

double PageSetup::topMargin() const {
    return MarginFor(header);
}

double PageSetup::bottomMargin() const {
    return MarginFor(footer);
}

namespace {

// Reads of untouched cells return this one shared default rather than inserting into the map.
const Cell &emptyCell() {
    static const Cell cell;
    return cell;
}

QString forbiddenSheetNameCharacters() {
    return QStringLiteral(":\\/?*[]");
}

} // namespace

Worksheet::Worksheet(Workbook *parent, const QString &name) : m_workbook(parent), m_name(name) {}

void Worksheet::setName(const QString &name) {
    // A short date format with slashes would otherwise make every report title an invalid
    // name; a dash reads the same to a person.
    QString fixed = name;
    for (QChar &ch : fixed) {
        // "a/b" becomes "a-b". The emptiness and length checks run on the replaced text.
        if (forbiddenSheetNameCharacters().contains(ch))
            ch = QLatin1Char('-');
    }
    if (fixed.isEmpty())
        throw AutomationError(QStringLiteral("A sheet name cannot be empty"));
    if (fixed.size() > kMaxSheetNameLength)
        throw AutomationError(QStringLiteral("The sheet name \"%1\" is longer than %2 characters")
                                  .arg(fixed)
                                  .arg(kMaxSheetNameLength));
    if (fixed.startsWith(QLatin1Char('\'')) || fixed.endsWith(QLatin1Char('\'')))
        throw AutomationError(
            QStringLiteral("The sheet name \"%1\" cannot begin or end with an apostrophe")
                .arg(fixed));
    for (const QChar ch : fixed) {
        if (ch.unicode() < 0x20 || ch.isSurrogate())
            throw AutomationError(
                QStringLiteral("The sheet name \"%1\" holds a character that names cannot hold")
                    .arg(fixed));
    }
    // The sheet itself is excluded, so renaming it to its own name in another letter case passes.
    // A detached sheet skips the check.
    if (m_workbook && m_workbook->nameTaken(fixed, this))
        throw AutomationError(
            QStringLiteral("Another sheet of the workbook is named \"%1\" already").arg(fixed));
    m_name = fixed;
}

const Cell &Worksheet::cell(int r, int c) const {
    const auto it = m_cells.find({r, c});
    return it == m_cells.end() ? emptyCell() : it->second;
}

Cell &Worksheet::cellForWrite(int r, int c) {
    return m_cells[{r, c}];
}

std::optional<Block> Worksheet::mergeAt(int r, int c) const {
    for (const Block &b : m_merges) {
        if (b.contains(r, c))
            return b;
    }
    return std::nullopt;
}

void Worksheet::merge(const Block &block) {
    // A block that overlaps merged cells takes them in whole, as a selection would; merged
    // blocks never overlap, which the file format does not allow.
    Block area = block;
    // Repeats until no merge widens the area, since a widened area can reach merges it missed.
    // Take the area rows 1..1, columns 1..2, with merges at rows 1..3, column 2 and rows 3..4,
    // column 1. The first merge widens it to rows 1..3, and that reaches the second, giving rows
    // 1..4, columns 1..2.
    for (bool grown = true; grown;) {
        grown = false;
        for (const Block &b : m_merges) {
            if (!b.intersects(area))
                continue;
            const Block wider{std::min(area.r1, b.r1), std::min(area.c1, b.c1),
                              std::max(area.r2, b.r2), std::max(area.c2, b.c2)};
            if (!(wider == area)) {
                area = wider;
                grown = true;
            }
        }
    }
    if (area.cellCount() > kMaxCellsPerOperation)
        throw AutomationError(
            QStringLiteral("Cannot merge more than %1 cells at once").arg(kMaxCellsPerOperation));
    // Every merge the area overlaps now lies inside it and is replaced by it. A single-cell area
    // only drops those merges and adds none.
    std::erase_if(m_merges, [&](const Block &b) { return b.intersects(area); });
    if (area.cellCount() == 1)
        return;

    // The merged cell shows one value: the top-left-most one of the block.
    CellValue kept;
    // Walks the map from the block's top-left corner to its last row. Cells in those rows outside
    // the columns are skipped. The first value found is the first in row order, and every value
    // found is cleared before the kept one goes back to the corner.
    for (auto it = m_cells.lower_bound({area.r1, area.c1});
         it != m_cells.end() && it->first.first <= area.r2; ++it) {
        const auto [r, c] = it->first;
        if (!area.contains(r, c) || it->second.value.isEmpty())
            continue;
        if (kept.isEmpty())
            kept = it->second.value;
        it->second.value = CellValue();
    }
    if (!kept.isEmpty())
        cellForWrite(area.r1, area.c1).value = kept;
    m_merges.push_back(area);
}

std::optional<double> Worksheet::columnWidth(int c) const {
    const auto it = m_widths.find(c);
    if (it == m_widths.end())
        return std::nullopt;
    return it->second;
}

void Worksheet::setColumnWidth(int c, double width) {
    m_widths[c] = width;
}

void Worksheet::setRowHeight(int r, double points) {
    m_heights[r] = points;
}

void Worksheet::insertRows(int r, int count) {
    if (count <= 0)
        return;
    // Rows pushed past the sheet's end would lose what they hold.
    if (!m_cells.empty() && m_cells.rbegin()->first.first + count > kMaxRows &&
        m_cells.rbegin()->first.first >= r)
        throw AutomationError(QStringLiteral("Cannot insert rows: cells would be pushed off the "
                                             "end of the sheet"));
    // Keys change, so the map is rebuilt. Column widths are keyed by column and stay as they are.
    std::map<CellKey, Cell> moved;
    for (auto &[key, cell] : m_cells) {
        const int row = key.first >= r ? key.first + count : key.first;
        moved.emplace(CellKey{row, key.second}, std::move(cell));
    }
    m_cells = std::move(moved);
    std::map<int, double> heights;
    for (const auto &[row, height] : m_heights)
        heights.emplace(row >= r ? row + count : row, height);
    m_heights = std::move(heights);
    for (Block &b : m_merges) {
        if (b.r1 >= r) {
            b.r1 += count;
            b.r2 += count;
        } else if (b.r2 >= r) {
            b.r2 += count; // a row inserted inside a merged block widens it
        }
    }
}

Workbook::Workbook(int sheetCount) {
    // Default names are numbered from 1, one per sheet.
    for (int i = 1; i <= sheetCount; ++i)
        m_sheets.push_back(std::make_shared<Worksheet>(this, QStringLiteral("Лист%1").arg(i)));
}

Workbook::~Workbook() {
    // A reference may keep a sheet alive after its workbook is gone.
    for (const auto &sheet : m_sheets)
        sheet->detach();
}

QString UniqueSheetName(const QString &name, const std::function<bool(const QString &)> &taken) {
    QString unique = name;
    // The suffix is always added to the original name, and the name is shortened to fit 31
    // characters. A taken name keeps at most 27 characters before " (2)", and the next tries are "
    // (3)" and so on.
    for (int n = 2; taken(unique); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        unique = name.left(kMaxSheetNameLength - suffix.size()) + suffix;
    }
    return unique;
}

void Workbook::appendSheetCopy(const Worksheet &sheet) {
    auto copy = std::make_shared<Worksheet>(sheet);
    // The copy still points at the source's workbook until this line. No sheet is excepted from
    // the name check, since the copy is not yet among m_sheets.
    copy->m_workbook = this;
    copy->m_name =
        UniqueSheetName(sheet.name(), [this](const QString &n) { return nameTaken(n, nullptr); });
    m_sheets.push_back(std::move(copy));
}

bool Workbook::hasStreamedRows() const {
    return std::any_of(m_sheets.begin(), m_sheets.end(),
                       [](const auto &s) { return s->streamedRows() != nullptr; });
}

std::shared_ptr<Worksheet> Workbook::sheet(int index) const {
    if (index < 1 || index > sheetCount())
        return nullptr;
    // Indexes count from 1, so index 1 is m_sheets[0].
    return m_sheets[size_t(index - 1)];
}

void Workbook::activate(const Worksheet *sheet) {
    // A sheet of another workbook matches nothing and leaves the active index unchanged.
    for (int i = 0; i < sheetCount(); ++i) {
        if (m_sheets[size_t(i)].get() == sheet)
            m_active = i + 1;
    }
}

bool Workbook::nameTaken(const QString &name, const Worksheet *except) const {
    return std::any_of(m_sheets.begin(), m_sheets.end(), [&](const auto &s) {
        return s.get() != except && s->name().compare(name, Qt::CaseInsensitive) == 0;
    });
}

Application &Application::instance() {
    // Built on first use and kept for the whole process.
    static Application app;
    return app;
}

std::shared_ptr<Workbook> Application::addWorkbook() {
    auto workbook = std::make_shared<Workbook>();
    m_workbooks.push_back(workbook);
    // A new workbook always becomes the active one.
    m_active = workbook;
    return workbook;
}

void Application::close(const Workbook *workbook) {
    std::erase_if(m_workbooks, [workbook](const auto &w) { return w.get() == workbook; });
    if (m_active.get() == workbook)
        m_active = m_workbooks.empty() ? nullptr : m_workbooks.back();
}

std::vector<std::shared_ptr<Workbook>> Application::dueToShow() const {
    // Returns a copy of the list while visible, and an empty list otherwise.
    return m_visible ? m_workbooks : std::vector<std::shared_ptr<Workbook>>();
}

void Application::reset() {
    m_workbooks.clear();
    m_active.reset();
    m_running = false;
    m_visible = false;
}

// A friend struct that reaches the private reset, so the reset hook can call it.
struct ApplicationReset {
    static void run() { Application::instance().reset(); }
};

namespace {
// Constructed at static initialisation, which registers the reset with the seams.
seams::OnReset resetApplication(ApplicationReset::run);
}

} // namespace office
