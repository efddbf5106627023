#include "office/XlsxWriter.h"

#include "office/Palette.h"
#include "office/Workbook.h"

#include "office/FileBeside.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <locale.h>
#include <sys/resource.h>
#include <unistd.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace office {

namespace {

// Document and archive times are fixed, so one workbook always gives one file.
constexpr time_t kFixedCreated = 946684800; // 2000-01-01 00:00:00 UTC

struct WorkbookCloser {
    void operator()(lxw_workbook *wb) const {
        if (wb)
            lxw_workbook_free(wb);
    }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookCloser>;

lxw_color_t lxwColour(quint32 rgb) {
    // The library reads 0 as "no colour"; black has a value of its own.
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : lxw_color_t(rgb);
}

uint8_t borderStyle(const BorderLine &line) {
    const bool heavy = line.weight == xl::Medium || line.weight == xl::Thick;
    switch (line.lineStyle) {
    case xl::Continuous:
        switch (line.weight) {
        case xl::Hairline:
            return LXW_BORDER_HAIR;
        case xl::Medium:
            return LXW_BORDER_MEDIUM;
        case xl::Thick:
            return LXW_BORDER_THICK;
        default:
            return LXW_BORDER_THIN;
        }
    case xl::Dash:
        return heavy ? LXW_BORDER_MEDIUM_DASHED : LXW_BORDER_DASHED;
    case xl::Dot:
        return line.weight == xl::Hairline ? LXW_BORDER_HAIR : LXW_BORDER_DOTTED;
    case xl::Double:
        return LXW_BORDER_DOUBLE;
    case xl::DashDot:
        return heavy ? LXW_BORDER_MEDIUM_DASH_DOT : LXW_BORDER_DASH_DOT;
    case xl::DashDotDot:
        return heavy ? LXW_BORDER_MEDIUM_DASH_DOT_DOT : LXW_BORDER_DASH_DOT_DOT;
    case xl::SlantDashDot:
        return LXW_BORDER_SLANT_DASH_DOT;
    default:
        return LXW_BORDER_NONE;
    }
}

uint8_t horizontalAlign(int value) {
    switch (value) {
    case xl::Left:
        return LXW_ALIGN_LEFT;
    case xl::Center:
    case xl::CenterShort:
        return LXW_ALIGN_CENTER;
    case xl::Right:
    case xl::RightShort:
        return LXW_ALIGN_RIGHT;
    case xl::Fill:
        return LXW_ALIGN_FILL;
    case xl::Justify:
        return LXW_ALIGN_JUSTIFY;
    case xl::CenterAcrossSelection:
        return LXW_ALIGN_CENTER_ACROSS;
    case xl::Distributed:
        return LXW_ALIGN_DISTRIBUTED;
    default:
        return LXW_ALIGN_NONE; // general
    }
}

uint8_t verticalAlign(int value) {
    switch (value) {
    case xl::Top:
        return LXW_ALIGN_VERTICAL_TOP;
    case xl::Center:
        return LXW_ALIGN_VERTICAL_CENTER;
    case xl::Justify:
        return LXW_ALIGN_VERTICAL_JUSTIFY;
    case xl::Distributed:
        return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    default:
        return LXW_ALIGN_NONE; // bottom, the file format's default
    }
}

uint8_t numberFormatIndex(NumberFormat format) {
    switch (format) {
    case NumberFormat::Time:
        return 20; // h:mm
    case NumberFormat::TimeSeconds:
        return 21; // h:mm:ss
    case NumberFormat::ElapsedHours:
        return 46; // [h]:mm:ss
    case NumberFormat::ShortDate:
        return 14; // the reader's own short date
    case NumberFormat::General:
    case NumberFormat::Percent:
    case NumberFormat::PercentBelow:
    case NumberFormat::WholePercent:
        break;
    }
    return 0;
}

// The formats that have no built-in index, by their code.
const char *numberFormatCode(NumberFormat format) {
    switch (format) {
    case NumberFormat::Percent:
        return "0.0%";
    case NumberFormat::PercentBelow:
        return "\"\u25BC \"0.0%"; // a downward triangle before the share
    case NumberFormat::WholePercent:
        return "0%";
    default:
        return nullptr;
    }
}

// One lxw_format per distinct look, made on first use.
class Formats {
public:
    explicit Formats(lxw_workbook *wb) : m_wb(wb) {}

