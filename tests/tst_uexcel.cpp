// The spreadsheet layer UExcel over the stand-in application: every step, argument and guard of
// its operations, seen through the application's own state and through the written workbook.

#include "office/Automation.h"
#include "office/XlsxWriter.h"
#include "report/ReportTable.h"
#include "spreadsheet/UExcel.h"
#include "spreadsheet/UExcelState.h"
#include "tests/support/StandInFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerRecorder.h"
#include "tests/support/WorkbookDump.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace office;

namespace {

const QString kConnectFailed = QStringLiteral("Не могу подсоедениться к MS Excel");
const QString kCopyFailed = QStringLiteral("Не могу подключиться к Excel !");

// Builds a ReportTable whose column count comes from the first row (7 when there are no rows).
// SetCell takes the column before the row, so {{"a","b"},{"c","d"}} gives a 2 x 2 table with "b"
// at column 1, row 0.
ReportTable Grid(const QList<QStringList> &rows) {
    ReportTable grid(rows.isEmpty() ? 7 : int(rows.front().size()));
    grid.SetRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            grid.SetCell(c, r, rows[r][c]);
    }
    return grid;
}

// The sheet the layer attached to (or, after FinishExcel, the first sheet it worked on).
const Worksheet &Sheet() {
    // Prefers the sheet the layer holds. Once FinishExcel has released it, this falls back to
    // sheet 1 of the active workbook, so an active workbook must exist whenever the layer holds
    // none.
    if (!UExcelTesting::Sheet().isEmpty())
        return *UExcelTesting::Sheet().sheet();
    return *Application::instance().activeWorkbook()->sheet(1);
}

// Row first, then column, in the same order as Worksheet::cell and every layer call.
const CellStyle &StyleAt(int r, int c) {
    return Sheet().cell(r, c).style;
}

} // namespace

// Each slot runs against the fixture reset by init(). The fixture records error boxes and cursor
// switches in m_fix.seam, counts selections and block writes, and collects the files handed to the
// viewer.
class TestUExcel : public QObject {
    Q_OBJECT

    StandInFixture m_fix{StandInFixture::Boxes | StandInFixture::Viewer};

    // Opens sheet 1 with the given title and no template. A failing QVERIFY here records the
    // failure but only leaves this helper, so the calling slot keeps running.
    void start(const QString &title = QStringLiteral("Отчет")) {
        QVERIFY(StartExcel(1, title, QString()));
    }

private slots:
    void initTestCase() { m_fix.initTestCase(); }
    void init() { m_fix.init(); }

    // Puts the replaced hooks, such as the object lookup and the viewer starter, back before the
    // test object goes away.
    void cleanupTestCase() { seams::ResetAll(); }

