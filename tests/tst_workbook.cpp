// The report button end to end: the real window on the offscreen platform, playlist tables
// written by pxlib, the workbook written as .xlsx and read back by openpyxl (and once opened
// by LibreOffice); what the button stores, refuses and decides, and how a failed report leaves
// the window. The viewer is replaced so that the test receives the written file.

#include "app/Main.h"
#include "app/SpinEdit.h"
#include "engine/DateTime.h"
#include "engine/Query.h"
#include "playlist/Statements.h"
#include "report/ReportTable.h"
#include "settings/IniFile.h"
#include "settings/StationParms.h"
#include "spreadsheet/ReportWorkbook.h"
#include "tests/support/Bytes.h"
#include "tests/support/CommaLocale.h"
#include "tests/support/PlaylistItem.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerRecorder.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/WorkbookDump.h"
#include "tools/pxwrite/PxWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <optional>

namespace {

const QString kDomestic = QStringLiteral("Українська");
const QString kForeign = QStringLiteral("Англійська");
const QString kEnglish = QStringLiteral("English");

const QString kTotalsByOrigin =
    QStringLiteral("Загальний хронометраж муз. творiв з урахуванням виробництва");
const QString kTotalsAll = QStringLiteral("Загальний хронометраж муз. творiв");

QString Ref(int column, int row) {
    return QChar(QLatin1Char('A' + column - 1)) + QString::number(row);
}

// A colour of the default palette, given in the file by its index (palette index + 7) or by
// the same colour's RGB value.
bool IsPaletteColour(const QJsonObject &colour, int indexed, const QString &rgb) {
    if (colour.contains(QStringLiteral("indexed")))
        return colour.value(QStringLiteral("indexed")).toInt() == indexed;
    return colour.value(QStringLiteral("rgb")).toString().compare(rgb, Qt::CaseInsensitive) == 0;
}

// One listed item as the sheet must show it. Durations in whole seconds; -1 leaves the
// column empty.
struct Item {
    int airSeconds;
    QString title;
    int domestic;
    int foreign;
    QString artist;
};

} // namespace

Q_DECLARE_METATYPE(Item)

namespace {

// What the station row and the footer must show.
struct Station {
    QString name;
    QString frequency; // empty: D5 holds only the apostrophe and shows empty
    QString town;
    QString person;
    QDate date;
};

// Collects every difference between the sheet and what it should be, so that one failure
// shows the whole picture rather than the first cell that differs.
class SheetCheck {
public:
    explicit SheetCheck(const WorkbookDump &dump) : d(dump) {
        // The cells a merged block covers beside its first: openpyxl keeps no style of theirs
        // but the block's outline, so their look is the first cell's.
        for (const QString &block : d.merged()) {
            const QStringList ends = block.split(QLatin1Char(':'));
            const QChar c1 = ends.at(0).at(0), c2 = ends.at(1).at(0);
            const int r1 = ends.at(0).mid(1).toInt(), r2 = ends.at(1).mid(1).toInt();
            for (int r = r1; r <= r2; ++r)
                for (char16_t c = c1.unicode(); c <= c2.unicode(); ++c)
                    if (r != r1 || c != c1.unicode())
                        m_covered << QChar(c) + QString::number(r);
        }
    }
    QStringList problems;
    bool covered(const QString &ref) const { return m_covered.contains(ref); }