    lxw_format *get(const CellStyle &style, NumberFormat number) {
        QByteArray key;
        {
            QDataStream out(&key, QIODevice::WriteOnly);
            out << style.fontSize << style.fontName << style.bold << style.italic << style.underline
                << style.fontColorIndex << style.horizontal << style.vertical << style.wrap
                << style.interiorColorIndex << style.pattern << style.patternColorIndex
                << int(number);
            for (const BorderLine *line : {&style.left, &style.top, &style.bottom, &style.right,
                                           &style.diagonalDown, &style.diagonalUp})
                out << line->lineStyle << line->weight << line->colorIndex;
        }
        auto it = m_formats.find(key);
        if (it == m_formats.end())
            it = m_formats.emplace(key, make(style, number)).first;
        return it->second;
    }

private:
    lxw_format *make(const CellStyle &s, NumberFormat number) {
        lxw_format *f = workbook_add_format(m_wb);
        if (s.fontSize > 0)
            format_set_font_size(f, s.fontSize);
        if (!s.fontName.isEmpty())
            format_set_font_name(f, s.fontName.toUtf8().constData());
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        if (s.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (const auto rgb = PaletteRgb(s.fontColorIndex))
            format_set_font_color(f, lxwColour(*rgb));
        if (const uint8_t h = horizontalAlign(s.horizontal); h != LXW_ALIGN_NONE)
            format_set_align(f, h);
        if (const uint8_t v = verticalAlign(s.vertical); v != LXW_ALIGN_NONE)
            format_set_align(f, v);
        if (s.wrap)
            format_set_text_wrap(f);
        if (s.pattern == xl::Solid) {
            // An automatic interior colour is the sheet's own white.
            const quint32 rgb = PaletteRgb(s.interiorColorIndex).value_or(0xFFFFFF);
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, lxwColour(rgb));
        }
        side(f, s.left, format_set_left, format_set_left_color);
        side(f, s.top, format_set_top, format_set_top_color);
        side(f, s.bottom, format_set_bottom, format_set_bottom_color);
        side(f, s.right, format_set_right, format_set_right_color);
        const uint8_t down = borderStyle(s.diagonalDown);
        const uint8_t up = borderStyle(s.diagonalUp);
        if (down != LXW_BORDER_NONE || up != LXW_BORDER_NONE) {
            // The file format has one diagonal line style per cell for both directions.
            const BorderLine &line = down != LXW_BORDER_NONE ? s.diagonalDown : s.diagonalUp;
            format_set_diag_type(f, down != LXW_BORDER_NONE && up != LXW_BORDER_NONE
                                        ? LXW_DIAGONAL_BORDER_UP_DOWN
                                        : (down != LXW_BORDER_NONE ? LXW_DIAGONAL_BORDER_DOWN
                                                                   : LXW_DIAGONAL_BORDER_UP));
            format_set_diag_border(f, borderStyle(line));
            if (const auto rgb = PaletteRgb(line.colorIndex))
                format_set_diag_color(f, lxwColour(*rgb));
        }
        if (const uint8_t index = numberFormatIndex(number))
            format_set_num_format_index(f, index);
        else if (const char *code = numberFormatCode(number))
            format_set_num_format(f, code);
        return f;
    }

    static void side(lxw_format *f, const BorderLine &line, void (*setStyle)(lxw_format *, uint8_t),
                     void (*setColour)(lxw_format *, lxw_color_t)) {
        const uint8_t style = borderStyle(line);
        if (style == LXW_BORDER_NONE)
            return;
        setStyle(f, style);
        if (const auto rgb = PaletteRgb(line.colorIndex))
            setColour(f, lxwColour(*rgb)); // none: the automatic colour
    }

