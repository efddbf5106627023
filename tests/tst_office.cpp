// The spreadsheet stand-in: typed input, the object model behind the automation-style
// references and the xlsx writer (read back by openpyxl, opened by LibreOffice).

#include "engine/DateTime.h"
#include "office/Automation.h"
#include "office/TypedInput.h"
#include "office/XlsxWriter.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/LinuxProgram.h"
#include "tests/support/StandInFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookDump.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <clocale>

#include <functional>
#include <string>
#include <string_view>
#include <sys/stat.h>

using namespace office;

// Registers both enum types with Qt's meta-type system so that QTest data columns can carry them.
Q_DECLARE_METATYPE(office::NumberFormat)
Q_DECLARE_METATYPE(office::CellValue::Kind)

namespace {

// Connects a Server first and only then looks the application up by kProgId: lookupAndWorkbooks
// shows GetActiveObject throwing OleError before the first connection.
ApplicationRef startApplication() {
    Server server;
    server.connect();
    return GetActiveObject(QString::fromLatin1(kProgId));
}

// Reads border.<side>.style from a cell of the workbook dump; QJsonValue::toObject on a missing
// key gives an empty object, so a side without a line reads as an empty string.
QString sideStyle(const QJsonObject &cell, const QString &side) {
    return cell.value(QStringLiteral("border"))
        .toObject()
        .value(side)
        .toObject()
        .value(QStringLiteral("style"))
        .toString();
}

// Reads border.<side>.color.rgb the same way; an automatic colour is written without an rgb value
// and reads as an empty string.
QString sideColour(const QJsonObject &cell, const QString &side) {
    return cell.value(QStringLiteral("border"))
        .toObject()
        .value(side)
        .toObject()
        .value(QStringLiteral("color"))
        .toObject()
        .value(QStringLiteral("rgb"))
        .toString();
}

// Runs a short Python program on the file and returns what it prints.
QString python(const QString &program, const QString &file) {
    // The file's path goes to the program as its first argument, so the script reads it as
    // sys.argv[1].
    const LinuxProgramRun p = RunLinuxProgram(QStringLiteral("/usr/bin/python3"),
                                              {QStringLiteral("-c"), program, LinuxPath(file)});
    // A run that did not finish or exited non-zero answers with its standard error behind a
    // prefix, so the caller's comparison fails showing why.
    if (!p.finished || p.exitCode != 0)
        return QStringLiteral("python failed: ") + QString::fromUtf8(p.err);
    // Trimming drops the newline that print leaves at the end.
    return QString::fromUtf8(p.out).trimmed();
}

// A workbook with something of every kind the writer handles, on its first sheet.
std::shared_ptr<Workbook> richWorkbook() {
    ApplicationRef app = startApplication();
    app.workbooks().add();
    SheetRef sheet = app.sheets(1);
    sheet.select();
    // The slashes in this name are replaced by dashes when it is set, as sheetNames shows;
    // writtenFileReadsBack expects the dashed title.
    sheet.setName(QStringLiteral("Отчет за 19/06/2006"));
    // Row 1 holds typed input of each kind: a word, a whole number, an apostrophe-led number kept
    // as the text 007, two times of day, a time past 24 hours and a short date in the system's
    // format.
    sheet.cells(1, 1).setValue(QStringLiteral("Назва"));
    sheet.cells(1, 2).setValue(QStringLiteral("12"));
    sheet.cells(1, 3).setValue(QStringLiteral("'007"));
    sheet.cells(1, 4).setValue(QStringLiteral("00:03:25"));
    sheet.cells(1, 5).setValue(QStringLiteral("6:05"));
    sheet.cells(1, 6).setValue(QStringLiteral("25:13:07"));
    sheet.cells(1, 7).setValue(ShortDateText(QDate(2006, 6, 19)));
    sheet.cells(2, 1).setValue(QStringLiteral("104.5"));

    // A two-cell range styled at once: each setter applies to both A3 and B3, which
    // writtenFileReadsBack checks cell by cell.
    RangeRef styled = sheet.range(sheet.cells(3, 1), sheet.cells(3, 2));
    styled.setValue(QStringLiteral("x"));
    styled.font().setSize(9);
    styled.font().setBold(true);
    styled.font().setItalic(true);
    styled.font().setUnderline(true);
    // Colour index 3 comes back as FFFF0000 in the file and interior index 15 as FFC0C0C0.
    styled.font().setColorIndex(3);
    styled.font().setName(QStringLiteral("Arial"));
    styled.setHorizontalAlignment(xl::Right);
    styled.setVerticalAlignment(xl::Top);
    styled.setWrapText(true);
    styled.interior().setColorIndex(15);
    styled.interior().setPattern(xl::Solid);
    // CenterShort is read back as a plain center alignment.
    sheet.cells(3, 3).setHorizontalAlignment(xl::CenterShort);
    sheet.cells(3, 4).setHorizontalAlignment(xl::Left);
    sheet.cells(3, 5).setVerticalAlignment(xl::Center);

    // Borders: a grid of thin automatic lines, a frame of thick red ones, a hairline.
    RangeRef grid = sheet.range(sheet.cells(5, 1), sheet.cells(6, 2));
    for (int i : {xl::CellLeft, xl::CellTop, xl::CellBottom, xl::CellRight}) {
        grid.borders(i).setLineStyle(xl::Continuous);
        grid.borders(i).setWeight(xl::Thin);
        grid.borders(i).setColorIndex(0);
    }
    RangeRef frame = sheet.range(sheet.cells(5, 4), sheet.cells(6, 5));
    for (int i : {xl::EdgeLeft, xl::EdgeTop, xl::EdgeBottom, xl::EdgeRight}) {
        frame.borders(i).setLineStyle(xl::Continuous);
        frame.borders(i).setWeight(xl::Thick);
        frame.borders(i).setColorIndex(3);
    }
    // A hairline and a medium line, read back as hair and medium.
    sheet.cells(5, 7).borders(xl::EdgeBottom).setLineStyle(xl::Continuous);
    sheet.cells(5, 7).borders(xl::EdgeBottom).setWeight(xl::Hairline);
    sheet.cells(6, 7).borders(xl::EdgeBottom).setLineStyle(xl::Continuous);
    sheet.cells(6, 7).borders(xl::EdgeBottom).setWeight(xl::Medium);

    // A merged block whose value stood in its second row.
    sheet.cells(9, 2).setValue(QStringLiteral("merged"));
    sheet.range(sheet.cells(8, 1), sheet.cells(9, 3)).merge();

    // Widths set on columns 1 and 3 come back with the file's cell padding added; column 2 is left
    // without a width.
    sheet.columns(1).setColumnWidth(3);
    sheet.columns(3).setColumnWidth(30);
    // The one-cell range at B2 becomes the selection the file records.
    sheet.range(sheet.cells(2, 2), sheet.cells(2, 2)).select();
    // The Application singleton's active workbook is the one the references above built.
    return Application::instance().activeWorkbook();
}

} // namespace

// Each test starts from the fixture's state: init() runs before every test, and the fixture counts
// select and block-write calls and holds the temporary folder the files are written to.
class TestOffice : public QObject {
    Q_OBJECT

    StandInFixture m_fix{StandInFixture::Boxes};

private slots:
    void initTestCase() { m_fix.initTestCase(); }
    void init() { m_fix.init(); }