    void text(const QString &ref, const QString &expected) {
        if (expected.isEmpty())
            return empty(ref);
        if (d.type(ref) != QLatin1String("text") || d.value(ref).toString() != expected)
            fail(ref, QStringLiteral("text \"%1\"").arg(expected));
    }
    void number(const QString &ref, double expected) {
        if (d.type(ref) != QLatin1String("number") || d.value(ref).toDouble() != expected)
            fail(ref, QStringLiteral("number %1").arg(expected));
    }
    // A time of day or a duration, with the number format a person typing it would get.
    void time(const QString &ref, int seconds, const QString &format) {
        const QString got = d.cell(ref).value(QStringLiteral("format")).toString();
        if (d.type(ref) != QLatin1String("time") || d.value(ref).toInt() != seconds ||
            got != format)
            fail(ref, QStringLiteral("time of %1 s as %2").arg(seconds).arg(format));
    }
    void date(const QString &ref, const QDate &expected) {
        if (d.type(ref) != QLatin1String("date") ||
            d.value(ref).toString() != expected.toString(Qt::ISODate))
            fail(ref, QStringLiteral("date %1").arg(expected.toString(Qt::ISODate)));
    }
    void empty(const QString &ref) {
        if (d.type(ref) != QLatin1String("empty"))
            fail(ref, QStringLiteral("no value"));
    }
    // Font colour index 1, black, wherever the layout sets a colour.
    void font(const QString &ref, int size, bool bold, bool italic, bool underline,
              bool black = true) {
        if (covered(ref))
            return;
        const QJsonObject f = d.cell(ref).value(QStringLiteral("font")).toObject();
        const bool underlined =
            f.value(QStringLiteral("underline")).toString() == QLatin1String("single");
        const bool isBlack = IsPaletteColour(f.value(QStringLiteral("color")).toObject(), 8,
                                             QStringLiteral("FF000000"));
        if (f.value(QStringLiteral("size")).toDouble() != size ||
            f.value(QStringLiteral("bold")).toBool() != bold ||
            f.value(QStringLiteral("italic")).toBool() != italic || underlined != underline ||
            (black && !isBlack))
            fail(ref, QStringLiteral("font size %1%2%3%4%5")
                          .arg(size)
                          .arg(bold ? QStringLiteral(" bold") : QString())
                          .arg(italic ? QStringLiteral(" italic") : QString())
                          .arg(underline ? QStringLiteral(" underlined") : QString())
                          .arg(black ? QStringLiteral(" black") : QString()));
    }
    void size(const QString &ref, int expected) {
        if (covered(ref))
            return;
        const QJsonObject f = d.cell(ref).value(QStringLiteral("font")).toObject();
        if (f.value(QStringLiteral("size")).toDouble() != expected)
            fail(ref, QStringLiteral("font size %1").arg(expected));
    }
    // Horizontal alignment "general" may be written out or left as the default.
    void align(const QString &ref, const QString &horizontal, const QString &vertical = {},
               std::optional<bool> wrap = {}) {
        if (covered(ref))
            return;
        const QJsonObject a = d.cell(ref).value(QStringLiteral("align")).toObject();
        QString h = a.value(QStringLiteral("h")).toString();
        if (h.isEmpty())
            h = QStringLiteral("general");
        bool ok = h == horizontal;
        if (!vertical.isEmpty())
            ok = ok && a.value(QStringLiteral("v")).toString() == vertical;
        if (wrap)
            ok = ok && a.value(QStringLiteral("wrap")).toBool() == *wrap;
        if (!ok)
            fail(ref,
                 QStringLiteral("alignment %1 %2 %3")
                     .arg(horizontal, vertical,
                          wrap ? (*wrap ? QStringLiteral("wrapped") : QStringLiteral("not wrapped"))
                               : QString()));
    }
    void greyFill(const QString &ref, bool expected) {
        if (covered(ref))
            return;
        const QJsonObject fill = d.cell(ref).value(QStringLiteral("fill")).toObject();
        const bool grey =
            fill.value(QStringLiteral("pattern")).toString() == QLatin1String("solid") &&
            IsPaletteColour(fill.value(QStringLiteral("fg")).toObject(), 22,
                            QStringLiteral("FFC0C0C0"));
        if (grey != expected)
            fail(ref, expected ? QStringLiteral("light grey fill") : QStringLiteral("no fill"));
    }
    // Thin lines on all four sides, or none on the sides that belong to this row alone.
    void lines(const QString &ref, bool expected) {
        if (covered(ref))
            return;
        const QJsonObject b = d.cell(ref).value(QStringLiteral("border")).toObject();
        auto style = [&](const char *side) {
            return b.value(QLatin1String(side))
                .toObject()
                .value(QStringLiteral("style"))
                .toString();
        };
        const bool ok = expected ? (style("left") == QLatin1String("thin") &&
                                    style("right") == QLatin1String("thin") &&
                                    style("top") == QLatin1String("thin") &&
                                    style("bottom") == QLatin1String("thin"))
                                 : (style("left").isEmpty() && style("right").isEmpty() &&
                                    style("bottom").isEmpty());
        if (!ok || !style("diagonal").isEmpty())
            fail(ref,
                 expected ? QStringLiteral("thin lines all round") : QStringLiteral("no lines"));
    }

private:
    void fail(const QString &ref, const QString &wanted) {
        problems << QStringLiteral("%1: expected %2, got %3")
                        .arg(ref, wanted,
                             QString::fromUtf8(
                                 QJsonDocument(d.cell(ref)).toJson(QJsonDocument::Compact)));
    }
    const WorkbookDump &d;
    QSet<QString> m_covered;
};

// Name, widths, selection and merged blocks.
void CheckFrame(SheetCheck &c, const WorkbookDump &dump, const Station &station, int t1, int t2) {
    // Sheet names forbid the slash of some short dates (an English Windows' M/d/yyyy).
    if (dump.title() !=
        QStringLiteral("Отчет за ") + ShortDateText(station.date).replace(u'/', u'-'))
        c.problems << QStringLiteral("sheet name %1").arg(dump.title());
    // Widths are given in characters; the file adds the cell padding to each.
    const int widths[] = {3, 6, 30, 11, 11, 24, 15};
    for (int col = 1; col <= 7; ++col) {
        const double w = dump.width(QString(QChar(QLatin1Char('A' + col - 1))));
        if (w < widths[col - 1] || w >= widths[col - 1] + 1)
            c.problems << QStringLiteral("width of column %1: %2").arg(col).arg(w);
    }
    if (dump.selection() != QLatin1String("A1"))
        c.problems << QStringLiteral("selection %1").arg(dump.selection());
    QStringList merged = {QStringLiteral("A1:G1"),           QStringLiteral("A2:G2"),
                          QStringLiteral("A3:G3"),           QStringLiteral("B5:C5"),
                          QStringLiteral("E5:F5"),           QStringLiteral("B6:C6"),
                          QStringLiteral("E6:F6"),           QStringLiteral("A8:A9"),
                          QStringLiteral("B8:B9"),           QStringLiteral("C8:C9"),
                          QStringLiteral("D8:E8"),           QStringLiteral("F8:F9"),
                          QStringLiteral("G8:G9"),           QStringLiteral("A%1:C%1").arg(t1),
                          QStringLiteral("A%1:C%1").arg(t2), QStringLiteral("D%1:E%1").arg(t2)};
    merged.sort();
    if (dump.merged() != merged)
        c.problems << QStringLiteral("merged blocks %1").arg(dump.merged().join(QLatin1Char(' ')));
}

// Rows 1 to 9: the title, the station and the column header.
void CheckHeader(SheetCheck &c, const Station &station) {
    // Rows 1 to 3: the title.
    c.text(QStringLiteral("A1"), QStringLiteral("ПЕРЕЛIК МУЗИЧНИХ ТВОРIВ,"));
    c.font(QStringLiteral("A1"), 10, true, false, false);
    c.text(QStringLiteral("A2"),
           QStringLiteral("що будуть використовуватися при программуваннi мовлення,"));
    c.font(QStringLiteral("A2"), 10, false, false, false);
    c.text(QStringLiteral("A3"), QStringLiteral("у тому числi українських авторiв та виконавцiв"));
    c.font(QStringLiteral("A3"), 10, false, false, false);
    for (int row = 1; row <= 3; ++row)
        c.align(Ref(1, row), QStringLiteral("center"));
    for (int col = 1; col <= 7; ++col) {
        c.empty(Ref(col, 4));
        c.empty(Ref(col, 7));
    }

    // Row 5: the station; row 6: its captions.
    c.text(QStringLiteral("B5"), station.name);
    c.text(QStringLiteral("D5"), station.frequency);
    c.text(QStringLiteral("E5"), station.town);
    c.date(QStringLiteral("G5"), station.date);
    for (const char *ref : {"B5", "D5", "E5", "G5"}) {
        c.font(QLatin1String(ref), 9, true, true, true);
        c.align(QLatin1String(ref), QStringLiteral("center"));
    }
    c.text(QStringLiteral("B6"), QStringLiteral("назва ТРО"));
    c.text(QStringLiteral("D6"), QStringLiteral("частота"));
    c.text(QStringLiteral("E6"), QStringLiteral("мiсце розташування"));
    c.text(QStringLiteral("G6"), QStringLiteral("дата трансляцiї"));
    for (const char *ref : {"B6", "D6", "E6", "G6"}) {
        c.font(QLatin1String(ref), 7, false, false, false);
        c.align(QLatin1String(ref), QStringLiteral("center"), QStringLiteral("top"), false);
    }

    // Rows 8 and 9: the column header.
    c.text(QStringLiteral("A8"), QStringLiteral("№ з/п"));
    c.text(QStringLiteral("B8"), QStringLiteral("Час выходу"));
    c.text(QStringLiteral("C8"), QStringLiteral("Назва музичного твору"));
    c.text(QStringLiteral("D8"), QStringLiteral("Тривалiсть звучання (хронометраж)"));
    c.text(QStringLiteral("F8"), QStringLiteral("Автор або виконавець (вiтчизняний чи iноземний)"));
    c.text(QStringLiteral("G8"), QStringLiteral("Результати монiторингу"));
    c.text(QStringLiteral("D9"), QStringLiteral("Вiтчизняного виробництва"));
    c.text(QStringLiteral("E9"), QStringLiteral("Iноземного виробництва"));
    for (int row = 8; row <= 9; ++row) {
        for (int col = 1; col <= 7; ++col) {
            const QString ref = Ref(col, row);
            c.font(ref, 8, true, false, false);
            c.align(ref, QStringLiteral("center"), QStringLiteral("center"), true);
            c.greyFill(ref, true);
        }
    }
}

// The items, from row 10.
void CheckTable(SheetCheck &c, const QList<Item> &items) {
    const int listed = static_cast<int>(items.size());
    for (int i = 0; i < listed; ++i) {
        const Item &item = items.at(i);
        const int row = 10 + i;
        c.number(Ref(1, row), i + 1);
        c.time(Ref(2, row), item.airSeconds, QStringLiteral("h:mm"));
        c.text(Ref(3, row), item.title);
        if (item.domestic >= 0)
            c.time(Ref(4, row), item.domestic, QStringLiteral("h:mm:ss"));
        else
            c.empty(Ref(4, row));
        if (item.foreign >= 0)
            c.time(Ref(5, row), item.foreign, QStringLiteral("h:mm:ss"));
        else
            c.empty(Ref(5, row));
        c.text(Ref(6, row), item.artist);
        c.empty(Ref(7, row));
        for (int col = 1; col <= 7; ++col) {
            c.font(Ref(col, row), 8, false, false, false, false);
            c.greyFill(Ref(col, row), false);
        }
    }
}

void CheckTotals(SheetCheck &c, const QList<Item> &items, int t1, int t2) {
    // The totals rows. The labels stood in column C; the merged block shows them from A.
    int domestic = 0;
    int foreign = 0;
    for (const Item &item : items) {
        domestic += qMax(item.domestic, 0);
        foreign += qMax(item.foreign, 0);
    }
    c.text(Ref(1, t1), kTotalsByOrigin);
    c.time(Ref(4, t1), domestic, QStringLiteral("h:mm:ss"));
    c.time(Ref(5, t1), foreign, QStringLiteral("h:mm:ss"));
    c.text(Ref(1, t2), kTotalsAll);
    c.time(Ref(4, t2), domestic + foreign, QStringLiteral("h:mm:ss"));
    for (int row : {t1, t2}) {
        c.text(Ref(6, row), QStringLiteral("---"));
        c.text(Ref(7, row), QStringLiteral("---"));
        c.align(Ref(1, row), QStringLiteral("left"), QStringLiteral("center"), true);
        c.align(Ref(6, row), QStringLiteral("center"));
        c.align(Ref(7, row), QStringLiteral("center"));
        for (int col : {1, 4, 6, 7})
            c.font(Ref(col, row), 8, true, false, false);
    }
    c.font(Ref(5, t1), 8, true, false, false);
    c.align(Ref(4, t2), QStringLiteral("center"));

    // Lines over rows 8 to T2, none on the table's empty last row.
    for (int row = 8; row <= t2; ++row)
        for (int col = 1; col <= 7; ++col)
            c.lines(Ref(col, row), true);
    for (int col = 1; col <= 7; ++col) {
        c.empty(Ref(col, t2 + 1));
        c.size(Ref(col, t2 + 1), 8);
        c.lines(Ref(col, t2 + 1), false);
    }
}

// The footer and the closing line.
void CheckFooter(SheetCheck &c, const WorkbookDump &dump, const Station &station,
                 const QDate &today, int footer) {
    c.text(Ref(2, footer), QStringLiteral("Дата"));
    c.font(Ref(2, footer), 9, true, false, false);
    c.align(Ref(2, footer), QStringLiteral("right"));
    c.date(Ref(3, footer), today);
    c.font(Ref(3, footer), 9, true, false, true);
    c.text(Ref(4, footer), QStringLiteral("П.I.Б. уповноваженої особи"));
    c.font(Ref(4, footer), 9, true, false, false);
    c.text(Ref(6, footer), station.person);
    c.font(Ref(6, footer), 9, false, true, true);
    for (int col : {3, 4, 6})
        c.align(Ref(col, footer), QStringLiteral("general"));
    for (int col : {1, 5, 7})
        c.empty(Ref(col, footer));
    for (int col = 1; col <= 7; ++col)
        c.empty(Ref(col, footer + 1));
    c.text(Ref(1, footer + 2), QStringLiteral("Отчет сгенерирован системой радиовещания Orvantis"));
    c.font(Ref(1, footer + 2), 6, false, true, false);
    c.align(Ref(1, footer + 2), QStringLiteral("general"));
    if (dump.root.value(QStringLiteral("max_row")).toInt() != footer + 2)
        c.problems << QStringLiteral("last row %1, expected %2")
                          .arg(dump.root.value(QStringLiteral("max_row")).toInt())
                          .arg(footer + 2);
}

// The whole sheet of one report against the layout, region by region.
void CheckReport(const WorkbookDump &dump, const QList<Item> &items, const Station &station,
                 const QDate &today) {
    SheetCheck c(dump);
    const int listed = static_cast<int>(items.size());
    const int t1 = listed + 10; // the table's first totals row is listed + 2, from sheet row 8
    const int t2 = t1 + 1;
    const int footer = t1 + 3;
    CheckFrame(c, dump, station, t1, t2);
    CheckHeader(c, station);
    CheckTable(c, items);
    CheckTotals(c, items, t1, t2);
    CheckFooter(c, dump, station, today, footer);
    QVERIFY2(c.problems.isEmpty(), qPrintable(c.problems.join(QLatin1Char('\n'))));
}

const QDate kFullDay(2006, 6, 19);
const QDate kQuietDay(2006, 6, 20);

// The full day's items of hours 6 to 9 with Ukrainian ticked.
QList<Item> FullDayItems() {
    return {
        {6 * 3600, QStringLiteral("Червона рута"), 205, -1, QStringLiteral("Софія Ротару")},
        // after 3:25 and the 10 s jingle: 06:03:35
        {6 * 3600 + 3 * 60, QStringLiteral("Yesterday"), -1, 240, QStringLiteral("The Beatles")},
        {7 * 3600, QStringLiteral("-Водограй"), 151, -1, QStringLiteral("В. Івасюк")},
    };
}

} // namespace