    lxw_workbook *m_wb;
    std::map<QByteArray, lxw_format *> m_formats;
};

QString cannotWrite(const QString &path) {
    return QStringLiteral("Cannot write the workbook to \"%1\"")
        .arg(QDir::toNativeSeparators(path));
}

QString fileError(const QString &path, const QString &reason) {
    return cannotWrite(path) + QStringLiteral(": ") + reason;
}

// A failure of the library becomes the error of the file it was writing.
void check(lxw_error error, const QString &path) {
    if (error)
        throw FileError(fileError(path, QString::fromUtf8(lxw_strerror(error))));
}

// Writes one cell's value with its format; an empty value leaves a styled blank.
lxw_error writeValue(lxw_worksheet *ws, lxw_row_t row, lxw_col_t col, const CellValue &value,
                     lxw_format *format) {
    switch (value.kind) {
    case CellValue::Kind::Number:
        return worksheet_write_number(ws, row, col, value.number, format);
    case CellValue::Kind::Text:
        if (!value.text.isEmpty())
            return worksheet_write_string(ws, row, col, value.text.toUtf8().constData(), format);
        break;
    case CellValue::Kind::Empty:
        break;
    }
    return worksheet_write_blank(ws, row, col, format);
}

// The default font and column of a new workbook (Calibri 11, 8.43 characters wide).
constexpr double kDefaultFontSize = 11;
constexpr double kDefaultColumnWidth = 8.43;
constexpr double kDefaultRowHeight = 15;

// Lines a wrapped text takes in a block so many characters of the default font wide, breaking
// at blanks as the spreadsheet does. An estimate: the file holds no glyph metrics.
int wrappedLines(const QString &text, const CellStyle &style, double width) {
    const double size = style.fontSize > 0 ? style.fontSize : kDefaultFontSize;
    const double charWidth = size / kDefaultFontSize * (style.bold ? 1.1 : 1.0);
    const double room = std::max(1.0, width - 1.0); // cell padding
    int lines = 0;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        double used = 0;
        ++lines;
        for (const QString &word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const double w = word.size() * charWidth;
            if (used > 0 && used + charWidth + w > room) {
                ++lines;
                used = 0;
            }
            if (used > 0)
                used += charWidth;
            used += w;
            // A word longer than the cell breaks inside itself.
            while (used > room) {
                ++lines;
                used -= room;
            }
        }
    }
    return lines;
}

// The rows' heights: those the sheet sets, and rows grown to show their wrapped texts whole, as
// the spreadsheet application grows a row when wrapped text is entered into it; a merged
// block's lines are spread over its rows, the missing height going to its last row. Other rows
// keep the default height.
std::map<int, double> rowHeights(const Worksheet &sheet) {
    const auto columnWidth = [&sheet](int c) {
        return sheet.columnWidth(c).value_or(kDefaultColumnWidth);
    };
    std::map<int, double> heights = sheet.rowHeights();
    const auto heightOf = [&heights](int r) {
        const auto it = heights.find(r);
        return it == heights.end() ? kDefaultRowHeight : it->second;
    };
    std::vector<std::pair<Block, double>> tall; // merged blocks over several rows
    for (const auto &[key, cell] : sheet.cells()) {
        const auto [r, c] = key;
        if (!cell.style.wrap || cell.value.kind != CellValue::Kind::Text ||
            cell.value.text.isEmpty())
            continue;
        const Block block = sheet.mergeAt(r, c).value_or(Block{r, c, r, c});
        if (block.r1 != r || block.c1 != c)
            continue;
        double width = 0;
        for (int col = block.c1; col <= block.c2; ++col)
            width += columnWidth(col);
        const double size = cell.style.fontSize > 0 ? cell.style.fontSize : kDefaultFontSize;
        const double needed = wrappedLines(cell.value.text, cell.style, width) * size *
                              kDefaultRowHeight / kDefaultFontSize;
        if (block.r1 == block.r2) {
            if (needed > heightOf(r))
                heights[r] = needed;
        } else {
            tall.push_back({block, needed});
        }
    }
    for (const auto &[block, needed] : tall) {
        double total = 0;
        for (int r = block.r1; r <= block.r2; ++r)
            total += heightOf(r);
        if (needed > total)
            heights[block.r2] = heightOf(block.r2) + (needed - total);
    }
    return heights;
}

uint8_t chartDash(ChartSeries::Dash dash) {
    switch (dash) {
    case ChartSeries::Dash::Dash:
        return LXW_CHART_LINE_DASH_DASH;
    case ChartSeries::Dash::RoundDot:
        return LXW_CHART_LINE_DASH_ROUND_DOT;
    case ChartSeries::Dash::LongDash:
        return LXW_CHART_LINE_DASH_LONG_DASH;
    case ChartSeries::Dash::DashDot:
        return LXW_CHART_LINE_DASH_DASH_DOT;
    case ChartSeries::Dash::Solid:
        break;
    }
    return LXW_CHART_LINE_DASH_SOLID;
}

uint8_t chartMarker(ChartSeries::Marker marker) {
    switch (marker) {
    case ChartSeries::Marker::Circle:
        return LXW_CHART_MARKER_CIRCLE;
    case ChartSeries::Marker::Square:
        return LXW_CHART_MARKER_SQUARE;
    case ChartSeries::Marker::Triangle:
        return LXW_CHART_MARKER_TRIANGLE;
    case ChartSeries::Marker::Diamond:
        return LXW_CHART_MARKER_DIAMOND;
    case ChartSeries::Marker::None:
        break;
    }
    return LXW_CHART_MARKER_NONE;
}

// The library's default chart size, which its scales multiply.
constexpr double kChartWidthPx = 480;
constexpr double kChartHeightPx = 288;

// The chart draws from the cells of the sheet written under name, which may differ from the
// name the sheet was given.
void writeChart(lxw_workbook *wb, lxw_worksheet *ws, const QString &name, const Chart &c,
                const QString &path) {
    lxw_chart *chart = workbook_add_chart(wb, LXW_CHART_LINE);
    if (!chart)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED, path);
    const QByteArray sheetName = name.toUtf8();
    for (const ChartSeries &s : c.series) {
        lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
        if (!series)
            check(LXW_ERROR_MEMORY_MALLOC_FAILED, path);
        chart_series_set_categories(series, sheetName.constData(), lxw_row_t(s.categories.r1 - 1),
                                    lxw_col_t(s.categories.c1 - 1), lxw_row_t(s.categories.r2 - 1),
                                    lxw_col_t(s.categories.c2 - 1));
        chart_series_set_values(series, sheetName.constData(), lxw_row_t(s.values.r1 - 1),
                                lxw_col_t(s.values.c1 - 1), lxw_row_t(s.values.r2 - 1),
                                lxw_col_t(s.values.c2 - 1));
        chart_series_set_name(series, s.name.toUtf8().constData());
        const lxw_color_t colour = lxwColour(PaletteRgb(s.colorIndex).value_or(0));
        lxw_chart_line line{};
        line.color = colour;
        line.width = float(s.width);
        line.dash_type = chartDash(s.dash);
        chart_series_set_line(series, &line);
        chart_series_set_marker_type(series, chartMarker(s.marker));
        if (s.marker != ChartSeries::Marker::None) {
            chart_series_set_marker_size(series, 6);
            lxw_chart_fill fill{};
            fill.color = colour;
            chart_series_set_marker_fill(series, &fill);
            lxw_chart_line outline{};
            outline.color = colour;
            chart_series_set_marker_line(series, &outline);
        }
    }
    if (!c.title.isEmpty())
        chart_title_set_name(chart, c.title.toUtf8().constData());
    if (!c.categoryTitle.isEmpty())
        chart_axis_set_name(chart->x_axis, c.categoryTitle.toUtf8().constData());
    if (!c.valueTitle.isEmpty())
        chart_axis_set_name(chart->y_axis, c.valueTitle.toUtf8().constData());
    if (c.valueMin)
        chart_axis_set_min(chart->y_axis, *c.valueMin);
    if (c.valueMax)
        chart_axis_set_max(chart->y_axis, *c.valueMax);
    if (const char *code = numberFormatCode(c.valueFormat))
        chart_axis_set_num_format(chart->y_axis, code);
    const QByteArray categoryFormat = c.categoryFormatCode.toUtf8();
    if (!categoryFormat.isEmpty())
        chart_axis_set_num_format(chart->x_axis, categoryFormat.constData());
    chart_legend_set_position(chart, LXW_CHART_LEGEND_BOTTOM);
    // A date without songs has no share: its line breaks there instead of dropping to zero.
    chart_show_blanks_as(chart, LXW_CHART_BLANKS_AS_GAP);