    // Each row gives the text typed, the kind and number it must become, its number format, and
    // the text kept when it stays text.
    void typedInput_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CellValue::Kind>("kind");
        QTest::addColumn<double>("number");
        QTest::addColumn<NumberFormat>("format");
        QTest::addColumn<QString>("shown");
        using K = CellValue::Kind;
        using F = NumberFormat;
        // One second in days, the unit the times are counted in.
        const double s = 1.0 / 86400;
        QTest::newRow("empty") << "" << K::Empty << 0.0 << F::General << "";
        // A leading apostrophe forces text and is itself dropped, so an apostrophe alone leaves
        // empty text.
        QTest::newRow("apostrophe word") << "'x" << K::Text << 0.0 << F::General << "x";
        QTest::newRow("apostrophe number") << "'12" << K::Text << 0.0 << F::General << "12";
        QTest::newRow("apostrophe alone") << "'" << K::Text << 0.0 << F::General << "";
        QTest::newRow("whole") << "12" << K::Number << 12.0 << F::General << "";
        QTest::newRow("leading zeros") << "007" << K::Number << 7.0 << F::General << "";
        QTest::newRow("negative") << "-5" << K::Number << -5.0 << F::General << "";
        QTest::newRow("point") << "104.5" << K::Number << 104.5 << F::General << "";
        // The system's own separator and short date: a comma and dots under the tests' Russian,
        // a point and M/d/yyyy under an English Windows.
        QTest::newRow("system separator")
            << QStringLiteral("12") + QLocale::system().decimalPoint() + QStringLiteral("5")
            << K::Number << 12.5 << F::General << "";
        QTest::newRow("blanks around") << " 12 " << K::Number << 12.0 << F::General << "";
        // 205 seconds is read with seconds shown; 6:05 gives 365 minutes with the h:mm format; a
        // time of 24 hours or more gets the elapsed-hours format, 24:00 being exactly one day.
        QTest::newRow("h:mm:ss") << "00:03:25" << K::Number << 205 * s << F::TimeSeconds << "";
        QTest::newRow("h:mm") << "6:05" << K::Number << 365 * 60 * s << F::Time << "";
        QTest::newRow("past a day")
            << "25:13:07" << K::Number << (25 * 3600 + 13 * 60 + 7) * s << F::ElapsedHours << "";
        QTest::newRow("24 h:mm") << "24:00" << K::Number << 1.0 << F::ElapsedHours << "";
        // A minute field of 60 is refused, so the input stays the text it was.
        QTest::newRow("60 minutes") << "0:60" << K::Text << 0.0 << F::General << "0:60";
        QTest::newRow("date") << ShortDateText(QDate(2006, 6, 19)) << K::Number << 38887.0
                              << F::ShortDate << "";
        // The file format's 1900 counts a 29 February that never was.
        QTest::newRow("early 1900")
            << ShortDateText(QDate(1900, 1, 15)) << K::Number << 15.0 << F::ShortDate << "";
        // A day the month does not have is kept as text rather than moved on into the next month.
        QTest::newRow("no such date")
            << "31.02.2006" << K::Text << 0.0 << F::General << "31.02.2006";
        QTest::newRow("word") << "Назва" << K::Text << 0.0 << F::General << "Назва";
        QTest::newRow("dashes") << "---" << K::Text << 0.0 << F::General << "---";
        QTest::newRow("digits and words") << "12 a" << K::Text << 0.0 << F::General << "12 a";
    }
    void typedInput() {
        QFETCH(QString, text);
        QFETCH(CellValue::Kind, kind);
        QFETCH(double, number);
        QFETCH(NumberFormat, format);
        QFETCH(QString, shown);
        // Numbers are compared within 1e-12 because times are fractions of a day; the text is
        // compared only for Text values.
        const CellValue v = ReadTypedInput(text);
        QCOMPARE(v.kind, kind);
        QCOMPARE(v.format, format);
        if (kind == CellValue::Kind::Number)
            QVERIFY2(qAbs(v.number - number) < 1e-12, qPrintable(QString::number(v.number)));
        if (kind == CellValue::Kind::Text)
            QCOMPARE(v.text, shown);
    }

    // The short date format is taken from a function set here, so the slash layout is read even
    // when the system's format has dots.
    void slashDateIsReadInThatFormat() {
        ShortDateFormat.set([] { return QStringLiteral("M/d/yyyy"); });
        const CellValue v = ReadTypedInput(QStringLiteral("6/19/2006"));
        QCOMPARE(v.format, NumberFormat::ShortDate);
        // The same day count as the date row of typedInput.
        QCOMPARE(v.number, 38887.0);
    }

    void sheetNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected"); // empty: refused
        // Each forbidden character is replaced by a dash; 31 characters are kept and 32 refused,
        // as are an empty name, one starting with an apostrophe and one equal to an existing
        // sheet's name but for case.
        QTest::newRow("slashes") << "Отчет за 19/06/2006"
                                 << "Отчет за 19-06-2006";
        QTest::newRow("every forbidden") << "a:b\\c/d?e*f[g]h"
                                         << "a-b-c-d-e-f-g-h";
        QTest::newRow("31 characters") << QString(31, QLatin1Char('x')) << QString(31, 'x');
        QTest::newRow("32 characters") << QString(32, QLatin1Char('x')) << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("leading apostrophe") << "'x"
                                            << "";
        QTest::newRow("taken, other case") << "лист2"
                                           << "";
    }
    void sheetNames() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        ApplicationRef app = startApplication();
        app.workbooks().add();
        SheetRef sheet = app.sheets(1);
        // A refused name throws AutomationError and leaves the new workbook's default first-sheet
        // name in place.
        if (expected.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(AutomationError, sheet.setName(name));
            QCOMPARE(sheet.name(), QStringLiteral("Лист1"));
        } else {
            sheet.setName(name);
            QCOMPARE(sheet.name(), expected);
        }
    }

    void emptyReferencesReferToNoObject() {
        // Every default-constructed reference type, each put to one use; each use must throw
        // NoObjectError.
        const std::vector<std::pair<const char *, std::function<void()>>> uses = {
            {"application", [] { ApplicationRef().workbooks(); }},
            {"visible", [] { ApplicationRef().setVisible(true); }},
            {"workbooks", [] { WorkbooksRef().add(); }},
            {"sheet", [] { SheetRef().cells(1, 1); }},
            {"sheet name", [] { SheetRef().setName(QStringLiteral("x")); }},
            {"range", [] { RangeRef().select(); }},
            {"range value", [] { RangeRef().setValue(QStringLiteral("x")); }},
            {"font", [] { FontRef().setBold(true); }},
            {"interior", [] { InteriorRef().setPattern(xl::Solid); }},
            {"border", [] { BorderRef().setWeight(xl::Thin); }},
            {"column", [] { ColumnRef().setColumnWidth(3); }},
        };
        for (const auto &[name, use] : uses) {
            try {
                use();
                // Reached only when the use did not throw; the catch below checks the message.
                QFAIL(name);
            } catch (const NoObjectError &e) {
                QVERIFY2(e.message().contains(QStringLiteral("refers to no automation object")),
                         name);
            }
        }
    }

    void lookupAndWorkbooks() {
        // Nothing runs until the first connection.
        QVERIFY_THROWS_EXCEPTION(OleError, GetActiveObject(QString::fromLatin1(kProgId)));
        ApplicationRef app = startApplication();
        QVERIFY_THROWS_EXCEPTION(OleError, GetActiveObject(QStringLiteral("Other.Application")));
        // A sheet cannot be looked up before any workbook exists.
        QVERIFY_THROWS_EXCEPTION(AutomationError, app.sheets(1)); // no workbook yet

        app.workbooks().add();
        QCOMPARE(Application::instance().workbooks().size(), size_t(1));
        // A new workbook has exactly three sheets: index 3 is the last, and 0 and 4 are refused.
        QCOMPARE(app.sheets(3).name(), QStringLiteral("Лист3"));
        QVERIFY_THROWS_EXCEPTION(AutomationError, app.sheets(0));
        QVERIFY_THROWS_EXCEPTION(AutomationError, app.sheets(4));

        // A workbook from a template is refused with a message naming the template's path, and the
        // failed add leaves the workbook count at one.
        try {
            app.workbooks().add(QStringLiteral("/srv/templates/report.xlt"));
            QFAIL("a template was accepted");
        } catch (const AutomationError &e) {
            QVERIFY(e.message().contains(QStringLiteral("/srv/templates/report.xlt")));
        }
        QCOMPARE(Application::instance().workbooks().size(), size_t(1));
    }

    void selectionFollowsTheActiveSheet() {
        ApplicationRef app = startApplication();
        app.workbooks().add();
        SheetRef first = app.sheets(1);
        SheetRef second = app.sheets(2);
        // Only the active sheet of the active workbook has a selection to change.
        QVERIFY_THROWS_EXCEPTION(AutomationError, second.cells(2, 2).select());
        second.select();
        // The corners are given in reverse order and the selection still comes out as the block
        // from row 2 column 2 to row 3 column 4.
        RangeRef block = app.range(second.cells(3, 4), second.cells(2, 2));
        block.select();
        QCOMPARE(app.selection().block(), (Block{2, 2, 3, 4}));
        QCOMPARE(app.selection().sheet(), second.sheet());
        // Two selects were counted: the sheet's and the block's.
        QCOMPARE(m_fix.selects, 2);
        QVERIFY_THROWS_EXCEPTION(AutomationError, first.cells(1, 1).select());
        // A new workbook takes the selection with it.
        app.workbooks().add();
        // The second sheet now belongs to a workbook that is not active, so it can no longer be
        // selected, and the selection has moved to the new workbook's first sheet.
        QVERIFY_THROWS_EXCEPTION(AutomationError, second.select());
        QCOMPARE(app.selection().sheet(), app.sheets(1).sheet());
    }

    void mergeKeepsOneValue_data() {
        QTest::addColumn<QStringList>("filled"); // cell as "r,c=text"
        QTest::addColumn<QString>("kept");
        QTest::newRow("empty block") << QStringList() << "";
        // The kept value is the first filled cell in row order, then column: in "row before
        // column" the cell in row 2, column 3, wins over the one in row 3, column 1.
        QTest::newRow("value in the last cell") << QStringList{"3,3=late"} << "late";
        QTest::newRow("row before column") << QStringList{"3,1=lower", "2,3=upper"} << "upper";
        QTest::newRow("first cell wins") << QStringList{"2,1=first", "2,2=second"} << "first";
    }
    void mergeKeepsOneValue() {
        QFETCH(QStringList, filled);
        QFETCH(QString, kept);
        ApplicationRef app = startApplication();
        app.workbooks().add();
        SheetRef sheet = app.sheets(1);
        for (const QString &f : filled) {
            // "3,1=lower" gives row 3, column 1 and the text lower.
            const int r = f.section(',', 0, 0).toInt();
            const int c = f.section(',', 1).section('=', 0, 0).toInt();
            sheet.cells(r, c).setValue(f.section('=', 1));
        }
        // The block spans rows 2 to 3 and columns 1 to 3; the kept value must end in its top-left
        // cell and every other cell be emptied, so at most one cell holds a value.
        sheet.range(sheet.cells(2, 1), sheet.cells(3, 3)).merge();
        const Worksheet &ws = *sheet.sheet();
        QCOMPARE(ws.merges().size(), size_t(1));
        QCOMPARE(ws.cell(2, 1).value.text, kept);
        int values = 0;
        for (const auto &[key, cell] : ws.cells())
            values += cell.value.isEmpty() ? 0 : 1;
        QCOMPARE(values, kept.isEmpty() ? 0 : 1);
    }

    void overlappingMergesBecomeOne() {
        ApplicationRef app = startApplication();
        app.workbooks().add();
        SheetRef sheet = app.sheets(1);
        // The two blocks share the cell in row 2, column 1, so they become one block over their
        // bounding box, rows 1 to 2 and columns 1 to 3.
        sheet.range(sheet.cells(1, 1), sheet.cells(2, 1)).merge();
        sheet.range(sheet.cells(2, 1), sheet.cells(2, 3)).merge();
        QCOMPARE(sheet.sheet()->merges(), (std::vector<Block>{{1, 1, 2, 3}}));
        // Merging a single cell adds no merged block.
        sheet.cells(5, 5).merge(); // one cell: nothing to merge
        QCOMPARE(sheet.sheet()->merges().size(), size_t(1));
    }

    void borderIndices_data() {
        QTest::addColumn<int>("index");
        // For each cell of the 2 x 3 block (rows 1-2, columns 1-3), the sides that get a line,
        // as "LTBR" letters, "D" down diagonal, "U" up diagonal.
        QTest::addColumn<QStringList>("sides");
        // Indices 1 to 6 mark the given side of every cell; 7 to 10 only the cells on that edge of
        // the block.
        QTest::newRow("1 left") << 1 << QStringList{"L", "L", "L", "L", "L", "L"};
        QTest::newRow("2 top") << 2 << QStringList{"T", "T", "T", "T", "T", "T"};
        QTest::newRow("3 bottom") << 3 << QStringList{"B", "B", "B", "B", "B", "B"};
        QTest::newRow("4 right") << 4 << QStringList{"R", "R", "R", "R", "R", "R"};
        QTest::newRow("5 down") << 5 << QStringList{"D", "D", "D", "D", "D", "D"};
        QTest::newRow("6 up") << 6 << QStringList{"U", "U", "U", "U", "U", "U"};
        QTest::newRow("7 edge left") << 7 << QStringList{"L", "", "", "L", "", ""};
        QTest::newRow("8 edge top") << 8 << QStringList{"T", "T", "T", "", "", ""};
        QTest::newRow("9 edge bottom") << 9 << QStringList{"", "", "", "B", "B", "B"};
        QTest::newRow("10 edge right") << 10 << QStringList{"", "", "R", "", "", "R"};
        // Inside vertical draws the lines between columns: the first column gets its right side,
        // the middle one both sides, the last its left; inside horizontal gives row 1 its bottom
        // and row 2 its top.
        QTest::newRow("11 inside vertical") << 11 << QStringList{"R", "LR", "L", "R", "LR", "L"};
        QTest::newRow("12 inside horizontal") << 12 << QStringList{"B", "B", "B", "T", "T", "T"};
    }
    void borderIndices() {
        QFETCH(int, index);
        QFETCH(QStringList, sides);
        ApplicationRef app = startApplication();
        app.workbooks().add();
        SheetRef sheet = app.sheets(1);
        // Only the line style is set, so a side counts as drawn exactly when its style is
        // Continuous.
        sheet.range(sheet.cells(1, 1), sheet.cells(2, 3))
            .borders(index)
            .setLineStyle(xl::Continuous);
        for (int r = 1; r <= 2; ++r) {
            for (int c = 1; c <= 3; ++c) {
                const CellStyle &s = sheet.sheet()->cell(r, c).style;
                QString got;
                const std::pair<char, const BorderLine *> all[] = {
                    {'L', &s.left},  {'T', &s.top},          {'B', &s.bottom},
                    {'R', &s.right}, {'D', &s.diagonalDown}, {'U', &s.diagonalUp}};
                for (const auto &[letter, line] : all) {
                    if (line->lineStyle == xl::Continuous)
                        got += QLatin1Char(letter);
                }
                // The expected entries run row by row: row 2, column 1 is entry 3. Both strings
                // are sorted so LR and RL compare equal.
                QString want = sides.at((r - 1) * 3 + c - 1);
                std::sort(want.begin(), want.end());
                std::sort(got.begin(), got.end());
                QCOMPARE(got, want);
            }
        }
        // 0 and 13 lie outside the twelve indices and are refused.
        QVERIFY_THROWS_EXCEPTION(AutomationError, sheet.cells(1, 1).borders(13));
        QVERIFY_THROWS_EXCEPTION(AutomationError, sheet.cells(1, 1).borders(0));
    }

    void valuesTheApplicationRefuses_data() {
        QTest::addColumn<std::function<void(const RangeRef &)>>("use");
        using U = std::function<void(const RangeRef &)>;
        // Each row is a value the setters refuse: font sizes 0 and 410, colour indices 0 and 57
        // (60 for a border), an empty font name, alignment 2, vertical alignment 1, pattern 2,
        // weights 0 and 3, line style 2, and two values for a block of three cells.
        QTest::newRow("font size 0") << U([](const RangeRef &r) { r.font().setSize(0); });
        QTest::newRow("font size 410") << U([](const RangeRef &r) { r.font().setSize(410); });
        QTest::newRow("font colour 0") << U([](const RangeRef &r) { r.font().setColorIndex(0); });
        QTest::newRow("font colour 57") << U([](const RangeRef &r) { r.font().setColorIndex(57); });
        QTest::newRow("empty font name") << U([](const RangeRef &r) { r.font().setName({}); });
        QTest::newRow("alignment 2") << U([](const RangeRef &r) { r.setHorizontalAlignment(2); });
        QTest::newRow("vertical 1") << U([](const RangeRef &r) { r.setVerticalAlignment(1); });
        QTest::newRow("fill colour 0")
            << U([](const RangeRef &r) { r.interior().setColorIndex(0); });
        QTest::newRow("pattern 2") << U([](const RangeRef &r) { r.interior().setPattern(2); });
        QTest::newRow("weight 0") << U([](const RangeRef &r) { r.borders(7).setWeight(0); });
        QTest::newRow("weight 3") << U([](const RangeRef &r) { r.borders(7).setWeight(3); });
        QTest::newRow("line style 2") << U([](const RangeRef &r) { r.borders(7).setLineStyle(2); });
        QTest::newRow("border colour 60")
            << U([](const RangeRef &r) { r.borders(7).setColorIndex(60); });
        QTest::newRow("two values for three cells") << U([](const RangeRef &r) {
            r.setValue(QList<QStringList>{{QStringLiteral("a"), QStringLiteral("b")}});
        });
    }
    void valuesTheApplicationRefuses() {
        QFETCH(std::function<void(const RangeRef &)>, use);
        ApplicationRef app = startApplication();
        app.workbooks().add();
        SheetRef sheet = app.sheets(1);
        const RangeRef block = sheet.range(sheet.cells(1, 1), sheet.cells(1, 3));
        // Each use is applied to a one-row block of three cells.
        QVERIFY_THROWS_EXCEPTION(AutomationError, use(block));
        // Refused values change nothing.
        for (int c = 1; c <= 3; ++c) {
            const Cell &cell = sheet.sheet()->cell(1, c);
            QVERIFY(cell.style == CellStyle());
            QVERIFY(cell.value.isEmpty());
        }
    }

    void borderColourZeroIsAutomatic() {
        ApplicationRef app = startApplication();
        app.workbooks().add();
        const RangeRef cell = app.sheets(1).cells(1, 1);
        cell.borders(xl::EdgeLeft).setColorIndex(5);
        // Setting index 0 after another colour stores xl::Automatic, not the number 0.
        cell.borders(xl::EdgeLeft).setColorIndex(0);
        QCOMPARE(cell.sheet()->cell(1, 1).style.left.colorIndex, xl::Automatic);
    }

    void blockWriteInOneCall() {
        ApplicationRef app = startApplication();
        app.workbooks().add();
        SheetRef sheet = app.sheets(1);
        sheet.cells(2, 3).setValue(QStringLiteral("old"));
        // One call writes the whole two-by-two block starting at B1; each text is read as typed
        // input.
        sheet.range(sheet.cells(1, 2), sheet.cells(2, 3))
            .setValue(QList<QStringList>{{"1", "'a"}, {"00:01:00", ""}});
        // The fixture counts one block write for the call, not one per cell.
        QCOMPARE(m_fix.blockWrites, 1);
        const Worksheet &ws = *sheet.sheet();
        QCOMPARE(ws.cell(1, 2).value, CellValue::makeNumber(1));
        QCOMPARE(ws.cell(1, 3).value, CellValue::makeText(QStringLiteral("a")));
        QCOMPARE(ws.cell(2, 2).value.format, NumberFormat::TimeSeconds);
        // The empty text given for C2 clears the old value it held.
        QVERIFY(ws.cell(2, 3).value.isEmpty()); // an empty value empties the cell
        // The whole sheet is addressable, but not something to style cell by cell.
        QVERIFY_THROWS_EXCEPTION(AutomationError, sheet.cells().font().setBold(true));
    }

    void insertRowsMovesCellsAndMerges() {
        ApplicationRef app = startApplication();
        app.workbooks().add();
        SheetRef sheet = app.sheets(1);
        sheet.cells(1, 1).setValue(QStringLiteral("above"));
        sheet.cells(3, 2).setValue(QStringLiteral("below"));
        sheet.range(sheet.cells(2, 1), sheet.cells(4, 1)).merge(); // spans the insertion
        sheet.range(sheet.cells(5, 1), sheet.cells(5, 2)).merge(); // below it
        // A row inserted at row 3 pushes every row from there down by one: the value in row 3
        // moves to row 4, the merge from rows 2 to 4 that spans the insertion grows to row 5, and
        // the merge in row 5 moves to row 6.
        app.cells().item(3, 1).entireRow().insert();
        const Worksheet &ws = *sheet.sheet();
        QCOMPARE(ws.cell(1, 1).value.text, QStringLiteral("above"));
        QVERIFY(ws.cell(3, 2).value.isEmpty());
        QCOMPARE(ws.cell(4, 2).value.text, QStringLiteral("below"));
        QCOMPARE(ws.merges(), (std::vector<Block>{{2, 1, 5, 1}, {6, 1, 6, 2}}));
        // Only an entire row can be inserted; a single cell refuses.
        QVERIFY_THROWS_EXCEPTION(AutomationError, sheet.cells(3, 1).insert());
    }

    void writtenFileReadsBack() {
        const auto workbook = richWorkbook();
        const QString path = m_fix.tmp.filePath(QStringLiteral("rich.xlsx"));
        WriteXlsx(*workbook, path);
        // DumpWorkbook reads the file back into JSON; its error text is shown when the read fails.
        const WorkbookDump d = DumpWorkbook(path);
        QVERIFY2(d.ok(), qPrintable(d.error));

        QCOMPARE(d.title(), QStringLiteral("Отчет за 19-06-2006"));
        // The workbook's three sheets are all written, though only the first was filled.
        QCOMPARE(d.root.value(QStringLiteral("sheets")).toArray().size(), 3);
        QCOMPARE(d.selection(), QStringLiteral("B2"));
        QCOMPARE(d.width(QStringLiteral("A")), 3.0 + 0.7109375); // the file adds cell padding
        QCOMPARE(d.width(QStringLiteral("C")), 30.0 + 0.7109375);
        // A column without a set width reads as -1.
        QCOMPARE(d.width(QStringLiteral("B")), -1.0);
        QCOMPARE(d.merged(), QStringList{QStringLiteral("A8:C9")});

        // Values, their types and number formats.
        struct Expected {
            const char *ref, *type;
            QJsonValue value;
            const char *format;
        };
        // Times come back as whole seconds and the date as its ISO text, each with the number
        // format the typed input chose.
        const Expected values[] = {
            {"A1", "text", QStringLiteral("Назва"), "General"},
            {"B1", "number", 12, "General"},
            {"C1", "text", QStringLiteral("007"), "General"},
            {"D1", "time", 205, "h:mm:ss"},
            {"E1", "time", 6 * 3600 + 5 * 60, "h:mm"},
            {"F1", "time", 25 * 3600 + 13 * 60 + 7, "[h]:mm:ss"},
            {"G1", "date", QStringLiteral("2006-06-19"), "mm-dd-yy"},
            {"A2", "number", 104.5, "General"},
            {"A8", "text", QStringLiteral("merged"), "General"},
        };
        for (const Expected &e : values) {
            const QString ref = QLatin1String(e.ref);
            QCOMPARE(d.type(ref), QLatin1String(e.type));
            QCOMPARE(d.value(ref), e.value);
            QCOMPARE(d.cell(ref).value(QStringLiteral("format")).toString(),
                     QLatin1String(e.format));
        }
        // B9 is empty because the merge moved its value to A8.
        QCOMPARE(d.type(QStringLiteral("B9")), QStringLiteral("empty"));

        // Fonts, alignment, fill.
        for (const char *ref : {"A3", "B3"}) {
            const QJsonObject c = d.cell(QLatin1String(ref));
            const QJsonObject font = Part(c, "font");
            QCOMPARE(font.value(QStringLiteral("size")).toDouble(), 9.0);
            QVERIFY(font.value(QStringLiteral("bold")).toBool());
            QVERIFY(font.value(QStringLiteral("italic")).toBool());
            QCOMPARE(font.value(QStringLiteral("underline")).toString(), QStringLiteral("single"));
            QCOMPARE(font.value(QStringLiteral("name")).toString(), QStringLiteral("Arial"));
            QCOMPARE(Part(font, "color").value(QStringLiteral("rgb")).toString(),
                     QStringLiteral("FFFF0000"));
            QCOMPARE(Part(c, "align").value(QStringLiteral("h")).toString(),
                     QStringLiteral("right"));
            QCOMPARE(Part(c, "align").value(QStringLiteral("v")).toString(), QStringLiteral("top"));
            QVERIFY(Part(c, "align").value(QStringLiteral("wrap")).toBool());
            QCOMPARE(Part(c, "fill").value(QStringLiteral("pattern")).toString(),
                     QStringLiteral("solid"));
            QCOMPARE(Part(Part(c, "fill"), "fg").value(QStringLiteral("rgb")).toString(),
                     QStringLiteral("FFC0C0C0"));
        }
        QCOMPARE(Part(d.cell(QStringLiteral("C3")), "align").value(QStringLiteral("h")).toString(),
                 QStringLiteral("center"));
        QCOMPARE(Part(d.cell(QStringLiteral("D3")), "align").value(QStringLiteral("h")).toString(),
                 QStringLiteral("left"));
        QCOMPARE(Part(d.cell(QStringLiteral("E3")), "align").value(QStringLiteral("v")).toString(),
                 QStringLiteral("center"));
        // An untouched cell has the default font: not bold, size 11.
        const QJsonObject plainFont = Part(d.cell(QStringLiteral("A1")), "font");
        QVERIFY(!plainFont.value(QStringLiteral("bold")).toBool());
        QCOMPARE(plainFont.value(QStringLiteral("size")).toDouble(), 11.0);

        // Borders: every side of the grid, only the outline of the frame.
        for (const char *ref : {"A5", "B5", "A6", "B6"}) {
            for (const char *side : {"left", "top", "bottom", "right"}) {
                const QJsonObject c = d.cell(QLatin1String(ref));
                QCOMPARE(sideStyle(c, QLatin1String(side)), QStringLiteral("thin"));
                QCOMPARE(sideColour(c, QLatin1String(side)), QString()); // automatic
            }
        }
        // D5 is the frame's top-left cell, so only its left and top sides are on the outline; the
        // bottom-right cell E6 carries the right side.
        const QJsonObject d5 = d.cell(QStringLiteral("D5"));
        QCOMPARE(sideStyle(d5, QStringLiteral("left")), QStringLiteral("thick"));
        QCOMPARE(sideStyle(d5, QStringLiteral("top")), QStringLiteral("thick"));
        QCOMPARE(sideColour(d5, QStringLiteral("top")), QStringLiteral("FFFF0000"));
        QCOMPARE(sideStyle(d5, QStringLiteral("right")), QString());
        QCOMPARE(sideStyle(d5, QStringLiteral("bottom")), QString());
        QCOMPARE(sideStyle(d.cell(QStringLiteral("E6")), QStringLiteral("right")),
                 QStringLiteral("thick"));
        QCOMPARE(sideStyle(d.cell(QStringLiteral("G5")), QStringLiteral("bottom")),
                 QStringLiteral("hair"));
        QCOMPARE(sideStyle(d.cell(QStringLiteral("G6")), QStringLiteral("bottom")),
                 QStringLiteral("medium"));
    }

    void wrappedTextGrowsItsRow() {
        ApplicationRef app = startApplication();
        app.workbooks().add();
        SheetRef sheet = app.sheets(1);
        sheet.select();
        // A column width of 11 is narrow enough for the long text to need three lines when
        // wrapped.
        sheet.columns(1).setColumnWidth(11);
        const QString long_ = QStringLiteral("Тривалiсть звучання (хронометраж) у хвилинах");
        // Row 1: wrapped and too long for its column. Row 2: the same text, not wrapped.
        // Row 3: wrapped but short. Rows 5 and 6: a merged block whose text needs more than both.
        sheet.cells(1, 1).setValue(long_);
        sheet.cells(1, 1).setWrapText(true);
        sheet.cells(2, 1).setValue(long_);
        sheet.cells(3, 1).setValue(QStringLiteral("x"));
        sheet.cells(3, 1).setWrapText(true);
        RangeRef tall = sheet.range(sheet.cells(5, 1), sheet.cells(6, 1));
        tall.setValue(long_ + QLatin1Char(' ') + long_);
        tall.setWrapText(true);
        tall.merge();
        const QString path = m_fix.tmp.filePath(QStringLiteral("rows.xlsx"));
        WriteXlsx(*Application::instance().activeWorkbook(), path);
        const WorkbookDump d = DumpWorkbook(path);
        QVERIFY2(d.ok(), qPrintable(d.error));
        // Three lines at 15 points each need at least 45.
        QVERIFY2(d.height(1) >= 45, qPrintable(QString::number(d.height(1)))); // three lines
        // Rows whose text is not wrapped, or fits on one line, get no height of their own and read
        // as -1.
        QCOMPARE(d.height(2), -1.0);
        QCOMPARE(d.height(3), -1.0);
        // The merged block's height goes to its last row only: row 5 keeps the default 15, so 15
        // plus row 6 must cover twice the three-line height.
        QCOMPARE(d.height(5), -1.0);
        QVERIFY(15 + d.height(6) >= 2 * d.height(1));
    }

    // A height the sheet sets holds for its row, also after rows are inserted above it; a row
    // of wrapped text set lower still grows to show it whole.
    void setRowHeightsReadBack() {
        // Built on the model directly, without the automation references.
        Workbook workbook(1);
        Worksheet &sheet = *workbook.sheet(1);
        sheet.setColumnWidth(1, 11);
        sheet.cellForWrite(2, 1).value = CellValue::makeText(QStringLiteral("коротко"));
        sheet.setRowHeight(2, 12);
        // A height set on a row with no cell is still written.
        sheet.setRowHeight(4, 30); // no cell at all
        Cell &wrapped = sheet.cellForWrite(6, 1);
        wrapped.value =
            CellValue::makeText(QStringLiteral("Тривалiсть звучання (хронометраж) у хвилинах"));
        wrapped.style.wrap = true;
        // A height lower than the wrapped text needs is raised when the file is written.
        sheet.setRowHeight(6, 12);
        // Inserting one row at row 1 moves every row down by one: the set heights move to rows 3,
        // 5 and 7, and the new row 2 has none.
        sheet.insertRows(1, 1);
        const QString path = m_fix.tmp.filePath(QStringLiteral("heights.xlsx"));
        WriteXlsx(workbook, path);
        const WorkbookDump d = DumpWorkbook(path);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.height(2), -1.0);
        QCOMPARE(d.height(3), 12.0);
        QCOMPARE(d.height(5), 30.0);
        QVERIFY2(d.height(7) >= 45, qPrintable(QString::number(d.height(7))));
    }

    void pageSetupReadsBack_data() {
        QTest::addColumn<bool>("fit");
        QTest::addColumn<int>("wide");
        QTest::addColumn<int>("tall");
        QTest::addColumn<int>("paper");
        // The untouched row never sets fitToPages, so its width and height counts are not checked,
        // and paper size 0 is read back as absent.
        QTest::newRow("untouched") << false << 1 << 1 << 0;
        QTest::newRow("one page wide, as tall as it runs, A4") << true << 1 << 0 << 9;
        QTest::newRow("two by three") << true << 2 << 3 << 0;
    }

    void pageSetupReadsBack() {
        QFETCH(bool, fit);
        QFETCH(int, wide);
        QFETCH(int, tall);
        QFETCH(int, paper);
        const auto workbook = richWorkbook();
        PageSetup setup;
        setup.fitToPages = fit;
        setup.pagesWide = wide;
        setup.pagesTall = tall;
        setup.paperSize = paper;
        workbook->sheet(1)->setPageSetup(setup);
        const QString path =
            m_fix.tmp.filePath(QStringLiteral("page-%1.xlsx").arg(QTest::currentDataTag()));
        WriteXlsx(*workbook, path);
        const WorkbookDump d = DumpWorkbook(path);
        QVERIFY2(d.ok(), qPrintable(d.error));
        const QJsonObject page = Part(d.root, "page");
        QCOMPARE(page.value(QStringLiteral("fitToPage")).toBool(), fit);
        if (fit) {
            // A count the file leaves out reads as 1, and an absent paper size as 0.
            QCOMPARE(page.value(QStringLiteral("fitToWidth")).toInt(1), wide);
            QCOMPARE(page.value(QStringLiteral("fitToHeight")).toInt(1), tall);
        }
        QCOMPARE(page.value(QStringLiteral("paperSize")).toInt(0), paper);
    }

    // A long table's view and print: its header row frozen and repeated on every printed page,
    // a filter over the table, and blocks that each start a page. Written whole and streamed a
    // row at a time alike, read back by openpyxl, and printed so by LibreOffice.
    void viewAndPrintReadBack_data() {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("whole") << false;
        QTest::newRow("a row at a time") << true;
    }

    void viewAndPrintReadBack() {
        SKIP_ON_WINDOWS("LibreOffice prints it");
        QFETCH(bool, streamed);
        Workbook workbook(1);
        Worksheet &sheet = *workbook.sheet(1);
        sheet.setName(QStringLiteral("Записи"));
        const QStringList heads{QStringLiteral("Назва"), QStringLiteral("Виконавець"),
                                QStringLiteral("Секунди")};
        // Row 1 holds the headers, rows 2 to 31 thirty records.
        for (int c = 1; c <= 3; ++c)
            sheet.cellForWrite(1, c).value = CellValue::makeText(heads[c - 1]);
        for (int r = 2; r <= 31; ++r) {
            sheet.cellForWrite(r, 1).value = CellValue::makeText(QStringLiteral("Пісня %1").arg(r));
            sheet.cellForWrite(r, 2).value = CellValue::makeText(QStringLiteral("Гурт"));
            sheet.cellForWrite(r, 3).value = CellValue::makeNumber(r * 10);
        }
        // One row frozen and no columns: the frozen pane starts at A2.
        sheet.freezePanes({1, 0});
        sheet.setAutoFilter(Block{1, 1, 31, 3});
        PageSetup page;
        page.paperSize = 9;
        page.landscape = true;
        page.scale = 80;
        page.titleRows = RowSpan{1, 1};
        // The breaks are sorted, the repeated 22 and the break before row 1 dropped; the file
        // stores a break after a row, so 12 and 22 come back as 11 and 21, giving pages of rows 1
        // to 11, 12 to 21 and 22 to 31.
        page.breaksBefore = {22, 12, 1, 22}; // in any order; before the first row there is none
        sheet.setPageSetup(page);
        const QString path = m_fix.tmp.filePath(
            QStringLiteral("view-%1.xlsx")
                .arg(streamed ? QStringLiteral("row") : QStringLiteral("whole")));
        // placeReplacing puts the stream's file at the path whether or not one is there; both ways
        // must read back alike.
        if (streamed) {
            XlsxStream stream(path);
            stream.addSheet(sheet);
            stream.placeReplacing(path);
        } else {
            WriteXlsx(workbook, path);
        }
        const WorkbookDump d = DumpWorkbook(path);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.root.value(QStringLiteral("freeze")).toString(), QStringLiteral("A2"));
        QCOMPARE(d.root.value(QStringLiteral("autoFilter")).toString(), QStringLiteral("A1:C31"));
        const QJsonObject setup = Part(d.root, "page");
        QCOMPARE(setup.value(QStringLiteral("printTitleRows")).toString(), QStringLiteral("1:1"));
        QCOMPARE(setup.value(QStringLiteral("rowBreaks")).toArray(), (QJsonArray{11, 21}));
        QCOMPARE(setup.value(QStringLiteral("scale")).toInt(), 80);
        QCOMPARE(setup.value(QStringLiteral("orientation")).toString(),
                 QStringLiteral("landscape"));

        // Three pages, one per block, each under the header.
        const PdfText text = PrintedText(path);
        QVERIFY2(text.error.isEmpty(), qPrintable(text.error));
        QCOMPARE(text.pages, 3);
        // The repeated title row puts the first header's text on each of the three pages.
        QCOMPARE(text.lines.count(QStringLiteral("Назва")), 3);
    }

    // A wide table printed a block of columns a page, its key column and header on each, the
    // pages of a band of rows going across before the next band: read back by openpyxl, and
    // printed in that order by LibreOffice.
    void wideSheetPrintsABlockAPage() {
        SKIP_ON_WINDOWS("LibreOffice prints it");
        Workbook workbook(1);
        Worksheet &sheet = *workbook.sheet(1);
        // Three blocks of four wide columns after a key column; forty rows so that the break
        // before row 22 makes two bands.
        constexpr int kBlocks = 3, kPerBlock = 4, kRows = 40;
        sheet.cellForWrite(1, 1).value = CellValue::makeText(QStringLiteral("День"));
        sheet.setColumnWidth(1, 12);
        for (int b = 1; b <= kBlocks; ++b) {
            // Block b starts at column 2, 6 or 10, each holding its label in row 1 and its texts
            // down its first column.
            const int first = 2 + (b - 1) * kPerBlock;
            sheet.cellForWrite(1, first).value =
                CellValue::makeText(QStringLiteral("Блок%1").arg(b));
            for (int c = first; c < first + kPerBlock; ++c)
                sheet.setColumnWidth(c, 24);
            for (int r = 2; r <= kRows; ++r)
                sheet.cellForWrite(r, first).value =
                    CellValue::makeText(QStringLiteral("р%1б%2").arg(r).arg(b));
        }
        for (int r = 2; r <= kRows; ++r)
            sheet.cellForWrite(r, 1).value = CellValue::makeNumber(r);
        PageSetup page;
        page.paperSize = 9;
        page.landscape = true;
        page.titleRows = RowSpan{1, 1};
        page.titleColumns = ColumnSpan{1, 1};
        page.breaksBefore = {22};
        // Sorted and with the break before column 1 dropped, these come back as breaks after
        // columns 5 and 9, one block a page.
        page.columnBreaksBefore = {10, 6, 1}; // before the first column there is none
        page.acrossThenDown = true;
        sheet.setPageSetup(page);
        const QString path = m_fix.tmp.filePath(QStringLiteral("wide.xlsx"));
        WriteXlsx(workbook, path);
        const WorkbookDump d = DumpWorkbook(path);
        QVERIFY2(d.ok(), qPrintable(d.error));
        const QJsonObject setup = Part(d.root, "page");
        QCOMPARE(setup.value(QStringLiteral("printTitleCols")).toString(), QStringLiteral("A:A"));
        QCOMPARE(setup.value(QStringLiteral("colBreaks")).toArray(), (QJsonArray{5, 9}));
        QCOMPARE(setup.value(QStringLiteral("rowBreaks")).toArray(), (QJsonArray{21}));
        QCOMPARE(setup.value(QStringLiteral("pageOrder")).toString(),
                 QStringLiteral("overThenDown"));

        const PdfText text = PrintedText(path);
        QVERIFY2(text.error.isEmpty(), qPrintable(text.error));
        // Three blocks across by two bands of rows make six pages, each carrying A1, which lies in
        // both the title row and the title column.
        QCOMPARE(text.pages, kBlocks * 2);
        QCOMPARE(text.lines.count(QStringLiteral("День")), kBlocks * 2);
        // The first band's last block before the second band's first.
        const qsizetype lastOfFirstBand = text.lines.indexOf(QStringLiteral("р21б3"));
        const qsizetype firstOfSecondBand = text.lines.indexOf(QStringLiteral("р22б1"));
        QVERIFY2(lastOfFirstBand >= 0 && firstOfSecondBand >= 0, qPrintable(text.lines.join(u' ')));
        QVERIFY(lastOfFirstBand < firstOfSecondBand);
    }

    void sameWorkbookSameFile() {
        const auto workbook = richWorkbook();
        const QString a = m_fix.tmp.filePath(QStringLiteral("same-a.xlsx"));
        const QString b = m_fix.tmp.filePath(QStringLiteral("same-b.xlsx"));
        WriteXlsx(*workbook, a);
        // Waiting past the two seconds means that any time of writing stored in the archive would
        // differ between the two files.
        QTest::qWait(2100); // past the two-second grain of archive times
        WriteXlsx(*workbook, b);
        QFile fa(a), fb(b);
        QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        QVERIFY(fa.readAll() == fb.readAll());
        // Neither the document nor the archive carries the time of writing.
        const QString times = python(
            QStringLiteral("import sys, zipfile\n"
                           "z = zipfile.ZipFile(sys.argv[1])\n"
                           "print(sorted(set(str(i.date_time) for i in z.infolist())))\n"
                           "print('2000-01-01T00:00:00Z' in z.read('docProps/core.xml').decode())"),
            a);
        // The script prints the set of entry dates and then whether core.xml holds the fixed
        // timestamp; no entry may carry the current year and the last line must be True.
        QVERIFY2(!times.contains(QString::number(QDate::currentDate().year())), qPrintable(times));
        QVERIFY2(times.endsWith(QStringLiteral("True")), qPrintable(times));
    }

    void writeFailuresNameThePathAndLeaveNothing() {
        const auto workbook = richWorkbook();
        const QString missing = m_fix.tmp.filePath(QStringLiteral("no such folder/book.xlsx"));
        // Answers the FileError's message, or "no error" when the write went through.
        const auto errorOf = [&workbook](auto write, const QString &path) -> QString {
            try {
                write(*workbook, path);
            } catch (const FileError &error) {
                return error.message();
            }
            return QStringLiteral("no error");
        };
        // A folder that does not exist: the message names the native path and no file is made.
        QString error = errorOf(WriteXlsx, missing);
        QVERIFY(error.contains(QDir::toNativeSeparators(missing)));
        QVERIFY(!QFileInfo::exists(missing));

        const QString folder = m_fix.tmp.filePath(QStringLiteral("a folder.xlsx"));
        QVERIFY(QDir().mkdir(folder));
        // A folder standing where the file should go: the write fails and the folder stays a
        // folder.
        error = errorOf(WriteXlsx, folder);
        QVERIFY(error.contains(QDir::toNativeSeparators(folder)));
        QVERIFY(QFileInfo(folder).isDir());

        // Replacing is what WriteXlsx is for; WriteXlsxNew leaves an earlier file alone.
        const QString earlier = m_fix.tmp.filePath(QStringLiteral("earlier.xlsx"));
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write("earlier") == 7);
        f.close();
        // The message is then read through errorOf, which catches FileError, so FileExists must be
        // one for the check below to pass.
        QVERIFY_THROWS_EXCEPTION(FileExists, WriteXlsxNew(*workbook, earlier));
        error = errorOf(WriteXlsxNew, earlier);
        QVERIFY(error.contains(QDir::toNativeSeparators(earlier)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier"));
        f.close();
        // WriteXlsx replaces the earlier file with a readable workbook.
        WriteXlsx(*workbook, earlier);
        QVERIFY(DumpWorkbook(earlier).ok());
        // No scratch files are left beside the reports.
        const QStringList left =
            QDir(m_fix.tmp.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        for (const QString &name : left)
            QVERIFY2(name.endsWith(QStringLiteral(".xlsx")), qPrintable(name));
    }

    // Under a Ukrainian or Russian locale the C library writes numbers with a comma once the
    // application has set the locale up; the file must hold them with a point all the same.
    void numbersUnderACommaLocale() {
        SKIP_ON_WINDOWS("LibreOffice reads it");
        const auto workbook = richWorkbook();
        const QString path = m_fix.tmp.filePath(QStringLiteral("comma.xlsx"));
        QTemporaryDir locales;
        QString error;
        // The test's own locale may have a comma too (a Ukrainian one, where the C library has
        // it): the writer must give back whatever it found.
        const std::string pointBefore = std::localeconv()->decimal_point;
        // RunUnderCommaLocale answers a non-empty reason when it could not run the writer under
        // such a locale, and the test is skipped.
        const QString skipped = RunUnderCommaLocale(locales.path(), [&] {
            try {
                WriteXlsx(*workbook, path);
            } catch (const FileError &e) {
                error = e.message();
            }
        });
        if (!skipped.isEmpty())
            QSKIP(qPrintable(skipped));
        QCOMPARE(error, QString());
        // The writer must leave the C library's decimal point as it found it.
        QCOMPARE(std::string(std::localeconv()->decimal_point), pointBefore);

        const WorkbookDump d = DumpWorkbook(path);
        QVERIFY2(d.ok(), qPrintable(d.error));
        // Read back as 205 seconds and 104.5, so the numbers were written with points.
        QCOMPARE(d.value(QStringLiteral("D1")), QJsonValue(205));
        QCOMPARE(d.value(QStringLiteral("A2")), QJsonValue(104.5));
        QCOMPARE(d.width(QStringLiteral("A")), 3.0 + 0.7109375);
        QTemporaryDir out;
        const QString converted = ConvertWithLibreOffice(path, QStringLiteral("pdf"), out.path());
        QVERIFY2(converted.isEmpty(), qPrintable(converted));
    }

    // A workbook streamed a sheet at a time, holding one row, is the workbook written whole, sheet
    // for sheet: merged blocks over several rows, beside one another and within one row, wrapped
    // texts that size their rows, and a sheet added twice under a name of its own. LibreOffice
    // opens it.
    void streamedSheetsAreTheWholeWorkbook() {
        SKIP_ON_WINDOWS("LibreOffice reads it");
        const auto workbook = richWorkbook();
        // The application's active workbook is the rich one, so its second sheet is filled here
        // with a two-row header of merged cells.
        ApplicationRef app = startApplication();
        SheetRef second = app.sheets(2);
        second.setName(QStringLiteral("Шапка"));
        const QStringList heads = {QStringLiteral("№"), QStringLiteral("Час"),
                                   QStringLiteral("Назва довга, що займає два рядки")};
        for (int c = 1; c <= 3; ++c) {
            second.cells(1, c).setValue(heads.at(c - 1));
            second.range(second.cells(1, c), second.cells(2, c)).merge();
        }
        second.cells(1, 4).setValue(QStringLiteral("Тривалість"));
        second.range(second.cells(1, 4), second.cells(1, 5)).merge();
        second.cells(2, 4).setValue(QStringLiteral("Вітч."));
        second.cells(2, 5).setValue(QStringLiteral("Інозем."));
        RangeRef head = second.range(second.cells(1, 1), second.cells(2, 5));
        head.setWrapText(true);
        head.font().setBold(true);
        for (int i : {xl::CellLeft, xl::CellTop, xl::CellBottom, xl::CellRight})
            head.borders(i).setLineStyle(xl::Continuous);
        second.columns(3).setColumnWidth(12);
        second.cells(4, 1).setValue(QStringLiteral("1"));
        second.range(second.cells(4, 2), second.cells(6, 3)).merge();
        // A value set after the merge goes to the block's top-left cell.
        second.cells(4, 2).setValue(QStringLiteral("три рядки і два стовпці"));
        second.cells(6, 5).setValue(QStringLiteral("6:05"));

        const QString whole = m_fix.tmp.filePath(QStringLiteral("whole.xlsx"));
        WriteXlsx(*workbook, whole);
        const QString streamed = m_fix.tmp.filePath(QStringLiteral("streamed.xlsx"));
        {
            XlsxStream stream(streamed);
            for (int i = 1; i <= workbook->sheetCount(); ++i)
                stream.addSheet(*workbook->sheet(i));
            // Added a second time, the sheet gets the name "Шапка (2)", making four sheets.
            stream.addSheet(*workbook->sheet(2));
            QCOMPARE(stream.sheetCount(), 4);
            QVERIFY(stream.placeAs(streamed));
        }
        for (int i = 0; i < 4; ++i) {
            const WorkbookDump a = DumpWorkbook(streamed, i);
            // Streamed sheet i is compared with the whole workbook's sheet i, the fourth with the
            // second; the sheet list and title are removed from both dumps before the comparison.
            const WorkbookDump b = DumpWorkbook(whole, i == 3 ? 1 : i);
            QVERIFY2(a.ok() && b.ok(), qPrintable(a.error + b.error));
            QJsonObject x = a.root, y = b.root;
            for (QJsonObject *o : {&x, &y}) {
                o->remove(QStringLiteral("sheets"));
                o->remove(QStringLiteral("title"));
            }
            QCOMPARE(x, y);
        }
        const WorkbookDump names = DumpWorkbook(streamed);
        QCOMPARE(names.root.value(QStringLiteral("sheets")).toArray(),
                 (QJsonArray{QStringLiteral("Отчет за 19-06-2006"), QStringLiteral("Шапка"),
                             QStringLiteral("Лист3"), QStringLiteral("Шапка (2)")}));
        QVERIFY(DumpWorkbook(streamed, 1).merged().contains(QStringLiteral("B4:C6")));
        QTemporaryDir out;
        const QString error = ConvertWithLibreOffice(streamed, QStringLiteral("pdf"), out.path());
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    // A sheet added again under a name made unique keeps its chart drawn from its own cells, not
    // from the earlier sheet's whose name it was given.
    void aRenamedSheetsChartReadsItsOwnCells() {
        // A sheet of its own, with no workbook behind it, whose chart draws column B with column A
        // as categories.
        Worksheet sheet(nullptr, QStringLiteral("Квота"));
        for (int r = 1; r <= 3; ++r) {
            sheet.cellForWrite(r, 1).value = CellValue::makeText(QStringLiteral("день %1").arg(r));
            sheet.cellForWrite(r, 2).value = CellValue::makeNumber(r);
        }
        Chart chart;
        ChartSeries series;
        series.name = QStringLiteral("Частка");
        series.categories = Block{1, 1, 3, 1};
        series.values = Block{1, 2, 3, 2};
        chart.series.push_back(series);
        sheet.addChart(chart);
        const QString path = m_fix.tmp.filePath(QStringLiteral("renamed-chart.xlsx"));
        {
            XlsxStream stream(path);
            stream.addSheet(sheet);
            // Adding the same sheet twice makes the second copy "Квота (2)".
            stream.addSheet(sheet);
            QVERIFY(stream.placeAs(path));
        }
        const WorkbookDump d = DumpWorkbook(path);
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.root.value(QStringLiteral("sheets")).toArray(),
                 (QJsonArray{QStringLiteral("Квота"), QStringLiteral("Квота (2)")}));
        QStringList values;
        for (const QJsonValue &c : d.root.value(QStringLiteral("charts")).toArray()) {
            for (const QJsonValue &s : c.toObject().value(QStringLiteral("series")).toArray())
                values.append(s.toObject().value(QStringLiteral("values")).toString());
        }
        // Sorted, so the order the charts were written in does not matter; each series must name
        // its own sheet.
        values.sort();
        QCOMPARE(values, (QStringList{QStringLiteral("'Квота (2)'!$B$1:$B$3"),
                                      QStringLiteral("'Квота'!$B$1:$B$3")}));
    }

    // Every way of writing makes a new file with the permissions the umask gives a new file, not
    // a temporary file's owner-only ones, and leaves nothing beside it.
    void newFilesTakeTheUmask_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("mode");
        // A new file's mode is 0666 with the mask's bits cleared: 022 gives 0644.
        QTest::newRow("022") << 022 << 0644;
        QTest::newRow("077") << 077 << 0600;
        QTest::newRow("002") << 002 << 0664;
    }
    void newFilesTakeTheUmask() {
        SKIP_ON_WINDOWS("the Unix umask");
        QFETCH(int, mask);
        QFETCH(int, mode);
        // The previous mask is restored by the scope guard however the test ends.
        const mode_t previous = umask(mode_t(mask));
        const auto restore = qScopeGuard([previous] { umask(previous); });
        QTemporaryDir dir;
        const auto workbook = richWorkbook();
        const QString whole = dir.filePath(QStringLiteral("whole.xlsx"));
        const QString fresh = dir.filePath(QStringLiteral("new.xlsx"));
        const QString streamed = dir.filePath(QStringLiteral("streamed.xlsx"));
        WriteXlsx(*workbook, whole);
        WriteXlsxNew(*workbook, fresh);
        {
            XlsxStream stream(streamed);
            stream.addSheet(*workbook->sheet(1));
            QVERIFY(stream.placeAs(streamed));
        }
        // Each of the three ways of writing must give the same mode; only the permission bits are
        // compared.
        for (const QString &file : {whole, fresh, streamed}) {
            struct stat info {};
            QCOMPARE(stat(QFile::encodeName(file).constData(), &info), 0);
            QCOMPARE(int(info.st_mode & 07777), mode);
        }
        // Exactly the three written files, hidden ones included: no temporary file stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }

    void libreOfficeOpensTheFile() {
        SKIP_ON_WINDOWS("LibreOffice opens it");
        const auto workbook = richWorkbook();
        const QString path = m_fix.tmp.filePath(QStringLiteral("for-libreoffice.xlsx"));
        WriteXlsx(*workbook, path);
        QTemporaryDir out;
        const QString error = ConvertWithLibreOffice(path, QStringLiteral("pdf"), out.path());
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }
};

// Runs the tests under a core application, without a GUI.
QTEST_GUILESS_MAIN(TestOffice)
#include "tst_office.moc"
