#include "engine/Query.h"
#include "report/ReportBuilder.h"
#include "tests/support/PlaylistItem.h"
#include "tools/pxwrite/PxWriter.h"

#include "engine/DateTime.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using Rows = std::vector<pxw::PlaylistRow>;
Q_DECLARE_METATYPE(Rows)

namespace {

const QDate AirDate(2006, 6, 19);

pxw::PlaylistRow Item(int hour, int number, int ms, const QString &name,
                      const QString &language = QStringLiteral("English"),
                      const QString &artist = QStringLiteral("Artist")) {
    return PlaylistItem(AirDate, hour, number, ms, false, name, artist, language);
}

pxw::PlaylistRow Jingle(int hour, int number, int ms) {
    pxw::PlaylistRow row = Item(hour, number, ms, QStringLiteral("jingle"));
    row.jingle = true;
    return row;
}

int Ms(int h, int m, double s) {
    return int((h * 3600 + m * 60) * 1000 + s * 1000);
}

// The check list of languages as the window would hold it: the first item of equal text decides.
struct Languages {
    QList<QPair<QString, bool>> items{{QStringLiteral("Українська"), true},
                                      {QStringLiteral("English"), false}};
    bool operator()(const QString &language) const {
        for (const auto &item : items)
            if (item.first == language)
                return item.second;
        return false;
    }
};

// One text per row, cells joined by '|', so a whole table compares in one go.
QStringList Dump(const ReportTable &table) {
    QStringList rows;
    for (int r = 0; r < table.RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.ColCount(); ++c)
            cells << table.Cell(c, r);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList Headers() {
    return {QStringLiteral("№ з/п|Час выходу|Назва музичного твору|Тривалiсть звучання "
                           "(хронометраж)||Автор або виконавець (вiтчизняний чи "
                           "iноземний)|Результати монiторингу"),
            QStringLiteral("|||Вiтчизняного виробництва|Iноземного виробництва||")};
}

QString Listed(int n, const QString &air, const QString &name, const QString &domestic,
               const QString &foreign, const QString &artist = QStringLiteral("Artist")) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|").arg(n).arg(air, name, domestic, foreign, artist);
}

QStringList Totals(const QString &domestic, const QString &foreign, const QString &total) {
    return {QStringLiteral("||Загальний хронометраж муз. творiв з урахуванням "
                           "виробництва|%1|%2|---|---")
                .arg(domestic, foreign),
            QStringLiteral("||Загальний хронометраж муз. творiв|%1||---|---").arg(total),
            QStringLiteral("||||||")};
}

const QString Zero = QStringLiteral("00:00:00");

} // namespace