    lxw_chart_options options{};
    options.x_scale = c.widthPx / kChartWidthPx;
    options.y_scale = c.heightPx / kChartHeightPx;
    check(worksheet_insert_chart_opt(ws, lxw_row_t(c.row - 1), lxw_col_t(c.column - 1), chart,
                                     &options),
          path);
}

// One cell as the file holds it: the value (none for a merged block's other cells) and format.
struct CellWrite {
    const CellValue *value;
    lxw_format *format;
};

// The rows a sheet is given only now, each written as it comes: a column's format is looked up
// once per number format, not once per cell, for they run to millions of cells. The last
// rowsAfterFilter rows are held back until the others are written and beforeHeld has been told
// the last of those (counted from 1, 0 for none): holding a row, the library takes a filter only
// down to the row still open.
void writeStreamedRows(lxw_worksheet *ws, Formats &formats, const StreamedRows &streamed,
                       const QString &path, const std::function<void(int lastRow)> &beforeHeld) {
    std::vector<std::map<NumberFormat, lxw_format *>> columnFormats(streamed.styles.size());
    static const CellStyle plain;
    lxw_format *const none = formats.get(plain, NumberFormat::General);
    lxw_row_t row = lxw_row_t(streamed.firstRow - 1);
    const auto write = [&](const StreamedRows::Row &values) {
        for (size_t c = 0; c < values.size(); ++c) {
            const CellValue &value = values[c];
            if (c >= columnFormats.size())
                columnFormats.resize(c + 1);
            lxw_format *&format = columnFormats[c][value.format];
            if (!format)
                format = formats.get(c < streamed.styles.size() ? streamed.styles[c] : plain,
                                     value.format);
            if (value.isEmpty() && format == none)
                continue;
            check(writeValue(ws, row, lxw_col_t(c), value, format), path);
        }
        ++row;
    };
    const size_t holding = size_t(std::max(0, streamed.rowsAfterFilter));
    std::deque<StreamedRows::Row> held;
    streamed.produce([&](const StreamedRows::Row &values) {
        if (holding == 0)
            return write(values);
        held.push_back(values);
        if (held.size() > holding) {
            write(held.front());
            held.pop_front();
        }
    });
    beforeHeld(row >= lxw_row_t(streamed.firstRow) ? int(row) : 0);
    for (const StreamedRows::Row &values : held)
        write(values);
}

// A new sheet of the workbook under the name given, the active one if so asked.
lxw_worksheet *addWorksheet(lxw_workbook *wb, const QString &name, bool active,
                            const QString &path) {
    const QByteArray utf8Name = name.toUtf8();
    if (workbook_validate_sheet_name(wb, utf8Name.constData()) != LXW_NO_ERROR)
        throw FileError(
            fileError(path, QStringLiteral("the sheet name \"%1\" is not accepted").arg(name)));
    errno = 0;
    lxw_worksheet *ws = workbook_add_worksheet(wb, utf8Name.constData());
    if (!ws) {
        // Holding a row, each sheet keeps a scratch file open until the file is complete.
        const int systemError = errno;
        throw FileError(
            fileError(path, QStringLiteral("no scratch file for the sheet \"%1\": %2")
                                .arg(name, systemError ? SystemErrorText(systemError)
                                                       : QString::fromUtf8(lxw_strerror(
                                                             LXW_ERROR_CREATING_TMPFILE)))));
    }
    if (active)
        worksheet_activate(ws);
    return ws;
}