    // The sheet name is taken from the title. A 31-character title is kept whole, but one
    // character more cuts it to 30, not 31. Blank or empty titles keep the default first-sheet
    // name, while non-blank titles keep their surrounding blanks. Slashes become hyphens.
    void titleNamesTheSheet_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        const QString title31 = QStringLiteral("Отчет за 19.06.2006 и еще текст");
        // Guards the first two rows: they only mean something if this title is exactly 31
        // characters long.
        QCOMPARE(title31.size(), 31);
        QTest::newRow("31 characters") << title31 << title31;
        QTest::newRow("32 characters") << title31 + QLatin1Char('!') << title31.left(30);
        QTest::newRow("blank") << " \t "
                               << "Лист1";
        QTest::newRow("empty") << ""
                               << "Лист1";
        QTest::newRow("blanks kept") << " Отчет "
                                     << " Отчет ";
        QTest::newRow("slashes") << "Отчет за 19/06/2006"
                                 << "Отчет за 19-06-2006";
    }
    // Besides the name, one StartExcel leaves the layer connected, attached to sheet index 1, and
    // with exactly one workbook and no error box.
    void titleNamesTheSheet() {
        QFETCH(QString, title);
        QFETCH(QString, name);
        QVERIFY(StartExcel(1, title, QString()));
        QCOMPARE(Sheet().name(), name);
        QVERIFY(UExcelTesting::ServerConnected());
        QCOMPARE(UExcelTesting::SheetIndex(), 1);
        // -1 in the first slot means no block is remembered, so the next SelectRange always
        // selects.
        QCOMPARE(UExcelTesting::LastSelection()[0], -1);
        QCOMPARE(Application::instance().workbooks().size(), size_t(1));
        QVERIFY(m_fix.seam->errorBoxes.isEmpty());
    }

    // With index 2 the second sheet becomes active and takes the title, sheet 1 keeps its default
    // name, and the layer attaches to sheet 2.
    void otherSheetIndex() {
        QVERIFY(StartExcel(2, QStringLiteral("Второй"), QString()));
        const auto workbook = Application::instance().activeWorkbook();
        QCOMPARE(workbook->activeIndex(), 2);
        QCOMPARE(workbook->sheet(2)->name(), QStringLiteral("Второй"));
        QCOMPARE(workbook->sheet(1)->name(), QStringLiteral("Лист1"));
        QCOMPARE(UExcelTesting::Sheet().sheet(), workbook->sheet(2));
    }

    // The index has to fit in an unsigned byte, so one value just below and one just above that
    // range are tried.
    void sheetIndexOutsideAByte_data() {
        QTest::addColumn<int>("index");
        QTest::newRow("-1") << -1;
        QTest::newRow("256") << 256;
    }
    void sheetIndexOutsideAByte() {
        QFETCH(int, index);
        // The range check throws std::out_of_range before any connection is made or any workbook
        // is added, as the two checks below confirm.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, StartExcel(index, QString(), QString()));
        // Before anything else happens.
        QVERIFY(!UExcelTesting::ServerConnected());
        QVERIFY(Application::instance().workbooks().empty());
    }

    // 0 passes the byte check but the application refuses it. By then one workbook has been added,
    // yet no sheet is attached.
    void sheetZeroIsRefusedByTheApplication() {
        QVERIFY_THROWS_EXCEPTION(AutomationError, StartExcel(0, QString(), QString()));
        QCOMPARE(Application::instance().workbooks().size(), size_t(1));
        QVERIFY(UExcelTesting::Sheet().isEmpty());
    }

    void templatePath() {
        // A path made only of blanks counts as no template.
        QVERIFY(StartExcel(1, QString(), QStringLiteral(" \t ")));
        QCOMPARE(Application::instance().workbooks().size(), size_t(1));

        // Starts the second half from a fresh application, so the workbook count below checks only
        // the template attempt.
        seams::ResetAll();
        m_fix.seam->clear();
        m_fix.viewer->clear();
        const QString path = QStringLiteral(" /srv/templates/report.xlt");
        try {
            StartExcel(1, QStringLiteral("x"), path);
            QFAIL("a template was accepted");
        } catch (const AutomationError &e) {
            QVERIFY(e.message().contains(path)); // untrimmed, as given
        }
        // A refused template leaves no sheet attached and adds no workbook.
        QVERIFY(UExcelTesting::Sheet().isEmpty());
        QVERIFY(Application::instance().workbooks().empty()); // none added
    }

    // A lookup that throws the system's own OleError is caught: StartExcel returns false and shows
    // one connect-failed box. The connected flag and the previously attached sheet stay as they
    // were, while the application reference is emptied.
    void applicationThatCannotBeReached() {
        start(QStringLiteral("first"));
        const SheetRef earlier = UExcelTesting::Sheet();

        UExcelTesting::ActiveObjectLookup.set([](const QString &progId) -> ApplicationRef {
            throw OleError(0x800401E3, QStringLiteral("Operation unavailable: ") + progId);
        });
        QVERIFY(!StartExcel(1, QStringLiteral("second"), QString()));
        QCOMPARE(m_fix.seam->errorBoxes, QStringList{kConnectFailed});
        QVERIFY(UExcelTesting::ServerConnected());
        QVERIFY(UExcelTesting::App().isEmpty());
        QCOMPARE(UExcelTesting::Sheet().sheet(), earlier.sheet()); // as it was
        QCOMPARE(Application::instance().workbooks().size(), size_t(1));

        // An error that is not the system's own reaches the caller.
        UExcelTesting::ActiveObjectLookup.set([](const QString &) -> ApplicationRef {
            throw AutomationError(QStringLiteral("odd"));
        });
        // Any other error kind is rethrown and shows no box of its own, so the count stays at 1.
        QVERIFY_THROWS_EXCEPTION(AutomationError,
                                 StartExcel(1, QStringLiteral("third"), QString()));
        QCOMPARE(m_fix.seam->errorBoxes.size(), 1);
    }

    // SelectRange takes (row1, col1, row2, col2). It skips the application's select only when the
    // four arguments match the remembered ones exactly, as given. Swapping rows and columns, or
    // naming the same block from the opposite corner, therefore selects again.
    void selectionCache() {
        start();
        int selects = m_fix.selects;
        SelectRange(1, 2, 3, 4);
        SelectRange(1, 2, 3, 4);
        QCOMPARE(m_fix.selects, selects + 1);
        // Remembered order is first row, second row, first column, second column: (1,2,3,4) is
        // kept as {1,3,2,4}.
        QCOMPARE(UExcelTesting::LastSelection(), (std::array<int, 4>{1, 3, 2, 4}));
        SelectRange(2, 1, 4, 3); // rows and columns swapped
        QCOMPARE(m_fix.selects, selects + 2);
        SelectRange(3, 4, 1, 2); // the same cells, given from the other corner
        QCOMPARE(m_fix.selects, selects + 3);
        // The application normalises the corners, so (3,4,1,2) selects rows 1 to 3 and columns 2
        // to 4.
        QCOMPARE(Application::instance().activeWorkbook()->activeSheet()->selection(),
                 (Block{1, 2, 3, 4}));
        // A new start forgets the block.
        start();
        selects = m_fix.selects;
        SelectRange(3, 4, 1, 2);
        QCOMPARE(m_fix.selects, selects + 1);
    }

    // WriteCell first selects the single cell (one select), then writes. Zero for colour,
    // alignment, size and style codes leaves the cell's style at its default.
    void writeCellWithZeros() {
        start();
        const int selects = m_fix.selects;
        WriteCell(2, 3, QStringLiteral("x"), 0, 0, 0, 0);
        QCOMPARE(Sheet().cell(2, 3).value, CellValue::makeText(QStringLiteral("x")));
        QVERIFY(StyleAt(2, 3) == CellStyle());
        QCOMPARE(Sheet().selection(), (Block{2, 3, 2, 3}));
        QCOMPARE(m_fix.selects, selects + 1);
    }

    // The arguments after the text are colour index, horizontal code, font size and style code.
    // Here colour 1, horizontal 3 and size 9 are stored as given, style code 7 switches on bold,
    // italic and underline, and the leading apostrophe is stripped from the stored text.
    void writeCellSetsWhatItIsGiven() {
        start();
        WriteCell(5, 4, QStringLiteral("'104.5"), 1, 3, 9, 7);
        const CellStyle &s = StyleAt(5, 4);
        QCOMPARE(Sheet().cell(5, 4).value, CellValue::makeText(QStringLiteral("104.5")));
        QCOMPARE(s.fontSize, 9.0);
        QCOMPARE(s.horizontal, 3); // handed over unchanged
        QCOMPARE(s.fontColorIndex, 1);
        QVERIFY(s.bold && s.italic && s.underline);
        // A value the application refuses ends WriteCell with its error.
        QVERIFY_THROWS_EXCEPTION(AutomationError, WriteCell(6, 4, QStringLiteral("y"), 0, 2, 0, 1));
        QCOMPARE(Sheet().cell(6, 4).value, CellValue::makeText(QStringLiteral("y")));
        QVERIFY(!StyleAt(6, 4).bold);
    }

    // Style codes 1 to 3 switch on one of bold, italic and underline, and 4 to 6 switch on pairs.
    // Code 7 means all three in WriteCell but nothing in FormatRange. Codes 8 and above change
    // nothing in either.
    void styleCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("writeCell"); // letters b, i, u switched on
        QTest::addColumn<QString>("formatRange");
        QTest::newRow("0") << 0 << ""
                           << "";
        QTest::newRow("1") << 1 << "b"
                           << "b";
        QTest::newRow("2") << 2 << "i"
                           << "i";
        QTest::newRow("3") << 3 << "u"
                           << "u";
        QTest::newRow("4") << 4 << "bi"
                           << "bi";
        QTest::newRow("5") << 5 << "bu"
                           << "bu";
        QTest::newRow("6") << 6 << "iu"
                           << "iu";
        QTest::newRow("7") << 7 << "biu"
                           << "";
        QTest::newRow("8") << 8 << ""
                           << "";
        QTest::newRow("255") << 255 << ""
                             << "";
    }
    void styleCodes() {
        QFETCH(int, code);
        QFETCH(QString, writeCell);
        QFETCH(QString, formatRange);
        auto flags = [](const CellStyle &s) {
            return QString(s.bold ? "b" : "") + (s.italic ? "i" : "") + (s.underline ? "u" : "");
        };
        start();
        WriteCell(1, 1, QStringLiteral("x"), 0, 0, 0, std::uint8_t(code));
        // FormatRange takes the corners, then font size, style code, horizontal code, colour index
        // and font name.
        FormatRange(2, 1, 3, 2, 0, std::uint8_t(code), 0, 0, QString());
        QCOMPARE(flags(StyleAt(1, 1)), writeCell);
        QCOMPARE(flags(StyleAt(2, 1)), formatRange);
        QCOMPARE(flags(StyleAt(3, 2)), formatRange);
    }

    // Size 9, horizontal 4 and colour 3 are applied. A font name made only of blanks is skipped,
    // while a non-blank name is stored with its leading space.
    void formatRange() {
        start();
        FormatRange(1, 1, 1, 2, 9, 0, 4, 3, QStringLiteral("  "));
        QCOMPARE(StyleAt(1, 2).fontSize, 9.0);
        QCOMPARE(StyleAt(1, 2).horizontal, 4);
        QCOMPARE(StyleAt(1, 2).fontColorIndex, 3);
        QCOMPARE(StyleAt(1, 2).fontName, QString()); // a blank name is left alone
        FormatRange(1, 1, 1, 2, 0, 0, 0, 0, QStringLiteral(" Arial"));
        QCOMPARE(StyleAt(1, 1).fontName, QStringLiteral(" Arial")); // untrimmed

        // A refused step ends the operation quietly; the steps after it do not run.
        FormatRange(2, 1, 2, 1, 10, 1, 2, 5, QStringLiteral("Arial"));
        QCOMPARE(StyleAt(2, 1).fontSize, 10.0);
        QCOMPARE(StyleAt(2, 1).fontColorIndex, 5);
        QCOMPARE(StyleAt(2, 1).horizontal, xl::General);
        QCOMPARE(StyleAt(2, 1).fontName, QString());
        QVERIFY(!StyleAt(2, 1).bold);
        QVERIFY(m_fix.seam->errorBoxes.isEmpty());
    }

    // Codes 1, 3 and 4 set left, centre and right. Codes 0 and 2 leave the horizontal value that
    // FormatRange set beforehand.
    void alignRange_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("horizontal");
        QTest::newRow("1 left") << 1 << xl::Left;
        QTest::newRow("2 untouched") << 2 << xl::RightShort;
        QTest::newRow("3 centre") << 3 << xl::Center;
        QTest::newRow("4 right") << 4 << xl::Right;
        QTest::newRow("0 untouched") << 0 << xl::RightShort;
    }
    void alignRange() {
        QFETCH(int, code);
        QFETCH(int, horizontal);
        start();
        // Sets horizontal code 4 first so that the untouched rows have a known value to compare
        // against.
        FormatRange(1, 1, 2, 2, 0, 0, 4, 0, QString());
        AlignRange(1, 1, 2, 2, code, xl::Top, true);
        QCOMPARE(StyleAt(2, 2).horizontal, horizontal);
        QCOMPARE(StyleAt(2, 2).vertical, xl::Top);
        QVERIFY(StyleAt(2, 2).wrap);
        AlignRange(1, 1, 2, 2, code, xl::Center, false);
        QCOMPARE(StyleAt(1, 1).vertical, xl::Center);
        QVERIFY(!StyleAt(1, 1).wrap); // always set, false too
        // A vertical value the application refuses: quietly, and no wrapping either.
        AlignRange(3, 1, 3, 1, code, 7, true);
        QVERIFY(!StyleAt(3, 1).wrap);
        QVERIFY(m_fix.seam->errorBoxes.isEmpty());
    }

    // Merging moves the text of an inner cell to the block's top-left cell, empties the inner cell
    // and centres the block horizontally.
    void mergeRange() {
        start();
        WriteCell(2, 3, QStringLiteral("kept"), 0, 0, 0, 0);
        MergeRange(1, 2, 2, 4);
        QCOMPARE(Sheet().merges(), (std::vector<Block>{{1, 2, 2, 4}}));
        QCOMPARE(Sheet().cell(1, 2).value.text, QStringLiteral("kept"));
        QVERIFY(Sheet().cell(2, 3).value.isEmpty());
        QCOMPARE(StyleAt(2, 4).horizontal, xl::Center);
        // Row 0 lies outside the sheet; the application's refusal is swallowed and no merge is
        // added.
        MergeRange(0, 1, 1, 1); // outside the sheet: quietly nothing
        QCOMPARE(Sheet().merges().size(), size_t(1));
        QVERIFY(m_fix.seam->errorBoxes.isEmpty());
    }

    // FillRange sets the interior colour with a solid pattern and automatic pattern colour. Colour
    // 0 is refused, and unlike FormatRange the error reaches the caller.
    void fillRange() {
        start();
        FillRange(1, 1, 2, 2, 15);
        QCOMPARE(StyleAt(2, 2).interiorColorIndex, 15);
        QCOMPARE(StyleAt(2, 2).pattern, xl::Solid);
        QCOMPARE(StyleAt(2, 2).patternColorIndex, xl::Automatic);
        QVERIFY_THROWS_EXCEPTION(AutomationError, FillRange(3, 1, 3, 1, 0));
    }

    // The weight code maps to a drawn weight: 1 gives hairline, 2 gives thin, and 9 gives thick in
    // both frame and grid.
    void frameAndGrid_data() {
        QTest::addColumn<bool>("grid");
        QTest::addColumn<int>("weight");
        QTest::addColumn<int>("drawn");
        QTest::newRow("frame thin") << false << 2 << xl::Thin;
        QTest::newRow("frame 9 is thick") << false << 9 << xl::Thick;
        QTest::newRow("grid hairline") << true << 1 << xl::Hairline;
        QTest::newRow("grid 9 is thick") << true << 9 << xl::Thick;
    }
    void frameAndGrid() {
        QFETCH(bool, grid);
        QFETCH(int, weight);
        QFETCH(int, drawn);
        start();
        // Selects a remote cell first, to show that drawing neither selects nor changes the
        // remembered block.
        SelectRange(9, 9, 9, 9);
        const int selects = m_fix.selects;
        // A 3 x 3 block from B2, its diagonals drawn beforehand.
        for (int i : {xl::DiagonalDown, xl::DiagonalUp})
            UExcelTesting::Sheet().cells(3, 3).borders(i).setLineStyle(xl::Continuous);
        (grid ? DrawGrid : DrawFrame)(2, 2, 4, 4, 1, std::uint8_t(weight), 0);
        QCOMPARE(m_fix.selects, selects); // nothing is selected
        QCOMPARE(UExcelTesting::LastSelection(), (std::array<int, 4>{9, 9, 9, 9}));

        const CellStyle &middle = StyleAt(3, 3);
        // Drawing clears any diagonals that were already in the block.
        QCOMPARE(middle.diagonalDown.lineStyle, xl::None);
        QCOMPARE(middle.diagonalUp.lineStyle, xl::None);
        QCOMPARE(middle.left.lineStyle, xl::Continuous); // inside vertical
        QCOMPARE(middle.left.weight, drawn);
        QCOMPARE(middle.left.colorIndex, xl::Automatic);
        // Horizontal lines inside the block come only from the grid's per-cell sides.
        QCOMPARE(middle.top.lineStyle, grid ? xl::Continuous : xl::None);
        QCOMPARE(middle.bottom.lineStyle, grid ? xl::Continuous : xl::None);
        QCOMPARE(StyleAt(2, 3).top.lineStyle, xl::Continuous);
        QCOMPARE(StyleAt(4, 4).bottom.weight, drawn);
        QCOMPARE(StyleAt(4, 4).right.lineStyle, xl::Continuous);
        QCOMPARE(StyleAt(5, 3).top.lineStyle, xl::None); // outside the block
    }

    // Weight code 0 has no mapping and is passed on unchanged; the application's error names the
    // Weight property and ends with the value 0.
    void weightZeroReachesTheApplication() {
        start();
        for (auto draw : {DrawFrame, DrawGrid}) {
            try {
                draw(1, 1, 2, 2, 1, 0, 0);
                QFAIL("weight 0 was accepted");
            } catch (const AutomationError &e) {
                QVERIFY2(e.message().contains(QStringLiteral("Weight")) &&
                             e.message().endsWith(QStringLiteral(" 0")),
                         qPrintable(e.message()));
            }
        }
    }

    void insertSheetRow() {
        start();
        WriteCell(3, 1, QStringLiteral("row 3"), 0, 0, 0, 0);
        WriteCell(4, 2, QStringLiteral("row 4"), 0, 0, 0, 0);
        SelectRange(1, 1, 1, 1);
        // The new row goes in below row 3: row 3 keeps its text and row 4 moves to row 5. The
        // selection ends on A4.
        InsertSheetRow(3);
        QCOMPARE(Sheet().cell(3, 1).value.text, QStringLiteral("row 3"));
        QVERIFY(Sheet().cell(4, 2).value.isEmpty());
        QCOMPARE(Sheet().cell(5, 2).value.text, QStringLiteral("row 4"));
        QCOMPARE(Sheet().selection(), (Block{4, 1, 4, 1}));
        // The application's selection moved, so the remembered block is forgotten and the
        // next SelectRange of it selects again.
        QCOMPARE(UExcelTesting::LastSelection()[0], -1);
        const int selects = m_fix.selects;
        SelectRange(1, 1, 1, 1);
        QCOMPARE(m_fix.selects, selects + 1);
    }

    // CopyGridToSheet takes the table, the top-left row and column, the insert-rows flag, the
    // fixed-header flag, a colour index and the font size. The whole table goes in with one select
    // and one block write, with the hourglass on during the copy and off afterwards.
    void copyGridPrefixRule() {
        start();
        const ReportTable grid = Grid(
            {{"Назва", "12", "'x", "", "-5", " 5", "00:03:25"}, {"1", "", "", "", "", "", "---"}});
        const int selects = m_fix.selects;
        CopyGridToSheet(grid, 8, 2, false, false, 15, 8);
        QCOMPARE(m_fix.blockWrites, 1);
        QCOMPARE(m_fix.selects, selects + 1);
        QCOMPARE(m_fix.seam->cursor, (QList<bool>{true, false}));
        QVERIFY(m_fix.seam->errorBoxes.isEmpty());

        const Worksheet &s = Sheet();
        QCOMPARE(s.cell(8, 2).value, CellValue::makeText(QStringLiteral("Назва")));
        // Plain digits arrive as numbers. "'x" loses its apostrophe, while "-5" and " 5" stay
        // texts. A clock value gets the time-with-seconds format, and an empty string leaves the
        // cell empty.
        QCOMPARE(s.cell(8, 3).value, CellValue::makeNumber(12)); // unchanged: read as typed
        QCOMPARE(s.cell(8, 4).value, CellValue::makeText(QStringLiteral("x")));
        QVERIFY(s.cell(8, 5).value.isEmpty());
        QCOMPARE(s.cell(8, 6).value, CellValue::makeText(QStringLiteral("-5")));
        QCOMPARE(s.cell(8, 7).value, CellValue::makeText(QStringLiteral(" 5")));
        QCOMPARE(s.cell(8, 8).value.format, NumberFormat::TimeSeconds);
        QCOMPARE(s.cell(9, 2).value, CellValue::makeNumber(1));
        QCOMPARE(s.cell(9, 8).value, CellValue::makeText(QStringLiteral("---")));
        // Font size 8 covers exactly the 2 x 7 block from row 8, column 2 to row 9, column 8.
        for (int r = 8; r <= 9; ++r) {
            for (int c = 2; c <= 8; ++c)
                QCOMPARE(StyleAt(r, c).fontSize, 8.0);
        }
        // Size 0.0 is the unstyled default, so the font size does not spill below the table.
        QCOMPARE(StyleAt(10, 2).fontSize, 0.0);
    }

    // The table has no fixed rows set, so the fixed-header flag styles nothing. Every written cell
    // carries only the font size, and the colour index 15 leaves no trace.
    void copyGridFixedHeaderWithoutFixedRows() {
        start();
        CopyGridToSheet(Grid({{"a", "b"}, {"c", "d"}}), 1, 1, false, true, 15, 8);
        for (const auto &[key, cell] : Sheet().cells()) {
            CellStyle plain;
            plain.fontSize = 8;
            QVERIFY(cell.style == plain);
        }
    }

    // With the insert flag set, rows minus one new rows are inserted below the start row. For
    // example, 3 rows at row 8 insert 2, moving the text in row 9 to row 11; a single row inserts
    // none.
    void copyGridInsertRows_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("movedTo");
        QTest::newRow("one row inserts nothing") << 1 << 9;
        QTest::newRow("three rows insert two") << 3 << 11;
    }
    void copyGridInsertRows() {
        QFETCH(int, rows);
        QFETCH(int, movedTo);
        start();
        WriteCell(9, 1, QStringLiteral("after the table"), 0, 0, 0, 0);
        QList<QStringList> lines;
        for (int i = 0; i < rows; ++i)
            lines << QStringList{QStringLiteral("row %1").arg(i)};
        CopyGridToSheet(Grid(lines), 8, 1, true, false, 15, 8);
        QCOMPARE(Sheet().cell(movedTo, 1).value.text, QStringLiteral("after the table"));
        QCOMPARE(Sheet().cell(8, 1).value.text, QStringLiteral("row 0"));
    }

    void copyGridFailureShowsItsMessage() {
        start();
        // Font size 0 is refused. The one box replaces the error, and nothing is block-written.
        CopyGridToSheet(Grid({{"a"}}), 1, 1, false, false, 15, 0); // size 0 is refused
        QCOMPARE(m_fix.seam->errorBoxes, QStringList{kCopyFailed});
        QCOMPARE(m_fix.blockWrites, 0);
        QCOMPARE(m_fix.seam->cursor, QList<bool>{true}); // the hourglass stays until FinishExcel
        FinishExcel();
        QCOMPARE(m_fix.seam->cursor, (QList<bool>{true, false}));
    }

    // The same calls are made both with no sheet attached and after FinishExcel. Eight of them
    // throw NoObjectError, three fail silently, and CopyGridToSheet shows its copy-failed box
    // instead.
    void withoutStartExcel_data() {
        QTest::addColumn<bool>("afterFinish");
        QTest::addColumn<std::function<void()>>("operation");
        QTest::addColumn<QString>("outcome"); // "error", "silence" or "message"
        using F = std::function<void()>;
        const std::vector<std::tuple<const char *, F, const char *>> cases = {
            {"FinishExcel", [] { FinishExcel(); }, "error"},
            {"SelectRange", [] { SelectRange(20, 1, 21, 2); }, "error"},
            {"SetColumnWidth", [] { SetColumnWidth(1, 3); }, "error"},
            {"WriteCell", [] { WriteCell(1, 1, QStringLiteral("x"), 0, 0, 0, 0); }, "error"},
            {"FillRange", [] { FillRange(20, 1, 21, 2, 15); }, "error"},
            {"DrawFrame", [] { DrawFrame(1, 1, 2, 2, 1, 2, 0); }, "error"},
            {"DrawGrid", [] { DrawGrid(1, 1, 2, 2, 1, 2, 0); }, "error"},
            {"InsertSheetRow", [] { InsertSheetRow(1); }, "error"},
            {"FormatRange", [] { FormatRange(20, 1, 21, 2, 9, 1, 3, 1, QString()); }, "silence"},
            {"AlignRange", [] { AlignRange(20, 1, 21, 2, 3, -4108, true); }, "silence"},
            {"MergeRange", [] { MergeRange(20, 1, 21, 2); }, "silence"},
            {"CopyGridToSheet", [] { CopyGridToSheet(Grid({{"a"}}), 20, 1, false, true, 15, 8); },
             "message"},
        };
        for (const bool after : {false, true}) {
            for (const auto &[name, op, outcome] : cases)
                QTest::addRow("%s %s", name, after ? "after FinishExcel" : "at start")
                    << after << op << QString::fromLatin1(outcome);
        }
    }
    void withoutStartExcel() {
        QFETCH(bool, afterFinish);
        QFETCH(std::function<void()>, operation);
        QFETCH(QString, outcome);
        if (afterFinish) {
            start();
            FinishExcel();
            // Clears the boxes and cursor states left by the start/finish pair, so only the
            // operation's own effects are compared.
            m_fix.seam->clear();
        }
        bool raised = false;
        // Only NoObjectError is caught here; any other exception fails the row.
        try {
            operation();
        } catch (const NoObjectError &) {
            raised = true;
        }
        QCOMPARE(raised, outcome == QLatin1String("error"));
        QCOMPARE(m_fix.seam->errorBoxes,
                 outcome == QLatin1String("message") ? QStringList{kCopyFailed} : QStringList());
    }

    // FinishExcel saves the workbook to a file named after the title with .xlsx and hands it to
    // the viewer. It then makes the application visible, disconnects, drops both references,
    // restores the cursor and removes the workbook from the application.
    void finishHandsTheWorkbookOver() {
        start(QStringLiteral("Отчет за 19.06.2006"));
        FinishExcel();
        QCOMPARE(m_fix.viewer->shown.size(), 1);
        QCOMPARE(QFileInfo(m_fix.viewer->shown.at(0)).fileName(),
                 QStringLiteral("Отчет за 19.06.2006.xlsx"));
        QVERIFY(Application::instance().visible());
        QVERIFY(!UExcelTesting::ServerConnected());
        QVERIFY(UExcelTesting::App().isEmpty());
        QVERIFY(UExcelTesting::Sheet().isEmpty());
        // Only the switch back appears, since StartExcel itself does not show the hourglass.
        QCOMPARE(m_fix.seam->cursor, QList<bool>{false});
        // Handed over, the workbook is the viewer's: the application keeps none.
        QVERIFY(Application::instance().workbooks().empty());

        // A second report adds a second workbook to the same application.
        start(QStringLiteral("Отчет за 19.06.2006"));
        FinishExcel();
        QVERIFY(Application::instance().running());
        QVERIFY(Application::instance().workbooks().empty());
        QCOMPARE(m_fix.viewer->shown.size(), 2);
        // The same title again gets " (2)" before the extension instead of overwriting the first
        // file.
        QCOMPARE(QFileInfo(m_fix.viewer->shown.at(1)).fileName(),
                 QStringLiteral("Отчет за 19.06.2006 (2).xlsx"));
    }

    // When the viewer does not start, a single box shows the connect-failed text and, on its
    // second line, the native path of the saved file under the show folder, which exists on disk.
    void finishNamesTheSavedFileWhenNothingOpens() {
        viewer::StartViewer.set([](const QString &) { return false; });
        start(QStringLiteral("Nothing starts"));
        FinishExcel();
        QCOMPARE(m_fix.seam->errorBoxes.size(), 1);
        const QStringList lines = m_fix.seam->errorBoxes.at(0).split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(0), kConnectFailed);
        QCOMPARE(lines.at(1), QDir::toNativeSeparators(viewer::ShowFolder().value() +
                                                       QStringLiteral("/Nothing starts.xlsx")));
        QVERIFY(QFileInfo::exists(lines.at(1)));
        // Shown once: the next report does not write it again.
        start(QStringLiteral("Next"));
        FinishExcel();
        QCOMPARE(m_fix.seam->errorBoxes.size(), 2);
        QVERIFY(m_fix.seam->errorBoxes.at(1).endsWith(QStringLiteral("Next.xlsx")));
    }

    void finishKeepsAWorkbookThatWasNotWritten() {
        // Makes the show folder a link; FinishExcel refuses it with a FileError naming the folder.
        // Nothing is shown, and the workbook stays with the application.
        LinkedShowFolder linked;
        QVERIFY(linked.linked());
        const QString &folder = linked.folder;
        start(QStringLiteral("Kept"));
        try {
            FinishExcel();
            QFAIL("a linked folder was used");
        } catch (const FileError &e) {
            QVERIFY(e.message().contains(QDir::toNativeSeparators(folder)));
        }
        QVERIFY(m_fix.viewer->shown.isEmpty());
        QCOMPARE(Application::instance().workbooks().size(), size_t(1));
        QVERIFY(linked.restore());
        // The workbook was not lost: the next report writes it too.
        start(QStringLiteral("Next"));
        FinishExcel();
        // The next FinishExcel writes the kept workbook first and then the new one, in that order.
        QCOMPARE(m_fix.viewer->shown.size(), 2);
        QCOMPARE(QFileInfo(m_fix.viewer->shown.at(0)).fileName(), QStringLiteral("Kept.xlsx"));
    }

    // With nothing to hand it to, the workbook stays with the application.
    void withoutAShowerTheWorkbookStaysDue() {
        // With the shower removed, FinishExcel still disconnects, but the workbook stays in the
        // application's list of workbooks due to be shown.
        WorkbookShower.reset();
        start(QStringLiteral("Headless"));
        FinishExcel();
        QVERIFY(m_fix.viewer->shown.isEmpty());
        const auto due = Application::instance().dueToShow();
        QCOMPARE(due.size(), size_t(1));
        QCOMPARE(due.front()->sheet(1)->name(), QStringLiteral("Headless"));
        QVERIFY(!UExcelTesting::ServerConnected());
    }

    // A workbook built through the layer alone reads back with everything it set.
    void builtThroughTheLayerReadsBack() {
        SKIP_ON_WINDOWS("LibreOffice opens it");
        start(QStringLiteral("Отчет за 19.06.2006"));
        // Widths 3 and 30 read back between the given value and one more, as checked against
        // columns A and C below.
        SetColumnWidth(1, 3);
        SetColumnWidth(3, 30);
        const ReportTable grid = Grid({{"№", "Назва", "Час"},
                                       {"1", "Song", "00:03:25"},
                                       {"2", "Other", "00:04:00"},
                                       {"Всього", "", "00:07:25"}});
        // The table starts at row 3, column 1, so its header lands in row 3 and its total in row
        // 6.
        CopyGridToSheet(grid, 3, 1, false, true, 15, 8);
        DrawGrid(3, 1, 6, 3, 1, 2, 0);
        AlignRange(3, 1, 3, 3, 3, xl::Center, true);
        FillRange(3, 1, 3, 3, 15);
        FormatRange(3, 1, 3, 3, 0, 1, 0, 1, QString());
        MergeRange(6, 1, 6, 2);
        // Code 1 sets the merged total cells to left, replacing the centring that MergeRange
        // applied.
        AlignRange(6, 1, 6, 2, 1, xl::Center, true);
        WriteCell(1, 1, QStringLiteral("ПЕРЕЛIК МУЗИЧНИХ ТВОРIВ,"), 1, 1, 10, 1);
        MergeRange(1, 1, 1, 3);
        // Day-month-year text given as plain text reads back below as a date cell, while the
        // apostrophe-led number in the next call stays text.
        WriteCell(8, 2, QStringLiteral("19.06.2006"), 1, 1, 9, 5);
        WriteCell(8, 3, QStringLiteral("'104.5"), 1, 3, 9, 7);
        // Sets the selection that the saved file records as A1.
        SelectRange(1, 1, 1, 1);
        FinishExcel();
        QCOMPARE(m_fix.viewer->shown.size(), 1);
        QVERIFY(m_fix.seam->errorBoxes.isEmpty());

        const WorkbookDump d = DumpWorkbook(m_fix.viewer->shown.at(0));
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.title(), QStringLiteral("Отчет за 19.06.2006"));
        QCOMPARE(d.selection(), QStringLiteral("A1"));
        QCOMPARE(d.merged(), (QStringList{"A1:C1", "A6:B6"}));
        QVERIFY(d.width(QStringLiteral("A")) > 3 && d.width(QStringLiteral("A")) < 4);
        QVERIFY(d.width(QStringLiteral("C")) > 30 && d.width(QStringLiteral("C")) < 31);

        QCOMPARE(d.value(QStringLiteral("A1")).toString(),
                 QStringLiteral("ПЕРЕЛIК МУЗИЧНИХ ТВОРIВ,"));
        const QJsonObject a1 = d.cell(QStringLiteral("A1"));
        QCOMPARE(Part(a1, "font").value(QStringLiteral("size")).toDouble(), 10.0);
        QVERIFY(Part(a1, "font").value(QStringLiteral("bold")).toBool());
        QCOMPARE(Part(Part(a1, "font"), "color").value(QStringLiteral("rgb")).toString(),
                 QStringLiteral("FF000000"));
        QCOMPARE(Part(a1, "align").value(QStringLiteral("h")).toString(), QStringLiteral("center"));

        // The header row: texts, bold, grey, centred both ways, wrapped, lines all round.
        for (const char *ref : {"A3", "B3", "C3"}) {
            const QJsonObject c = d.cell(QLatin1String(ref));
            QCOMPARE(d.type(QLatin1String(ref)), QStringLiteral("text"));
            QVERIFY(Part(c, "font").value(QStringLiteral("bold")).toBool());
            QCOMPARE(Part(c, "font").value(QStringLiteral("size")).toDouble(), 8.0);
            QCOMPARE(Part(Part(c, "fill"), "fg").value(QStringLiteral("rgb")).toString(),
                     QStringLiteral("FFC0C0C0"));
            QCOMPARE(Part(c, "align").value(QStringLiteral("h")).toString(),
                     QStringLiteral("center"));
            QCOMPARE(Part(c, "align").value(QStringLiteral("v")).toString(),
                     QStringLiteral("center"));
            QVERIFY(Part(c, "align").value(QStringLiteral("wrap")).toBool());
            for (const char *side : {"left", "right", "top", "bottom"})
                QCOMPARE(Part(Part(c, "border"), side).value(QStringLiteral("style")).toString(),
                         QStringLiteral("thin"));
        }
        QCOMPARE(d.value(QStringLiteral("B3")).toString(), QStringLiteral("Назва"));
        // The body: ordinals as numbers, durations as times, words as texts.
        QCOMPARE(d.type(QStringLiteral("A4")), QStringLiteral("number"));
        QCOMPARE(d.value(QStringLiteral("A4")).toInt(), 1);
        QCOMPARE(d.type(QStringLiteral("C4")), QStringLiteral("time"));
        // 00:03:25 is stored as 3 x 60 + 25 = 205 seconds.
        QCOMPARE(d.value(QStringLiteral("C4")).toInt(), 205);
        QCOMPARE(d.cell(QStringLiteral("C4")).value(QStringLiteral("format")).toString(),
                 QStringLiteral("h:mm:ss"));
        QCOMPARE(d.value(QStringLiteral("B5")).toString(), QStringLiteral("Other"));
        QVERIFY(!Part(d.cell(QStringLiteral("B5")), "font").value(QStringLiteral("bold")).toBool());
        QCOMPARE(d.value(QStringLiteral("A6")).toString(), QStringLiteral("Всього"));
        QCOMPARE(Part(d.cell(QStringLiteral("A6")), "align").value(QStringLiteral("h")).toString(),
                 QStringLiteral("left"));
        QCOMPARE(Part(Part(d.cell(QStringLiteral("C6")), "border"), "bottom")
                     .value(QStringLiteral("style"))
                     .toString(),
                 QStringLiteral("thin"));
        // The footer: a date and a frequency kept as text.
        QCOMPARE(d.type(QStringLiteral("B8")), QStringLiteral("date"));
        QCOMPARE(d.value(QStringLiteral("B8")).toString(), QStringLiteral("2006-06-19"));
        const QJsonObject b8 = Part(d.cell(QStringLiteral("B8")), "font");
        QVERIFY(b8.value(QStringLiteral("bold")).toBool());
        QCOMPARE(b8.value(QStringLiteral("underline")).toString(), QStringLiteral("single"));
        QVERIFY(!b8.value(QStringLiteral("italic")).toBool());
        QCOMPARE(d.type(QStringLiteral("C8")), QStringLiteral("text"));
        QCOMPARE(d.value(QStringLiteral("C8")).toString(), QStringLiteral("104.5"));

        QTemporaryDir out;
        // Converts the written file to PDF through an external office program; an empty error
        // string means the file opened and converted.
        const QString error =
            ConvertWithLibreOffice(m_fix.viewer->shown.at(0), QStringLiteral("pdf"), out.path());
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
};

// Runs the test object without a GUI application. The moc include that follows is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestUExcel)
#include "tst_uexcel.moc"