class TestWorkbook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Shown workbooks go into the temporary folder: keep them inside this test's own.
        m_temporary.emplace(m_dir.filePath(QStringLiteral("tmp")));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("tmp"))));
        m_db = m_dir.filePath(QStringLiteral("db"));
        QVERIFY(QDir().mkpath(m_db));
        pxw::WritePlaylist(
            m_db + QStringLiteral("/PlayList.db"),
            {
                // Hour 6: an item, a jingle that moves the clock on, another item, out of order
                // in the file so that the statement's order counts.
                PlaylistItem(kFullDay, 6, 3, 240000, false, QStringLiteral("Yesterday"),
                             QStringLiteral("The Beatles"), kForeign),
                PlaylistItem(kFullDay, 6, 1, 205400, false, QStringLiteral("Червона рута"),
                             QStringLiteral("Софія Ротару"), kDomestic),
                PlaylistItem(kFullDay, 6, 2, 10000, true, QStringLiteral("Позивні"), QString(),
                             QString()),
                // Hour 7 starts at the full hour; 2 min 30.6 s books as 2:31.
                PlaylistItem(kFullDay, 7, 1, 150600, false, QStringLiteral("-Водограй"),
                             QStringLiteral("В. Івасюк"), kDomestic),
                // Outside the interval of 6 to 9.
                PlaylistItem(kFullDay, 12, 1, 180000, false, QStringLiteral("Noon"),
                             QStringLiteral("X"), kForeign),
                PlaylistItem(kQuietDay, 14, 1, 180000, false, QStringLiteral("Afternoon"),
                             QStringLiteral("Y"), kForeign),
            });
        pxw::WriteStyles(m_db + QStringLiteral("/UseStyle.db"),
                         {{3, kDomestic}, {1, QStringLiteral("Рок")}, {3, kForeign}});
        m_ini = m_dir.filePath(QStringLiteral("velmora.ini"));
    }

    void init() {
        m_viewer.clear();
        m_seam.clear();
        IniFile ini(m_ini);
        ini.WriteString(QStringLiteral("Parms"), QStringLiteral("Path"), m_db);
        ini.WriteString(QStringLiteral("Parms"), QStringLiteral("TRK"),
                        QStringLiteral("Радіо Хвиля"));
        ini.WriteString(QStringLiteral("Parms"), QStringLiteral("Freq"), QStringLiteral("104.5"));
        ini.WriteString(QStringLiteral("Parms"), QStringLiteral("Town"), QStringLiteral("Львів"));
        ini.WriteString(QStringLiteral("Parms"), QStringLiteral("FIO"),
                        QStringLiteral("Петренко О.І."));
        m_window.open(m_ini);
        QCOMPARE(m_window->PC->currentIndex(), 0);
        QCOMPARE(m_window->LBDate->count(), 2);
    }

    void cleanup() { m_window.close(); }

    // Choose a date, tick the languages, set the hours and press the button: the way a user
    // makes a report. The frequency 104.5 stays a text throughout.
    void report_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QList<Item>>("items");

        QTest::newRow("three items") << kFullDay << FullDayItems();
        QTest::newRow("interval without rows") << kQuietDay << QList<Item>{};
    }
    void report() {
        QFETCH(QDate, date);
        QFETCH(QList<Item>, items);

        m_window.press(date, {kDomestic}, 6, 9);
        QCOMPARE(m_seam.errorBoxes, QStringList());
        QCOMPARE(m_seam.applicationErrors, QStringList());
        QCOMPARE(m_viewer.shown.size(), 1);
        const WorkbookDump dump = DumpWorkbook(m_viewer.shown.first());
        QVERIFY2(dump.ok(), qPrintable(dump.error));
        CheckReport(dump, items,
                    {QStringLiteral("Радіо Хвиля"), QStringLiteral("104.5"),
                     QStringLiteral("Львів"), QStringLiteral("Петренко О.І."), date},
                    QDate::currentDate());
    }

    // What stands in the edits counts, saved or not, with blanks and control characters off
    // both ends; the settings file keeps the saved values.
    void stationFields_data() {
        QTest::addColumn<QStringList>("typed"); // TRK, Freq, Town, FIO
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty") << QStringList{QString(), QString(), QString(), QString()}
                               << QStringList{QString(), QString(), QString(), QString()};
        QTest::newRow("only blanks") << QStringList{QStringLiteral("  "), QStringLiteral(" \t"),
                                                    QStringLiteral("\t"), QStringLiteral(" ")}
                                     << QStringList{QString(), QString(), QString(), QString()};
        QTest::newRow("changed, not saved")
            << QStringList{QStringLiteral("  Нова Хвиля\t"), QStringLiteral(" 99.1 "),
                           QStringLiteral(" Одеса"), QStringLiteral("Коваль  Н. ")}
            << QStringList{QStringLiteral("Нова Хвиля"), QStringLiteral("99.1"),
                           QStringLiteral("Одеса"), QStringLiteral("Коваль  Н.")};
        QTest::newRow("frequency that would read as a time")
            << QStringList{QStringLiteral("R"), QStringLiteral("10:30"), QStringLiteral("T"),
                           QStringLiteral("F")}
            << QStringList{QStringLiteral("R"), QStringLiteral("10:30"), QStringLiteral("T"),
                           QStringLiteral("F")};
    }
    void stationFields() {
        QFETCH(QStringList, typed);
        QFETCH(QStringList, shown);
        m_window->TRK->setText(typed.at(0));
        m_window->Freq->setText(typed.at(1));
        m_window->Town->setText(typed.at(2));
        m_window->FIO->setText(typed.at(3));

        m_window.press(kQuietDay, {}, 0, 23);
        QCOMPARE(m_seam.applicationErrors, QStringList());
        QCOMPARE(m_viewer.shown.size(), 1);
        const WorkbookDump dump = DumpWorkbook(m_viewer.shown.first());
        QVERIFY2(dump.ok(), qPrintable(dump.error));
        CheckReport(dump, {{14 * 3600, QStringLiteral("Afternoon"), -1, 180, QStringLiteral("Y")}},
                    {shown.at(0), shown.at(1), shown.at(2), shown.at(3), kQuietDay},
                    QDate::currentDate());

        const IniFile ini(m_ini);
        QCOMPARE(ini.ReadString(QStringLiteral("Parms"), QStringLiteral("TRK"), QString()),
                 QStringLiteral("Радіо Хвиля"));
        QCOMPARE(ini.ReadString(QStringLiteral("Parms"), QStringLiteral("Freq"), QString()),
                 QStringLiteral("104.5"));
    }

    // Each report is a workbook of its own; the earlier one is left as it was.
    void secondReportSecondWorkbook() {
        m_window.press(kFullDay, {kDomestic}, 6, 9);
        QCOMPARE(m_viewer.shown.size(), 1);
        const QString first = m_viewer.shown.first();
        const QByteArray firstBytes = ReadBytes(first);
        QVERIFY(!firstBytes.isEmpty());

        m_window.press(kFullDay, {kForeign}, 6, 6);
        QCOMPARE(m_seam.applicationErrors, QStringList());
        QCOMPARE(m_viewer.shown.size(), 2);
        QVERIFY(m_viewer.shown.at(1) != first);
        QCOMPARE(ReadBytes(first), firstBytes);
        const WorkbookDump dump = DumpWorkbook(m_viewer.shown.at(1));
        QVERIFY2(dump.ok(), qPrintable(dump.error));
        QCOMPARE(dump.title(), QStringLiteral("Отчет за ") +
                                   ShortDateText(QDate(2006, 6, 19)).replace(u'/', u'-'));
        CheckReport(
            dump,
            {{6 * 3600, QStringLiteral("Червона рута"), -1, 205, QStringLiteral("Софія Ротару")},
             {6 * 3600 + 3 * 60, QStringLiteral("Yesterday"), 240, -1,
              QStringLiteral("The Beatles")}},
            {QStringLiteral("Радіо Хвиля"), QStringLiteral("104.5"), QStringLiteral("Львів"),
             QStringLiteral("Петренко О.І."), kFullDay},
            QDate::currentDate());
    }

    // The station's computers run a Ukrainian or Russian locale, whose decimal separator is a
    // comma. The C library formats numbers by it once the application has set the locale
    // up, yet a workbook file must hold its times, widths and sizes with a point.
    void commaDecimalLocale() {
        QTemporaryDir locales;
        QVERIFY(locales.isValid());
        const QString skipped = RunUnderCommaLocale(
            locales.path(), [this] { m_window.press(kFullDay, {kDomestic}, 6, 9); });
        if (!skipped.isEmpty())
            QSKIP(qPrintable(skipped));

        QCOMPARE(m_seam.applicationErrors, QStringList());
        QCOMPARE(m_viewer.shown.size(), 1);
        const WorkbookDump dump = DumpWorkbook(m_viewer.shown.first());
        QVERIFY2(dump.ok(), qPrintable(dump.error));
        CheckReport(dump, FullDayItems(),
                    {QStringLiteral("Радіо Хвиля"), QStringLiteral("104.5"),
                     QStringLiteral("Львів"), QStringLiteral("Петренко О.І."), kFullDay},
                    QDate::currentDate());
    }

    // The spreadsheet application itself reads the file: LibreOffice converts it, and its own
    // reading of the cells agrees with the layout.
    void libreOfficeOpensIt() {
        SKIP_ON_WINDOWS("LibreOffice opens it");
        m_window.press(kFullDay, {kDomestic}, 6, 9);
        QCOMPARE(m_viewer.shown.size(), 1);
        QTemporaryDir out;
        QVERIFY(out.isValid());
        const QString error = ConvertWithLibreOffice(
            m_viewer.shown.first(), QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
            out.path());
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QFile csv(QDir(out.path())
                      .filePath(QFileInfo(m_viewer.shown.first()).completeBaseName() +
                                QStringLiteral(".csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'));
        QVERIFY2(lines.size() >= 18, qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY2(lines.at(0).startsWith(QStringLiteral("ПЕРЕЛIК МУЗИЧНИХ ТВОРIВ,")) ||
                     lines.at(0).startsWith(QStringLiteral("\"ПЕРЕЛIК МУЗИЧНИХ ТВОРIВ,\"")),
                 qPrintable(lines.at(0)));
        QVERIFY2(lines.at(4).contains(QStringLiteral(",104.5,")), qPrintable(lines.at(4)));
        QVERIFY2(lines.at(9).startsWith(QStringLiteral("1,6:00,")), qPrintable(lines.at(9)));
        QVERIFY2(lines.at(10).startsWith(QStringLiteral("2,6:03,")), qPrintable(lines.at(10)));
        QVERIFY2(lines.at(12).contains(QStringLiteral(",0:05:56,0:04:00,---,---")),
                 qPrintable(lines.at(12)));

        const QString pdfError =
            ConvertWithLibreOffice(m_viewer.shown.first(), QStringLiteral("pdf"), out.path());
        QVERIFY2(pdfError.isEmpty(), qPrintable(pdfError));
    }

    // The layout on a hand-made table, away from the window, under other short date formats:
    // the sheet is named with the title whole up to 31 characters, with its first 30 beyond
    // that, and a slash, which sheet names forbid, does not stop the report.
    void sheetName_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("sheet");
        QTest::newRow("19 characters")
            << QStringLiteral("dd.MM.yyyy") << QStringLiteral("Отчет за 19.06.2006");
        QTest::newRow("slashes") << QStringLiteral("M/d/yyyy")
                                 << QStringLiteral("Отчет за 6-19-2006");
        QTest::newRow("past 31 characters")
            << QStringLiteral("dddd, d MMMM yyyy 'г.'")
            << (QStringLiteral("Отчет за ") +
                QLocale::system().toString(kFullDay, QStringLiteral("dddd, d MMMM yyyy 'г.'")))
                   .left(30);
    }
    void sheetName() {
        QFETCH(QString, format);
        QFETCH(QString, sheet);
        PinShortDateFormat(format);
        ReportTable table(7);
        table.SetRowCount(5);
        table.SetCell(2, 2, kTotalsByOrigin);
        table.SetCell(2, 3, kTotalsAll);
        const ReportHeader header{QStringLiteral("R"),  QStringLiteral("1"),
                                  QStringLiteral("T"),  QStringLiteral("F"),
                                  DateToDays(kFullDay), DateToDays(kFullDay.addDays(1))};
        TUVELMORA::RunAction([&] { BuildReportWorkbook(table, 2, header); });
        ShortDateFormat.reset();
        QCOMPARE(m_seam.applicationErrors, QStringList());
        QCOMPARE(m_viewer.shown.size(), 1);
        const WorkbookDump dump = DumpWorkbook(m_viewer.shown.first());
        QVERIFY2(dump.ok(), qPrintable(dump.error));
        QCOMPARE(dump.title(), sheet);
        QCOMPARE(dump.value(QStringLiteral("A10")).toString(), kTotalsByOrigin);
        QCOMPARE(dump.value(QStringLiteral("B13")).toString(), QStringLiteral("Дата"));
    }

    // ---- what the button stores, refuses and decides, on a database of one song ----

    // No date chosen: the message, no workbook, no statement; the ticks and hours are stored all
    // the same, the unticked first item left out.
    void noDateSelected() {
        openOneSongWindow();
        QCOMPARE(m_window->LBDate->selectedItems().size(), 0);
        m_window.setTicks({false, true, true});
        m_window->RxS->SetValue(5);
        m_window->RxE->SetValue(20);
        QTest::mouseClick(m_window->BtnExec, Qt::LeftButton);

        QCOMPARE(m_seam.errorBoxes, QStringList{QStringLiteral("Выберите дату плейлиста")});
        QCOMPARE(m_seam.applicationErrors, QStringList());
        QCOMPARE(m_viewer.shown, QStringList());
        QVERIFY(m_window->Query1.SQL.isEmpty());
        QVERIFY(!m_window->Query1.Active());

        const StationParms stored = LoadParms(m_oneSongIni);
        QCOMPARE(stored.DomesticLanguages, QStringList({kEnglish, kDomestic}));
        QCOMPARE(stored.StartHour, 5);
        QCOMPARE(stored.EndHour, 20);
    }

    // The language list holds Ukrainian twice: the first equal item's tick decides. Sheet row 10
    // is the table's first item row; D holds a domestic duration, E a foreign one.
    void firstEqualItemDecides_data() {
        QTest::addColumn<bool>("firstTicked");
        QTest::addColumn<bool>("secondTicked");
        QTest::addColumn<QString>("bookedIn");
        QTest::newRow("first unticked, second ticked") << false << true << "E10";
        QTest::newRow("first ticked, second unticked") << true << false << "D10";
    }
    void firstEqualItemDecides() {
        QFETCH(bool, firstTicked);
        QFETCH(bool, secondTicked);
        QFETCH(QString, bookedIn);

        openOneSongWindow();
        m_window.selectDate(kFullDay);
        m_window.setTicks({firstTicked, false, secondTicked});
        QTest::mouseClick(m_window->BtnExec, Qt::LeftButton);
        QCOMPARE(m_seam.applicationErrors, QStringList());
        QCOMPARE(m_seam.errorBoxes, QStringList());
        QCOMPARE(m_viewer.shown.size(), 1);

        const WorkbookDump dump = DumpWorkbook(m_viewer.shown.first());
        QVERIFY2(dump.ok(), qPrintable(dump.error));
        QCOMPARE(dump.value(QStringLiteral("C10")).toString(), QStringLiteral("Пісня"));
        const QString other =
            bookedIn == QLatin1String("D10") ? QStringLiteral("E10") : QStringLiteral("D10");
        QCOMPARE(dump.type(bookedIn), QStringLiteral("time"));
        QCOMPARE(dump.value(bookedIn).toInt(), 205); // 3 min 25.4 s
        QCOMPARE(dump.type(other), QStringLiteral("empty"));
    }

    void missingTableAtReportTime() {
        openOneSongWindow();
        m_window.selectDate(kFullDay);
        const QString table = m_oneSongDb + QStringLiteral("/PlayList.db");
        QVERIFY(QFile::remove(table));

        // The message the engine itself gives for this statement.
        Query query;
        query.SQL = ReportStatement(PlayListPath, ShortDateText(kFullDay), 0, 23);
        QString engineMessage;
        try {
            query.Open();
        } catch (const DbError &error) {
            engineMessage = QString::fromUtf8(error.what());
        }
        QVERIFY(!engineMessage.isEmpty());

        QTest::mouseClick(m_window->BtnExec, Qt::LeftButton);
        QCOMPARE(m_seam.applicationErrors, QStringList{engineMessage});
        QCOMPARE(m_seam.errorBoxes, QStringList());
        // A failed action never leaves the hourglass up.
        QVERIFY(!m_seam.cursor.isEmpty());
        QCOMPARE(m_seam.cursor.last(), false);
        QCOMPARE(m_viewer.shown, QStringList());
        QVERIFY(m_window->isVisible());
        QVERIFY(m_window->BtnExec->isEnabled());

        // With the table back, the next press makes the report.
        m_seam.clear();
        WriteOneSongPlaylist();
        QTest::mouseClick(m_window->BtnExec, Qt::LeftButton);
        QCOMPARE(m_seam.applicationErrors, QStringList());
        QCOMPARE(m_viewer.shown.size(), 1);
        QVERIFY(m_window->Query1.SQL.isEmpty());
        QVERIFY(!m_window->Query1.Active());
    }

private:
    // One song of kFullDay in Ukrainian, and a language list that holds Ukrainian twice.
    void WriteOneSongPlaylist() {
        const QString path = m_oneSongDb + QStringLiteral("/PlayList.db");
        QFile::remove(path);
        pxw::WritePlaylist(path,
                           {PlaylistItem(kFullDay, 6, 1, 205400, false, QStringLiteral("Пісня"),
                                         QStringLiteral("Artist"), kDomestic)});
    }
    void openOneSongWindow() {
        m_window.close();
        m_oneSongDb = m_dir.filePath(QStringLiteral("one-song"));
        QVERIFY(QDir().mkpath(m_oneSongDb));
        WriteOneSongPlaylist();
        pxw::WriteStyles(m_oneSongDb + QStringLiteral("/UseStyle.db"),
                         {{3, kDomestic}, {3, kEnglish}, {3, kDomestic}});
        m_oneSongIni = m_dir.filePath(QStringLiteral("one-song.ini"));
        QFile::remove(m_oneSongIni);
        IniFile ini(m_oneSongIni);
        ini.WriteString(QStringLiteral("Parms"), QStringLiteral("Path"), m_oneSongDb);
        ini.WriteString(QStringLiteral("Language"), QStringLiteral("L1"), kDomestic);
        m_window.open(m_oneSongIni);
        QCOMPARE(m_seam.errorBoxes, QStringList());
        QCOMPARE(m_window->LBDate->count(), 1);
        QCOMPARE(m_window->CLBLang->count(), 3);
    }

    QString m_oneSongDb;
    QString m_oneSongIni;
    QTemporaryDir m_dir;
    std::optional<TemporaryFilesIn> m_temporary; // shown workbooks stay inside m_dir
    QString m_db;
    QString m_ini;
    ViewerRecorder m_viewer;
    SeamRecorder m_seam;
    WindowDriver m_window;
};

QTEST_MAIN(TestWorkbook)
#include "tst_workbook.moc"