// What the sheet's rows hold, as the library is to be given them: every cell with its value
// and format, and the merged blocks.
struct SheetWrites {
    lxw_format *plain = nullptr; // the format of a cell nobody styled
    std::map<Worksheet::CellKey, CellWrite> cells;
    std::vector<const Block *> merges;
};

SheetWrites cellWrites(const Worksheet &sheet, Formats &formats) {
    // The formats come into being in the order they always did: the plain one, each merged
    // block's, then the cells' in reading order. The file's style list stays as it was.
    SheetWrites writes;
    writes.plain = formats.get(CellStyle(), NumberFormat::General);
    for (const Block &m : sheet.merges()) {
        const Cell &anchor = sheet.cell(m.r1, m.c1);
        formats.get(anchor.style, anchor.value.format);
    }
    // Cells of a merged block keep their own formats (their borders draw the block's outline);
    // its one value sits in the block's first cell, and the cells nobody styled get the plain
    // format.
    static const CellValue none;
    for (const auto &[key, cell] : sheet.cells()) {
        const auto [r, c] = key;
        const auto merged = sheet.mergeAt(r, c);
        const bool anchor = merged && merged->r1 == r && merged->c1 == c;
        const CellValue &value = merged && !anchor ? none : cell.value;
        lxw_format *format = formats.get(cell.style, value.format);
        if (value.isEmpty() && !merged && format == writes.plain)
            continue;
        writes.cells.emplace(key, CellWrite{&value, format});
    }
    for (const Block &m : sheet.merges()) {
        writes.merges.push_back(&m);
        for (int r = m.r1; r <= m.r2; ++r) {
            for (int c = m.c1; c <= m.c2; ++c)
                writes.cells.emplace(Worksheet::CellKey{r, c}, CellWrite{&none, writes.plain});
        }
    }
    return writes;
}

// Writes the rows in order, as the library takes them when it holds one row at a time
// (rowAtATime): once a later row is written, an earlier one is out of reach.
void writeRows(lxw_worksheet *ws, Formats &formats, const Worksheet &sheet,
               const SheetWrites &writes, bool rowAtATime, const QString &path) {
    const auto mergeBlock = [&](const Block &b) {
        const Cell &anchor = sheet.cell(b.r1, b.c1);
        check(worksheet_merge_range(ws, lxw_row_t(b.r1 - 1), lxw_col_t(b.c1 - 1),
                                    lxw_row_t(b.r2 - 1), lxw_col_t(b.c2 - 1), "",
                                    formats.get(anchor.style, anchor.value.format)),
              path);
    };
    // The library pads a merged block with blank cells in its first cell's format; the cells
    // written after it put their own formats back. Holding the whole sheet, it takes the merges
    // first. Holding a row, a merge is recorded once its last row is the one being written, so
    // that the padding cannot close that row early: it lands in rows already written (which the
    // library then refuses) or in this one, whose own cells are written over it just after.
    std::multimap<int, const Block *> mergesEnding; // by last row
    for (const Block *m : writes.merges) {
        if (rowAtATime)
            mergesEnding.emplace(m->r2, m);
        else
            mergeBlock(*m);
    }
    const std::map<int, double> heights = rowHeights(sheet);
    std::set<int> rows;
    for (const auto &[key, write] : writes.cells)
        rows.insert(key.first);
    for (const auto &[row, height] : heights)
        rows.insert(row);
    const auto write = [&](int r, int c, const CellWrite &w) {
        check(writeValue(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), *w.value, w.format), path);
    };
    for (const int r : rows) {
        if (const auto height = heights.find(r); height != heights.end())
            check(worksheet_set_row(ws, lxw_row_t(r - 1), height->second, nullptr), path);
        const auto first = writes.cells.lower_bound({r, 0});
        const auto end = writes.cells.lower_bound({r + 1, 0});
        const auto [mergeFirst, mergeEnd] = mergesEnding.equal_range(r);
        if (mergeFirst != mergeEnd && first != end) {
            write(r, first->first.second, first->second); // this row is now the open one
            for (auto m = mergeFirst; m != mergeEnd; ++m)
                mergeBlock(*m->second);
        }
        for (auto it = first; it != end; ++it)
            write(r, it->first.second, it->second);
    }
}

// Page breaks before the rows (or columns) given, counted from 1 in any order, as the library
// takes them: the row above each break (the column left of it), counted from 0, in a list that
// ends with 0. A break before the first is none; no break at all is an empty list.
template <typename Index> std::vector<Index> LibraryBreaks(const std::vector<int> &before) {
    std::set<Index> above;
    for (const int index : before) {
        if (index > 1)
            above.insert(Index(index - 1));
    }
    if (above.empty())
        return {};
    std::vector<Index> breaks(above.begin(), above.end());
    breaks.push_back(0);
    return breaks;
}