class TestReport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    ReportData Build(Query &query, const QString &path, int start, int end,
                     const Languages &languages = {}) {
        return BuildReportTable(query, path, DateToDays(AirDate), start, end, languages);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void table_data() {
        QTest::addColumn<Rows>("rows");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QStringList>("expected");

        const QStringList empty = Headers() + Totals(Zero, Zero, Zero);
        // Rows the statement must leave out: another date, an hour outside the interval, and a
        // negative running number.
        pxw::PlaylistRow otherDate = Item(8, 1, 60000, QStringLiteral("other date"));
        otherDate.date = AirDate.addDays(1);
        const Rows outside{otherDate, Item(5, 1, 60000, QStringLiteral("too early")),
                           Item(10, 1, 60000, QStringLiteral("too late")),
                           Item(8, -1, 60000, QStringLiteral("negative number"))};
        QTest::newRow("no rows in the interval") << outside << 6 << 9 << empty;
        QTest::newRow("empty table") << Rows{} << 0 << 23 << empty;
        QTest::newRow("only jingles")
            << Rows{Jingle(6, 1, 30000), Jingle(6, 2, 5000), Jingle(7, 1, 1000)} << 6 << 9 << empty;
        QTest::newRow("start above end")
            << Rows{Item(7, 1, 60000, QStringLiteral("a"))} << 9 << 6 << empty;

        QTest::newRow("jingles between items and at the end")
            << Rows{Jingle(6, 1, Ms(0, 0, 30)),
                    Item(6, 2, Ms(0, 3, 0), QStringLiteral("a")),
                    Jingle(6, 3, Ms(0, 0, 15)),
                    Item(6, 4, Ms(0, 4, 0), QStringLiteral("b"), QStringLiteral("Українська")),
                    Jingle(6, 5, Ms(0, 1, 0)),
                    Jingle(6, 6, Ms(0, 1, 0)),
                    Item(6, 7, Ms(0, 2, 0), QStringLiteral("c")),
                    Jingle(6, 8, Ms(0, 0, 10)),
                    Jingle(6, 9, Ms(0, 0, 10))}
            << 6 << 6
            << Headers() +
                   QStringList{Listed(1, "06:00", "a", "", "00:03:00"),
                               Listed(2, "06:03", "b", "00:04:00", ""),
                               Listed(3, "06:09", "c", "", "00:02:00")} +
                   Totals("00:04:00", "00:05:00", "00:09:00");

        // Stored out of order: the statement orders by hour, then running number.
        QTest::newRow("a new hour resets the clock")
            << Rows{Item(11, 1, Ms(0, 1, 0), QStringLiteral("d")),
                    Item(10, 2, Ms(0, 4, 0), QStringLiteral("b")),
                    Item(10, 1, Ms(0, 58, 0), QStringLiteral("a")),
                    Item(10, 3, Ms(0, 5, 0), QStringLiteral("c")),
                    Item(11, 2, Ms(0, 1, 0), QStringLiteral("e"))}
            << 10 << 11
            << Headers() +
                   QStringList{Listed(1, "10:00", "a", "", "00:58:00"),
                               Listed(2, "10:58", "b", "", "00:04:00"),
                               Listed(3, "11:02", "c", "", "00:05:00"),
                               Listed(4, "11:00", "d", "", "00:01:00"),
                               Listed(5, "11:01", "e", "", "00:01:00")} +
                   Totals(Zero, "01:09:00", "01:09:00");

        QTest::newRow("a jingle that opens an hour still starts it")
            << Rows{Item(7, 1, Ms(0, 59, 0), QStringLiteral("a")), Jingle(8, 1, Ms(0, 0, 20)),
                    Item(8, 2, Ms(0, 2, 0), QStringLiteral("b"))}
            << 7 << 8
            << Headers() +
                   QStringList{Listed(1, "07:00", "a", "", "00:59:00"),
                               Listed(2, "08:00", "b", "", "00:02:00")} +
                   Totals(Zero, "01:01:00", "01:01:00");

        QTest::newRow("hour 23 past midnight")
            << Rows{Item(23, 1, Ms(0, 50, 0), QStringLiteral("a")),
                    Item(23, 2, Ms(0, 15, 0), QStringLiteral("b")),
                    Item(23, 3, Ms(1, 0, 0), QStringLiteral("c"))}
            << 23 << 23
            << Headers() +
                   QStringList{Listed(1, "23:00", "a", "", "00:50:00"),
                               Listed(2, "23:50", "b", "", "00:15:00"),
                               Listed(3, "24:05", "c", "", "01:00:00")} +
                   Totals(Zero, "02:05:00", "02:05:00");

        // 3 min 25.4 s and 25.6 s, then 25.4 s and 25.6 s: booked in whole seconds. The clock moves
        // by the rounded durations too: after 17.6 s more it stands at 06:08:00, not 06:07:59.6.
        QTest::newRow("durations rounded to whole seconds")
            << Rows{Item(6, 1, 205400, QStringLiteral("a"), QStringLiteral("Українська")),
                    Item(6, 2, 205600, QStringLiteral("b")),
                    Item(6, 3, 25400, QStringLiteral("c")),
                    Item(6, 4, 25600, QStringLiteral("d")),
                    Item(6, 5, 17600, QStringLiteral("e")),
                    Item(6, 6, 1000, QStringLiteral("f"))}
            << 6 << 6
            << Headers() + QStringList{Listed(1, "06:00", "a", "00:03:25", ""),
                                       Listed(2, "06:03", "b", "", "00:03:26"),
                                       Listed(3, "06:06", "c", "", "00:00:25"),
                                       Listed(4, "06:07", "d", "", "00:00:26"),
                                       Listed(5, "06:07", "e", "", "00:00:18"),
                                       Listed(6, "06:08", "f", "", "00:00:01")} +
                   Totals("00:03:25", "00:04:36", "00:08:01");

        QTest::newRow("totals past a day")
            << Rows{Item(0, 1, Ms(23, 59, 59), QStringLiteral("a"), QStringLiteral("Українська")),
                    Item(0, 2, Ms(3, 15, 10), QStringLiteral("b"))}
            << 0 << 23
            << Headers() +
                   QStringList{Listed(1, "00:00", "a", "23:59:59", ""),
                               Listed(2, "23:59", "b", "", "03:15:10")} +
                   Totals("23:59:59", "03:15:10", "27:15:09");

        QTest::newRow("languages: only an equal text is domestic")
            << Rows{Item(9, 1, 1000, QStringLiteral("a"), QStringLiteral("Українська")),
                    Item(9, 2, 1000, QStringLiteral("b"), QStringLiteral("українська")),
                    Item(9, 3, 1000, QStringLiteral("c"), QStringLiteral("Українська ")),
                    Item(9, 4, 1000, QStringLiteral("d"), QStringLiteral(" Українська")),
                    Item(9, 5, 1000, QStringLiteral("e"), QStringLiteral("Deutsch"))}
            << 9 << 9
            << Headers() +
                   QStringList{Listed(1, "09:00", "a", "00:00:01", ""),
                               Listed(2, "09:00", "b", "", "00:00:01"),
                               Listed(3, "09:00", "c", "", "00:00:01"),
                               Listed(4, "09:00", "d", "", "00:00:01"),
                               Listed(5, "09:00", "e", "", "00:00:01")} +
                   Totals("00:00:01", "00:00:04", "00:00:05");

        pxw::PlaylistRow bare;
        bare.date = AirDate;
        bare.hour = 12;
        bare.number = 2;
        QTest::newRow("value-less fields")
            << Rows{Item(12, 1, Ms(0, 2, 0), QStringLiteral("a")), bare,
                    Item(12, 3, Ms(0, 1, 0), QStringLiteral("c"))}
            << 12 << 12
            << Headers() +
                   QStringList{Listed(1, "12:00", "a", "", "00:02:00"),
                               Listed(2, "12:02", "", "", Zero, ""),
                               Listed(3, "12:02", "c", "", "00:01:00")} +
                   Totals(Zero, "00:03:00", "00:03:00");
    }
    void table() {
        QFETCH(Rows, rows);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QStringList, expected);

        const QString path = Path(QStringLiteral("PlayList.db"));
        QFile::remove(path);
        pxw::WritePlaylist(path, rows);
        Query query;
        query.SQL << QStringLiteral("left over from an earlier failure");
        const ReportData report = Build(query, path, start, end);

        QCOMPARE(Dump(report.table), expected);
        QCOMPARE(report.table.ColCount(), 7);
        QCOMPARE(report.table.FixedRows(), 0);
        QCOMPARE(report.table.FixedCols(), 0);
        QCOMPARE(report.firstTotalsRow, report.table.RowCount() - 3);
        QVERIFY(!query.Active());
        QVERIFY(query.SQL.isEmpty());
    }

    // A range is one statement; each date's table must be the one its own statement makes.
    void rangeMakesEachDatesOwnTable() {
        const auto on = [](const QDate &date, pxw::PlaylistRow row) {
            row.date = date;
            return row;
        };
        const QDate before(2006, 6, 28), first(2006, 6, 29), jinglesOnly(2006, 6, 30),
            last(2006, 7, 1), after(2006, 7, 2);
        // In no particular stored order: the statement orders them.
        const Rows rows{
            on(last,
               Item(9, 2, Ms(0, 4, 0), QStringLiteral("last b"), QStringLiteral("Українська"))),
            on(first, Item(6, 1, Ms(0, 3, 25.6), QStringLiteral("first a"))),
            on(after, Item(6, 1, 60000, QStringLiteral("after"))),
            on(jinglesOnly, Jingle(7, 1, 30000)),
            on(first, Jingle(6, 2, 20000)),
            on(last, Item(9, 1, Ms(0, 2, 0), QStringLiteral("last a"))),
            on(first,
               Item(6, 3, Ms(0, 1, 0), QStringLiteral("first b"), QStringLiteral("Українська"))),
            on(jinglesOnly, Item(12, 1, 60000, QStringLiteral("outside the hours"))),
            on(before, Item(6, 1, 60000, QStringLiteral("before"))),
            on(last, Item(7, -1, 60000, QStringLiteral("negative number"))),
            on(first, Item(10, 1, 60000, QStringLiteral("after the hours"))),
        };
        const QString path = Path(QStringLiteral("range.db"));
        pxw::WritePlaylist(path, rows);

        Query query;
        QList<QDate> dates;
        BuildReportTables(query, path, first, last, 6, 9, Languages(),
                          [&](const QDate &date, ReportData &report) {
                              dates << date;
                              Query single;
                              const ReportData expected = BuildReportTable(
                                  single, path, DateToDays(date), 6, 9, Languages());
                              QCOMPARE(Dump(report.table), Dump(expected.table));
                              QCOMPARE(report.firstTotalsRow, expected.firstTotalsRow);
                              QCOMPARE(report.domestic, expected.domestic);
                              QCOMPARE(report.foreign, expected.foreign);
                          });
        QCOMPARE(dates, (QList<QDate>{first, jinglesOnly, last}));
        QVERIFY(query.SQL.isEmpty());

        // The totals the command prints come with the table.
        BuildReportTables(query, path, first, first, 6, 9, Languages(),
                          [&](const QDate &, ReportData &report) {
                              QCOMPARE(report.songs(), 2);
                              QCOMPARE(report.domestic * 86400, 60.0);
                              QCOMPARE(report.foreign * 86400, 206.0);
                          });
    }

    void missingLanguageIsLookedUpAsEmpty() {
        pxw::PlaylistRow row = Item(6, 1, 1000, QStringLiteral("a"));
        row.language.reset();
        const QString path = Path(QStringLiteral("PlayList.db"));
        QFile::remove(path);
        pxw::WritePlaylist(path, {row});
        Languages languages;
        languages.items = {{QStringLiteral("English"), false}, {QString(), true}};
        Query query;
        const ReportData report = Build(query, path, 6, 6, languages);
        QCOMPARE(report.table.Cell(3, 2), QStringLiteral("00:00:01"));
    }

    void errorsEndTheBuildAndTheNextOneWorks() {
        const QString good = Path(QStringLiteral("good/PlayList.db"));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("good"))));
        pxw::WritePlaylist(good, {Item(6, 1, 1000, QStringLiteral("a"))});

        // A playlist without FLanguage: the statement opens, the loop cannot read the field.
        const QString noLanguage = Path(QStringLiteral("nolang/PlayList.db"));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("nolang"))));
        auto fields = pxw::PlaylistFields();
        auto record = pxw::ToRecord(Item(6, 1, 1000, QStringLiteral("a")));
        fields.pop_back();
        record.pop_back();
        pxw::WriteTable(noLanguage, fields, {record});

        // An hour the clock cannot show.
        const QString badHour = Path(QStringLiteral("badhour/PlayList.db"));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("badhour"))));
        pxw::WritePlaylist(badHour, {Item(24, 1, 1000, QStringLiteral("a"))});

        Query query;
        QVERIFY_THROWS_EXCEPTION(DbError,
                                 Build(query, Path(QStringLiteral("missing/PlayList.db")), 0, 23));
        QCOMPARE(Build(query, good, 0, 23).table.Cell(2, 2), QStringLiteral("a"));

        QVERIFY_THROWS_EXCEPTION(DbError, Build(query, noLanguage, 0, 23));
        QVERIFY(!query.SQL.isEmpty()); // left as it stood; the next build clears it
        QCOMPARE(Build(query, good, 0, 23).table.Cell(2, 2), QStringLiteral("a"));

        QVERIFY_THROWS_EXCEPTION(std::range_error, Build(query, badHour, 0, 30));
        QCOMPARE(Build(query, good, 0, 23).table.Cell(2, 2), QStringLiteral("a"));
        QVERIFY(!query.Active());
        QVERIFY(query.SQL.isEmpty());
    }

    void tableCells() {
        ReportTable table;
        QCOMPARE(table.ColCount(), 7);
        QCOMPARE(table.RowCount(), 0);
        QCOMPARE(table.Cell(0, 0), QString());
        table.SetRowCount(3);
        table.SetCell(6, 2, QStringLiteral("x"));
        table.SetCell(0, 0, QStringLiteral("y"));
        table.SetRowCount(5);
        QCOMPARE(table.Cell(6, 2), QStringLiteral("x"));
        QCOMPARE(table.Cell(0, 0), QStringLiteral("y"));
        QCOMPARE(table.Cell(6, 4), QString());
        table.SetRowCount(2);
        QCOMPARE(table.Cell(6, 2), QString());
        table.SetRowCount(3);
        QCOMPARE(table.Cell(6, 2), QString()); // a dropped row comes back empty
        QCOMPARE(table.Cell(7, 0), QString());
        QCOMPARE(table.Cell(-1, 0), QString());
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.SetCell(7, 0, QStringLiteral("z")));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.SetCell(0, 3, QStringLiteral("z")));
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, table.SetRowCount(-1));
    }
};

QTEST_GUILESS_MAIN(TestReport)
#include "tst_report.moc"