// A header's or footer's lines as the file format spells them: at the left, in the type's size,
// an ampersand doubled; cut short with an ellipsis where the format has no room.
QByteArray HeaderFooterCode(const QStringList &lines) {
    constexpr qsizetype kMostCharacters = 255; // LXW_HEADER_FOOTER_MAX, code points
    const QString head = QStringLiteral("&L&%1").arg(kHeaderFooterPt);
    QString text = lines.join(QLatin1Char('\n')).replace(QLatin1Char('&'), QStringLiteral("&&"));
    // Counted in UTF-16 units, which are never fewer than the code points the format counts.
    if (head.size() + text.size() > kMostCharacters) {
        text.truncate(kMostCharacters - head.size() - 1);
        // Half of a doubled ampersand would start a code.
        if (text.endsWith(QLatin1Char('&')) && !text.endsWith(QStringLiteral("&&")))
            text.chop(1);
        if (!text.isEmpty() && text.back().isHighSurrogate())
            text.chop(1);
        text += QChar(0x2026);
    }
    return (head + text).toUtf8();
}

// The header, the footer, their margins and the print area.
void writePageFrame(lxw_worksheet *ws, const PageSetup &page, const QString &path) {
    if (!page.header.isEmpty())
        check(worksheet_set_header(ws, HeaderFooterCode(page.header).constData()), path);
    if (!page.footer.isEmpty())
        check(worksheet_set_footer(ws, HeaderFooterCode(page.footer).constData()), path);
    if (!page.header.isEmpty() || !page.footer.isEmpty())
        worksheet_set_margins(ws, -1, -1, page.topMargin(), page.bottomMargin());
    if (const std::optional<Block> &area = page.printArea)
        check(worksheet_print_area(ws, lxw_row_t(area->r1 - 1), lxw_col_t(area->c1 - 1),
                                   lxw_row_t(area->r2 - 1), lxw_col_t(area->c2 - 1)),
              path);
}

// How the sheet prints: paper, scale, the header repeated on every page, the page breaks.
void writePageSetup(lxw_worksheet *ws, const PageSetup &page, const QString &path) {
    writePageFrame(ws, page, path);
    if (page.paperSize > 0)
        worksheet_set_paper(ws, uint8_t(page.paperSize));
    if (page.fitToPages)
        worksheet_fit_to_pages(ws, uint16_t(page.pagesWide), uint16_t(page.pagesTall));
    if (page.landscape)
        worksheet_set_landscape(ws);
    if (page.scale > 0)
        worksheet_set_print_scale(ws, uint16_t(page.scale));
    if (page.titleRows)
        check(worksheet_repeat_rows(ws, lxw_row_t(page.titleRows->first - 1),
                                    lxw_row_t(page.titleRows->last - 1)),
              path);
    if (std::vector<lxw_row_t> breaks = LibraryBreaks<lxw_row_t>(page.breaksBefore);
        !breaks.empty())
        check(worksheet_set_h_pagebreaks(ws, breaks.data()), path);
    if (page.titleColumns)
        check(worksheet_repeat_columns(ws, lxw_col_t(page.titleColumns->first - 1),
                                       lxw_col_t(page.titleColumns->last - 1)),
              path);
    if (std::vector<lxw_col_t> breaks = LibraryBreaks<lxw_col_t>(page.columnBreaksBefore);
        !breaks.empty())
        check(worksheet_set_v_pagebreaks(ws, breaks.data()), path);
    if (page.acrossThenDown)
        worksheet_print_across(ws);
}

// The sheet's filter; above rows streamed it reaches down to lastStreamed, the last of them it
// takes in.
void writeFilter(lxw_worksheet *ws, const Worksheet &sheet, int lastStreamed, const QString &path) {
    if (std::optional<Block> filter = sheet.autoFilter()) {
        filter->r2 = std::max(filter->r2, lastStreamed);
        check(worksheet_autofilter(ws, lxw_row_t(filter->r1 - 1), lxw_col_t(filter->c1 - 1),
                                   lxw_row_t(filter->r2 - 1), lxw_col_t(filter->c2 - 1)),
              path);
    }
}

// How the sheet shows: its magnification, the frozen panes and the selection.
void writeView(lxw_worksheet *ws, const Worksheet &sheet) {
    if (sheet.zoom() != 100)
        worksheet_set_zoom(ws, uint16_t(sheet.zoom()));
    if (const FrozenPanes panes = sheet.frozenPanes(); panes.rows > 0 || panes.columns > 0)
        worksheet_freeze_panes(ws, lxw_row_t(panes.rows), lxw_col_t(panes.columns));
    const Block sel = sheet.selection();
    worksheet_set_selection(ws, lxw_row_t(sel.r1 - 1), lxw_col_t(sel.c1 - 1), lxw_row_t(sel.r2 - 1),
                            lxw_col_t(sel.c2 - 1));
}

// Writes the sheet: its columns, its rows in order (rowAtATime: holding one row at a time),
// then what is kept apart from the rows.
void writeSheet(lxw_workbook *wb, Formats &formats, const Worksheet &sheet, const QString &name,
                bool active, bool rowAtATime, const QString &path) {
    lxw_worksheet *ws = addWorksheet(wb, name, active, path);
    for (const auto &[column, width] : sheet.columnWidths()) {
        const lxw_col_t c = lxw_col_t(column - 1);
        check(worksheet_set_column(ws, c, c, width, nullptr), path);
    }
    writeRows(ws, formats, sheet, cellWrites(sheet, formats), rowAtATime, path);
    if (const auto &streamed = sheet.streamedRows())
        writeStreamedRows(ws, formats, *streamed, path,
                          [&](int lastRow) { writeFilter(ws, sheet, lastRow, path); });
    else
        writeFilter(ws, sheet, 0, path);
    writePageSetup(ws, sheet.pageSetup(), path);
    for (const Chart &chart : sheet.charts())
        writeChart(wb, ws, name, chart, path);
    writeView(ws, sheet);
}

// The library prints numbers with the C library, which follows the locale the application
// set up: a comma under ru_RU or uk_UA, where the file format holds a point. Numbers are
// printed in the classic locale while a sheet is added or the file is completed. On Unix the
// classic locale is this thread's alone (uselocale); on Windows it is the whole process's
// (setlocale): another thread printing numbers with the C library meanwhile would print them
// with a point too. The window and the commands write workbooks on one thread.
class ClassicNumbers {
public:
    ClassicNumbers() {
#ifdef Q_OS_UNIX
        m_classic = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        if (m_classic)
            m_previous = uselocale(m_classic);
#else
        m_previous = std::setlocale(LC_NUMERIC, nullptr);
        std::setlocale(LC_NUMERIC, "C");
#endif
    }
    ~ClassicNumbers() {
#ifdef Q_OS_UNIX
        if (m_classic) {
            uselocale(m_previous);
            freelocale(m_classic);
        }
#else
        std::setlocale(LC_NUMERIC, m_previous.c_str());
#endif
    }
    ClassicNumbers(const ClassicNumbers &) = delete;
    ClassicNumbers &operator=(const ClassicNumbers &) = delete;

private:
#ifdef Q_OS_UNIX
    locale_t m_classic = locale_t(nullptr);
    locale_t m_previous = locale_t(nullptr);
#else
    std::string m_previous;
#endif
};

// The library tells its failures on standard error as well as in what it returns; the program
// says them once, in its own words. While the library completes the file, the process's
// standard error (the descriptor, for every thread, and whatever the process starts meanwhile)
// goes to /dev/null on Unix, and comes back when it is done. The library prints nothing else
// there; what another thread prints meanwhile is lost with it. Windows: nothing is hidden.
class QuietLibrary {
public:
    QuietLibrary() {
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        m_saved = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
#endif
    }
    ~QuietLibrary() {
#ifdef Q_OS_UNIX
        std::fflush(stderr);
        if (m_saved >= 0) {
            dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
#endif
    }
    QuietLibrary(const QuietLibrary &) = delete;
    QuietLibrary &operator=(const QuietLibrary &) = delete;

private:
    [[maybe_unused]] int m_saved = -1;
};

// Holding a row, the library keeps one scratch file open for each sheet until the file is
// complete: a decade in one workbook is thousands. While a stream holding a row is open, the
// process may open as many files as the system lets it, not only the few its soft limit names;
// when the last such stream is done, the soft limit is the one found, so that whatever the
// process starts later (LibreOffice for a PDF) gets the limit the process was given.
class OpenFilesAllowance {
public:
    OpenFilesAllowance() {
#ifdef Q_OS_UNIX
        const std::lock_guard lock(s_mutex);
        rlimit limit{};
        if (s_streams++ == 0 && getrlimit(RLIMIT_NOFILE, &limit) == 0 &&
            limit.rlim_cur < limit.rlim_max) {
            s_found = limit;
            limit.rlim_cur = limit.rlim_max;
            s_raised = setrlimit(RLIMIT_NOFILE, &limit) == 0;
        }
#endif
    }
    ~OpenFilesAllowance() {
#ifdef Q_OS_UNIX
        const std::lock_guard lock(s_mutex);
        if (--s_streams == 0 && s_raised) {
            setrlimit(RLIMIT_NOFILE, &s_found);
            s_raised = false;
        }
#endif
    }
    OpenFilesAllowance(const OpenFilesAllowance &) = delete;
    OpenFilesAllowance &operator=(const OpenFilesAllowance &) = delete;

private:
#ifdef Q_OS_UNIX
    static inline std::mutex s_mutex;
    static inline int s_streams = 0; // open streams holding a row
    static inline bool s_raised = false;
    static inline rlimit s_found{};
#endif
};

// A failure of the library's own file work is the system's: say what the system said.
bool systemFailure(lxw_error error) {
    switch (error) {
    case LXW_ERROR_CREATING_XLSX_FILE:
    case LXW_ERROR_CREATING_TMPFILE:
    case LXW_ERROR_READING_TMPFILE:
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return true;
    default:
        return false;
    }
}

// A name as the library takes it. Its Windows build (scripts/windows.sh) opens its file and its
// scratch files by UTF-8 names through the wide-character functions, so that a folder named
// outside the system's code page (a Cyrillic %TEMP% on an English Windows) is written too.
QByteArray LibraryName(const QString &path) {
#ifdef Q_OS_WIN
    return path.toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

} // namespace

struct XlsxStream::Private {
    explicit Private(const QString &target) : target(target), file(target, cannotWrite(target)) {}

    QString target;
    Holding holding = Holding::Row;
    // Holding a row, until the library has closed its scratch files: destroyed after wb.
    std::optional<OpenFilesAllowance> openFiles;
    FileBeside file;
    // The library's scratch files: the sheets' rows until the file is put together.
    QTemporaryDir scratch;
    QByteArray tmpdir;
    WorkbookHandle wb;
    std::unique_ptr<Formats> formats;
    QStringList names; // of the sheets added
    bool closed = false;
};

XlsxStream::XlsxStream(const QString &target, Holding holding)
    : d(std::make_unique<Private>(target)) {
    d->holding = holding;
    if (holding == Holding::Row)
        d->openFiles.emplace();
    if (!d->scratch.isValid())
        d->file.fail(QStringLiteral("no temporary folder (%1)").arg(d->scratch.errorString()));
    d->tmpdir = LibraryName(d->scratch.path());
    lxw_workbook_options options{};
    options.constant_memory = holding == Holding::Row ? LXW_TRUE : LXW_FALSE;
    options.tmpdir = d->tmpdir.data();
    const QByteArray name = LibraryName(d->file.path());
    d->wb.reset(workbook_new_opt(name.constData(), &options));
    if (!d->wb)
        check(LXW_ERROR_MEMORY_MALLOC_FAILED, target);
    lxw_doc_properties properties{};
    properties.created = kFixedCreated;
    check(workbook_set_properties(d->wb.get(), &properties), target);
    d->formats = std::make_unique<Formats>(d->wb.get());
}

XlsxStream::~XlsxStream() = default;

void XlsxStream::addSheet(const Worksheet &sheet, bool active) {
    if (d->closed)
        throw FileError(fileError(d->target, QStringLiteral("the file is complete already")));
    const ClassicNumbers classicNumbers;
    const QString name = UniqueSheetName(sheet.name(), [this](const QString &n) {
        return d->names.contains(n, Qt::CaseInsensitive);
    });
    writeSheet(d->wb.get(), *d->formats, sheet, name, active, d->holding == Holding::Row,
               d->target);
    d->names.append(name);
}

int XlsxStream::sheetCount() const {
    return int(d->names.size());
}

void XlsxStream::close() {
    if (d->closed)
        return;
    d->closed = true;
    const ClassicNumbers classicNumbers;
    lxw_error error;
    int systemError;
    {
        const QuietLibrary quiet;
        errno = 0;
        // Closing writes the file and frees the workbook, whatever it returns.
        error = workbook_close(d->wb.release());
        systemError = errno;
    }
    d->openFiles.reset();
    if (error && systemFailure(error) && systemError != 0)
        d->file.fail(SystemErrorText(systemError));
    check(error, d->target);
}

bool XlsxStream::placeAs(const QString &path) {
    close();
    return d->file.placeAs(path);
}

void XlsxStream::placeReplacing(const QString &path) {
    close();
    d->file.placeReplacing(path);
}

namespace {

// A workbook with rows too many to hold is written holding a row; any other whole.
XlsxStream::Holding holdingFor(const Workbook &workbook) {
    return workbook.hasStreamedRows() ? XlsxStream::Holding::Row : XlsxStream::Holding::Workbook;
}

void writeAll(const Workbook &workbook, XlsxStream &stream) {
    for (int i = 1; i <= workbook.sheetCount(); ++i)
        stream.addSheet(*workbook.sheet(i), i == workbook.activeIndex());
    stream.close();
}

} // namespace

void TakeLargeBlocksFromTheSystem() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 64 * 1024);
#endif
}

void WriteXlsx(const Workbook &workbook, const QString &path) {
    XlsxStream stream(path, holdingFor(workbook));
    writeAll(workbook, stream);
    stream.placeReplacing(path);
}

void WriteXlsxNew(const Workbook &workbook, const QString &path) {
    XlsxStream stream(path, holdingFor(workbook));
    writeAll(workbook, stream);
    // The rename never replaces a file: an earlier report of the same name stays.
    if (!stream.placeAs(path))
        throw FileExists(fileError(path, QStringLiteral("the file exists already")));
}

} // namespace office
