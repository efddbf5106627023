// The local SQL engine and Query: the program's three statements, the general forms around
// them, errors, and the velmora-sql tool. Every table is written by pxlib.

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "engine/SqlParser.h"
#include "playlist/Statements.h"
#include "tests/support/TestSupport.h"
#include "tools/pxwrite/AllTypes.h"
#include "tools/pxwrite/PxWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>

namespace {

using Row = pxw::PlaylistRow;
using Predicate = std::function<bool(const Row &)>;

// The report tests use kDay19, and kDay18 and kDay20 hold rows on either side of it, so a date
// filter that is too loose in either direction picks up extra rows.
const QDate kDay18(2006, 6, 18);
const QDate kDay19(2006, 6, 19);
const QDate kDay20(2006, 6, 20);

// One broadcast week in miniature, stored out of order: rows outside the hour range, with a
// negative or missing FNumber, on other days, with missing values.
std::vector<Row> Playlist() {
    // Builds one Row and turns seconds into milliseconds. For example, 200 becomes 200000 ms, and
    // reportStatement reads that back as a fraction of a day times 86400, which rounds to 200.
    auto row = [](QDate date, std::optional<int> hour, std::optional<int> number, int seconds,
                  bool jingle, const char *name, const QString &artist, const QString &language) {
        return Row{date,   hour,    number, seconds * 1000, jingle, QString::fromUtf8(name),
                   artist, language};
    };
    // These two texts also appear in the UseStyle table written in initTestCase, so a playlist
    // row's language matches a stored language name.
    const QString ua = QStringLiteral("Українська");
    const QString en = QStringLiteral("English");
    // The vector's order is the table's stored order. Names builds its expected lists in this
    // order, so a statement without ORDER BY must return rows exactly as they are stored.
    std::vector<Row> rows = {
        row(kDay19, 7, 2, 200, false, "B7-2", QStringLiteral("Океан Ельзи"), ua),
        row(kDay19, 6, 1, 180, false, "A6-1", QStringLiteral("Queen"), en),
        row(kDay18, 6, 0, 170, false, "Other day", QStringLiteral("Queen"), en),
        row(kDay19, 9, 0, 240, false, "C9-0", QStringLiteral("Рок'н'рол"), ua),
        row(kDay19, 10, 0, 150, false, "Late 10", QStringLiteral("Queen"), en),
        row(kDay19, 5, 3, 160, false, "Early 5", QStringLiteral("Queen"), en),
        row(kDay19, 6, 0, 10, true, "Jingle6-0", QString(), QString()),
        row(kDay19, 7, -1, 100, false, "Minus", QStringLiteral("Queen"), en),
        row(kDay19, 7, std::nullopt, 100, false, "NoNumber", QStringLiteral("Queen"), en),
        row(kDay20, 8, 0, 190, false, "Other day 20", QStringLiteral("Queen"), en),
        row(kDay19, 9, 1, 230, false, "C9-1", QStringLiteral("Кузьма"), ua),
        row(kDay19, 7, 1, 195, false, "B7-1", QStringLiteral("Queen"), en),
        row(kDay19, std::nullopt, 0, 100, false, "NoHour", QStringLiteral("Queen"), en),
        row(kDay18, 23, 5, 300, false, "Late 18", QStringLiteral("Queen"), en),
    };
    // Time, jingle, artist and language are left unset. The report shows this row as time 0,
    // jingle false, and empty artist and language.
    Row bare; // a row of few values
    bare.date = kDay19;
    bare.hour = 6;
    bare.number = 2;
    bare.name = QStringLiteral("A6-2");
    // Inserted at index 5, between "Late 10" and "Early 5", so the one sparse row sits among the
    // others instead of at the end.
    rows.insert(rows.begin() + 5, bare);
    return rows;
}

// Gives the expected FName list for a predicate, in stored order. A missing name becomes empty
// text, which is what AsString gives for a value-less field in fieldReadingRules.
QStringList Names(const std::vector<Row> &rows, const Predicate &keep) {
    QStringList names;
    for (const Row &row : rows)
        if (keep(row))
            names << row.name.value_or(QString());
    return names;
}

// Runs the statement and reads one field of every row as text.
QStringList Column(const QStringList &sql, const QString &field) {
    // Runs the statement and collects one field of every row as text, moving with Next until Eof.
    Query query;
    query.SQL = sql;
    query.Open();
    QStringList values;
    for (; !query.Eof(); query.Next())
        values << query.FieldByName(field).AsString();
    // If the number of rows walked differs from RecordCount, a marker is appended so that QCOMPARE
    // fails and shows both counts.
    if (values.size() != query.RecordCount())
        values << QStringLiteral("<RecordCount %1>").arg(query.RecordCount());
    return values;
}

// Returns the DbError text from Open. It returns a marker when the query stays active after the
// error, and another marker when no error is thrown, so a caller's contains() checks fail in both
// cases.
QString ErrorOf(const QStringList &sql) {
    Query query;
    query.SQL = sql;
    try {
        query.Open();
    } catch (const DbError &error) {
        if (query.Active())
            return QStringLiteral("<active after an error>");
        return QString::fromUtf8(error.what());
    }
    return QStringLiteral("<no error>");
}

} // namespace

// Registers the std::function type so QTest data columns can carry it and QFETCH can read it back.
Q_DECLARE_METATYPE(Predicate)

class TestSql : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // AddTrailingBackslash fills this in initTestCase. LanguageStatement takes it as a folder
    // prefix.
    QString m_prefix;   // the folder, ending in a separator
    QString m_playlist; // its PlayList.db
    // The same rows are written to PlayList.db and used as the source of every expected result in
    // the conditions tests.
    std::vector<Row> m_rows = Playlist();

    // Builds SELECT FName FROM followed by the quoted playlist path, then the caller's WHERE or
    // ORDER BY text.
    QString select(const QString &rest) const {
        return QStringLiteral("SELECT FName FROM ") + QuotedPath(m_playlist) + QLatin1Char(' ') +
               rest;
    }

private slots:
    // Writes both tables once for all tests. The four UseStyle rows with 3 in the first position
    // are exactly the names languageStatementKeepsStoredOrder expects, in this order. The rows
    // with 1, 2 or no value are the ones it leaves out.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        AddTrailingBackslash(m_dir.path(), m_prefix);
        m_playlist = m_prefix + QStringLiteral("PlayList.db");
        pxw::WritePlaylist(m_playlist, m_rows);
        pxw::WriteStyles(m_prefix + QStringLiteral("UseStyle.db"),
                         {{3, QStringLiteral("Українська")},
                          {1, QStringLiteral("Поп")},
                          {3, QStringLiteral("Русский")},
                          {std::nullopt, QStringLiteral("No type")},
                          {3, QStringLiteral("English")},
                          {2, QStringLiteral("Rock")},
                          {3, QStringLiteral("Deutsch")}});
    }
    // Runs after each test and undoes any format pinned by reportStatement, so a pinned format
    // does not carry over into later date texts.
    void cleanup() { ShortDateFormat.reset(); }

    // ---- the program's three statements ----

    void dateStatementListsDistinctDatesNewestFirst() {
        Query query;
        query.SQL = DateStatement(m_playlist);
        query.Open();
        // The fifteen rows fall on three days, 18, 19 and 20 June, so DISTINCT must collapse all
        // the repeats.
        QCOMPARE(query.RecordCount(), 3);
        QList<double> dates;
        for (; !query.Eof(); query.Next())
            dates << query.FieldByName("FDate").AsDateTime();
        QCOMPARE(dates,
                 (QList<double>{DateToDays(kDay20), DateToDays(kDay19), DateToDays(kDay18)}));
        // Only FDate is selected, so any extra column the statement might carry would show up
        // here.
        QCOMPARE(query.FieldCount(), 1);
    }

    void languageStatementKeepsStoredOrder() {
        QCOMPARE(Column(LanguageStatement(m_prefix), "FName"),
                 (QStringList{"Українська", "Русский", "English", "Deutsch"}));
    }

    // The empty format stands for the system's short date. The other two rows check that the date
    // literal round-trips whatever the format.
    void reportStatement_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("system short date") << QString();
        QTest::newRow("two-digit year") << QStringLiteral("dd.MM.yy");
        QTest::newRow("slashes") << QStringLiteral("M/d/yyyy");
    }
    void reportStatement() {
        QFETCH(QString, format);
        // ShortDateText on the next line spells kDay19 in this format, so the engine must parse
        // the literal in the same format.
        PinShortDateFormat(format);
        Query query;
        query.SQL = ReportStatement(m_playlist, ShortDateText(kDay19), 6, 9);
        query.Open();
        QStringList rows;
        // The FTime value times 86400 gives seconds. For example, B7-1's 195000 ms is 195/86400 of
        // a day, which rounds back to 195.
        for (; !query.Eof(); query.Next())
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(query.FieldByName("FHour").AsInteger())
                        .arg(query.FieldByName("FName").AsString())
                        .arg(qRound(query.FieldByName("FTime").AsDateTime() * 86400))
                        .arg(query.FieldByName("FIsJingle").AsBoolean() ? "true" : "false")
                        .arg(query.FieldByName("FArtist").AsString(),
                             query.FieldByName("FLanguage").AsString());
        // Hours 6 and 9 are both in; FNumber below 0 or missing is out; hour, then number.
        QCOMPARE(rows, (QStringList{"6 Jingle6-0 10 true  ", "6 A6-1 180 false Queen English",
                                    "6 A6-2 0 false  ", "7 B7-1 195 false Queen English",
                                    "7 B7-2 200 false Океан Ельзи Українська",
                                    "9 C9-0 240 false Рок'н'рол Українська",
                                    "9 C9-1 230 false Кузьма Українська"}));
        // Seven of the thirteen kDay19 rows remain. Early 5, Late 10 and NoHour are out by hour,
        // and Minus and NoNumber are out by FNumber.
        QCOMPARE(query.RecordCount(), 7);
    }

    // A one-hour range keeps only hour 9. A reversed range from 9 to 6 matches nothing, and a date
    // with no rows matches nothing either.
    void reportStatementOfOneHour() {
        QCOMPARE(Column(ReportStatement(m_playlist, ShortDateText(kDay19), 9, 9), "FName"),
                 (QStringList{"C9-0", "C9-1"}));
        QCOMPARE(Column(ReportStatement(m_playlist, ShortDateText(kDay19), 9, 6), "FName"),
                 QStringList());
        QCOMPARE(
            Column(ReportStatement(m_playlist, ShortDateText(QDate(2006, 6, 1)), 0, 23), "FName"),
            QStringList());
    }

    // ---- conditions ----

    void conditions_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<Predicate>("keep");
        // A missing FHour never passes, whatever the comparison. So NoHour is left out even under
        // FHour <> 6, in keeping with a comparison against a missing value being unknown.
        auto hour = [](const Row &r, auto test) { return r.hour && test(*r.hour); };
        QTest::newRow("=") << "WHERE FHour = 6" << Predicate([=](const Row &r) {
            return hour(r, [](int h) { return h == 6; });
        });
        QTest::newRow("<>") << "WHERE FHour <> 6" << Predicate([=](const Row &r) {
            return hour(r, [](int h) { return h != 6; });
        });
        QTest::newRow("<") << "WHERE FHour < 6" << Predicate([=](const Row &r) {
            return hour(r, [](int h) { return h < 6; });
        });
        QTest::newRow(">") << "WHERE FHour > 9" << Predicate([=](const Row &r) {
            return hour(r, [](int h) { return h > 9; });
        });
        QTest::newRow("<=") << "WHERE FHour <= 6" << Predicate([=](const Row &r) {
            return hour(r, [](int h) { return h <= 6; });
        });
        QTest::newRow(">=") << "WHERE FHour >= 9" << Predicate([=](const Row &r) {
            return hour(r, [](int h) { return h >= 9; });
        });
        // "6 >= FHour" must keep the same rows as "FHour <= 6".
        QTest::newRow("constant first")
            << "WHERE 6 >= FHour"
            << Predicate([=](const Row &r) { return hour(r, [](int h) { return h <= 6; }); });
        // Keywords and column names are written in lower case here to show they are read without
        // regard to case.
        QTest::newRow("between") << "WHERE fhour between 6 and 9" << Predicate([=](const Row &r) {
            return hour(r, [](int h) { return h >= 6 && h <= 9; });
        });
        QTest::newRow("not between")
            << "WHERE FHour NOT BETWEEN 6 AND 9" << Predicate([=](const Row &r) {
                   return hour(r, [](int h) { return h < 6 || h > 9; });
               });
        // NOT does not bring back NoHour: the comparison with its missing hour is unknown, and so
        // is its negation.
        QTest::newRow("not") << "WHERE NOT FHour = 6" << Predicate([=](const Row &r) {
            return hour(r, [](int h) { return h != 6; });
        });
        // Read as FHour = 6 OR (FHour = 9 AND FNumber >= 1). The std::optional comparisons are
        // false when a value is missing.
        QTest::newRow("and binds before or")
            << "WHERE FHour = 6 OR FHour = 9 AND FNumber >= 1" << Predicate([](const Row &r) {
                   return r.hour == 6 || (r.hour == 9 && r.number >= 1);
               });
        QTest::newRow("parentheses")
            << "WHERE (FHour = 6 OR FHour = 9) AND FNumber >= 1" << Predicate([](const Row &r) {
                   return (r.hour == 6 || r.hour == 9) && r.number && *r.number >= 1;
               });
        // A comparison with a missing value is unknown, and so is its negation.
        QTest::newRow("not of unknown")
            << "WHERE NOT (FHour = 6 OR FNumber = 0)" << Predicate([](const Row &r) {
                   // Take NoNumber, at hour 7 with no number. FHour = 6 is false and FNumber = 0
                   // is unknown, so the OR is unknown, the NOT stays unknown, and the row is
                   // dropped.
                   return r.hour && r.number && *r.hour != 6 && *r.number != 0;
               });
        QTest::newRow("negative number")
            << "WHERE FNumber = -1" << Predicate([](const Row &r) { return r.number == -1; });
        // For whole numbers, "> -0.5" is the same as ">= 0", so Minus drops out and the rows with
        // number 0 stay.
        QTest::newRow("decimal") << "WHERE FNumber > -0.5" << Predicate([](const Row &r) {
            return r.number && *r.number >= 0;
        });
        // A row passes only when both fields have values and its number is at least its hour.
        QTest::newRow("two columns")
            << "WHERE FNumber >= FHour"
            << Predicate([](const Row &r) { return r.number && r.hour && *r.number >= *r.hour; });
        QTest::newRow("text, single quotes")
            << "WHERE FName = 'B7-1'" << Predicate([](const Row &r) { return r.name == "B7-1"; });
        QTest::newRow("text, double quotes")
            << "WHERE FName = \"B7-1\"" << Predicate([](const Row &r) { return r.name == "B7-1"; });
        QTest::newRow("text order")
            << "WHERE FName > 'Late'"
            << Predicate([](const Row &r) { return r.name > QStringLiteral("Late"); });
        // Inside single quotes, a doubled quote stands for one quote character.
        QTest::newRow("doubled quote")
            << "WHERE FArtist = 'Рок''н''рол'"
            << Predicate([](const Row &r) { return r.artist == QStringLiteral("Рок'н'рол"); });
        // A logical field compares with the text 'TRUE', and with the number 0 on the next row,
        // where 0 means false.
        QTest::newRow("logical") << "WHERE FIsJingle = 'TRUE'"
                                 << Predicate([](const Row &r) { return r.jingle == true; });
        QTest::newRow("logical as number")
            << "WHERE FIsJingle = 0" << Predicate([](const Row &r) { return r.jingle == false; });
        // '0:03:10' is 190 s, or 190000 ms. Other day 20 at exactly 190 s is out, as is A6-2,
        // which has no time. The rows over 190 s stay.
        QTest::newRow("time") << "WHERE FTime > '0:03:10'" << Predicate([](const Row &r) {
            return r.timeMs && *r.timeMs > 190000;
        });
        // The date is spelled by ShortDateText, so the literal follows whatever short format is
        // current.
        QTest::newRow("date, single quotes")
            << QStringLiteral("WHERE FDate = '%1' AND FHour = 9").arg(ShortDateText(kDay19))
            << Predicate([](const Row &r) { return r.date == kDay19 && r.hour == 9; });
        // Dates in the system's short format, as the statements of the program spell them.
        QTest::newRow("date order")
            << QStringLiteral("WHERE FDate < \"%1\"").arg(ShortDateText(kDay19))
            << Predicate([](const Row &r) { return r.date < kDay19; });
        // Both constant rows compare literals only. One must keep every row and the other none.
        QTest::newRow("always") << "WHERE 1 = 1" << Predicate([](const Row &) { return true; });
        QTest::newRow("never") << "WHERE 'a' = \"b\""
                               << Predicate([](const Row &) { return false; });
    }
    void conditions() {
        QFETCH(QString, where);
        QFETCH(Predicate, keep);
        // No ORDER BY is given, so the rows must come back in stored order, matching Names.
        QCOMPARE(Column({select(where)}, "FName"), Names(m_rows, keep));
    }

    // A condition may be as long as memory allows but nests only so deep; past that it is one
    // error, never a stack overflow. Each row either keeps the FHour = 6 rows or names its error.
    void longAndDeepConditions_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("error");
        // The tests take the depth limit from sql::kMaxConditionDepth, so the rows follow whatever
        // value it has.
        const int limit = sql::kMaxConditionDepth;
        const QString six = QStringLiteral("FHour = 6");
        const QString tooDeep = QStringLiteral("nested more than %1 levels deep").arg(limit);
        // 100000 ANDs form a long flat chain that does not nest. Each extra "FHour >= 6" is true
        // wherever FHour = 6 is, so only the FHour = 6 rows remain.
        QTest::newRow("AND chain")
            << six + QStringLiteral(" AND FHour >= 6").repeated(100000) << QString();
        // FHour = 99 matches no row, so the OR chain also keeps just the FHour = 6 rows.
        QTest::newRow("OR chain") << six + QStringLiteral(" OR FHour = 99").repeated(100000)
                                  << QString();
        QTest::newRow("parentheses at the limit")
            << QStringLiteral("(").repeated(limit) + six + QStringLiteral(")").repeated(limit)
            << QString();
        // limit - limit % 2 is the largest even count not above the limit. An even number of NOTs
        // cancel in pairs and leave FHour = 6.
        QTest::newRow("NOTs at the limit")
            << QStringLiteral("NOT ").repeated(limit - limit % 2) + six << QString();
        // The limit + 1 NOTs stand side by side under the AND chain, not inside one another, so
        // the nesting stays shallow while their total passes the limit.
        QTest::newRow("NOTs side by side, each giving its level back")
            << six + QStringLiteral(" AND NOT FHour = 1").repeated(limit + 1) << QString();
        QTest::newRow("parentheses past the limit")
            << QStringLiteral("(").repeated(limit + 1) + six +
                   QStringLiteral(")").repeated(limit + 1)
            << tooDeep;
        QTest::newRow("thousands of NOTs")
            << QStringLiteral("NOT ").repeated(5000) + six << tooDeep;
        // There are limit / 2 + 1 pairs of NOT and an opening parenthesis. If each counts a level,
        // that comes past the limit for either parity of the limit.
        QTest::newRow("NOTs and parentheses together")
            << QStringLiteral("NOT (").repeated(limit / 2 + 1) + six +
                   QStringLiteral(")").repeated(limit / 2 + 1)
            << tooDeep;
        // A megabyte of unclosed parentheses must be reported as too deep, found while descending,
        // not as a missing ")".
        QTest::newRow("a megabyte of parentheses")
            << QStringLiteral("(").repeated(1 << 20) << tooDeep;
    }
    void longAndDeepConditions() {
        QFETCH(QString, where);
        QFETCH(QString, error);
        const QStringList sql{select(QStringLiteral("WHERE ") + where)};
        // On a thread of a small, fixed stack, so that recursion that follows the statement's
        // length shows here as a crash, whatever the main thread's stack would have taken.
        QStringList rows;
        QString message;
        // Both paths are caught inside the thread. An unexpected DbError lands in message, which
        // must stay empty for the rows that expect success.
        std::unique_ptr<QThread> thread(QThread::create([&] {
            if (!error.isEmpty()) {
                message = ErrorOf(sql);
                return;
            }
            try {
                rows = Column(sql, "FName");
            } catch (const DbError &e) {
                message = QString::fromUtf8(e.what());
            }
        }));
        // The stack size is set before start so the thread runs with 1 MiB, independent of the
        // main thread's stack.
        thread->setStackSize(1 << 20);
        thread->start();
        // wait() returns true once the thread has finished; a crash from deep recursion would end
        // the whole test run instead.
        QVERIFY(thread->wait());
        if (error.isEmpty()) {
            QCOMPARE(message, QString());
            QCOMPARE(rows, Names(m_rows, [](const Row &r) { return r.hour == 6; }));
        } else {
            QVERIFY2(message.contains(error) && message.contains("line 1"),
                     qPrintable(message.left(200)));
        }
    }

    // ---- select lists, orders, distinct ----

    void selectListAndOrders() {
        // Lower-case names, a repeated column, a statement split over three lines and a trailing
        // semicolon are all accepted.
        Query query;
        query.SQL =
            QStringList{QStringLiteral("select fname, FHOUR, FName from ") + QuotedPath(m_playlist),
                        "where fdate = '" + ShortDateText(kDay18) + "'", "order by FNUMBER desc;"};
        query.Open();
        // The repeated FName counts as its own field, which makes three.
        QCOMPARE(query.FieldCount(), 3);
        QCOMPARE(query.Fields(0).Name(), QStringLiteral("FName")); // the table's spelling
        QCOMPARE(query.Fields(1).Name(), QStringLiteral("FHour"));
        // Field lookup ignores case. Only Other day (number 0) and Late 18 (number 5) fall on
        // kDay18, so FNumber DESC puts Late 18 first.
        QCOMPARE(query.FieldByName("fname").AsString(), QStringLiteral("Late 18"));
        try {
            // A column named only in ORDER BY cannot be read, and the error names it.
            query.FieldByName("FNumber"); // ordered by, but not selected
            QFAIL("a field outside the select list was found");
        } catch (const DbError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains("FNumber"), error.what());
        }

        // Several keys, mixed directions; value-less fields sort first.
        QCOMPARE(Column({select(QStringLiteral("WHERE FDate = '%1' ORDER BY FHour DESC, FName ASC")
                                    .arg(ShortDateText(kDay19)))},
                        "FName"),
                 (QStringList{"Late 10", "C9-0", "C9-1", "B7-1", "B7-2", "Minus", "NoNumber",
                              "A6-1", "A6-2", "Jingle6-0", "Early 5", "NoHour"}));
        // FNumber ascending puts NoNumber, which has no value, before Minus at -1, then B7-1 and
        // B7-2.
        QCOMPARE(Column({select("WHERE FHour = 7 ORDER BY FNumber")}, "FName"),
                 (QStringList{"NoNumber", "Minus", "B7-1", "B7-2"}));
        // Descending FArtist puts the Cyrillic artists first in reverse character order:
        // Рок'н'рол, Океан Ельзи, then Кузьма. FName then breaks no ties among these three.
        QCOMPARE(Column({select("ORDER BY FArtist DESC, FName")}, "FName").mid(0, 3),
                 (QStringList{"C9-0", "B7-2", "C9-1"}));

        // The jingle and A6-2 both read as empty artist and empty language. They collapse to one
        // pair, which sorts first.
        QCOMPARE(Column({QStringLiteral("SELECT DISTINCT FArtist, FLanguage FROM ") +
                         QuotedPath(m_playlist) + QStringLiteral(" ORDER BY FArtist")},
                        "FArtist"),
                 (QStringList{"", "Queen", "Кузьма", "Океан Ельзи", "Рок'н'рол"}));
    }

    // A text sorts right after the texts it begins with, whichever the direction or alphabet.
    void aTextSortsAfterItsPrefix() {
        // The rows are written out of order, so the sort has to be done by the engine and cannot
        // come from storage.
        QTemporaryDir dir;
        const QString path = dir.filePath("Prefixes.db");
        std::vector<Row> rows;
        for (const char *name : {"Annabel", "Ганна", "Ann", "Anna", "Ган", "An", "Ганн"}) {
            Row row;
            row.date = kDay19;
            row.name = QString::fromUtf8(name);
            rows.push_back(row);
        }
        pxw::WritePlaylist(path, rows);
        const QString select = QStringLiteral("SELECT FName FROM ") + QuotedPath(path);
        // Each text follows the shorter texts it begins with, for Latin and Cyrillic alike, and
        // Latin comes before Cyrillic.
        const QStringList ascending{"An", "Ann", "Anna", "Annabel", "Ган", "Ганн", "Ганна"};
        QCOMPARE(Column({select, "ORDER BY FName"}, "FName"), ascending);
        QStringList descending = ascending;
        std::reverse(descending.begin(), descending.end());
        QCOMPARE(Column({select, "ORDER BY FName DESC"}, "FName"), descending);
    }

    // Ordered and DISTINCT results against the rows as written, sorted here by a plain stable
    // sort: many ties (kept in table order), value-less fields, letters whose code page order is
    // not their order as characters (і, ї and Ё against я), and more rows than the first few
    // pieces of the result's storage hold.
    void orderedResultsAsTheRowsSortStably() {
        // The empty name, upper and lower case, and Cyrillic letters outside the basic range test
        // ties and character order together.
        const QStringList names{"ірис", "яблуко", "Ёлка", "apple", "Apple", "", "їжак", "Яр"};
        const QStringList languages{"Українська", "English", "", "Їдиш", "яка"};
        std::vector<Row> rows;
        // A fixed seed and a linear congruential step make the 700 rows the same on every run.
        // Bits from 16 upward are taken modulo n.
        quint32 seed = 2006;
        auto next = [&seed](int n) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 16) % quint32(n));
        };
        for (int i = 0; i < 700; ++i) {
            Row row;
            row.date = kDay19;
            // The hour stays missing when next(20) draws 0, and likewise the number when next(15)
            // draws 0. Otherwise the number runs from -1 to 2.
            if (next(20))
                row.hour = next(8);
            if (next(15))
                row.number = next(4) - 1;
            row.name = names[next(int(names.size()))];
            row.language = languages[next(int(languages.size()))];
            // The artist is the row's index and differs on every row, so rows that tie on the sort
            // keys still give different lines, and their order can be checked.
            row.artist = QString::number(i); // tells equal rows apart, in table order
            rows.push_back(row);
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("Ties.db");
        pxw::WritePlaylist(path, rows);

        // Value-less first, as the engine sorts; text as QString compares it.
        auto number = [](const std::optional<int> &a, const std::optional<int> &b) {
            if (!a || !b)
                return int(bool(a)) - int(bool(b));
            return *a < *b ? -1 : (*a > *b ? 1 : 0);
        };
        // Empty and missing texts count as equal and come before any non-empty text. Otherwise
        // QString::compare decides, which orders by UTF-16 code units.
        auto text = [](const std::optional<QString> &a, const std::optional<QString> &b) {
            const bool x = a && !a->isEmpty(), y = b && !b->isEmpty();
            if (!x || !y)
                return int(x) - int(y);
            const int c = a->compare(*b);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        };
        auto optional = [](const std::optional<int> &v) {
            return v ? QString::number(*v) : QString();
        };
        // Builds one line per row in the same shape that field() builds from the query, with a
        // missing value as empty text, so want and got compare directly.
        auto line = [&](const Row &row) {
            return QStringList{row.name.value_or(QString()), optional(row.hour),
                               optional(row.number), row.language.value_or(QString()),
                               row.artist.value_or(QString())}
                .join(QLatin1Char('|'));
        };
        using Compare = std::function<int(const Row &, const Row &)>;
        struct Case {
            const char *rest;
            std::function<bool(const Row &)> keep;
            Compare compare;
        };
        const auto all = [](const Row &) { return true; };
        const Case cases[] = {
            {"ORDER BY FHour, FNumber", all,
             [&](const Row &a, const Row &b) {
                 const int c = number(a.hour, b.hour);
                 return c ? c : number(a.number, b.number);
             }},
            {"ORDER BY FLanguage DESC, FHour", all,
             [&](const Row &a, const Row &b) {
                 // Only the language is negated for DESC. Ties are then broken by hour ascending,
                 // with missing hours first.
                 const int c = -text(a.language, b.language);
                 return c ? c : number(a.hour, b.hour);
             }},
            {"ORDER BY FName", all,
             [&](const Row &a, const Row &b) { return text(a.name, b.name); }},
            {"WHERE FHour BETWEEN 3 AND 5 ORDER BY FNumber DESC",
             [](const Row &r) { return r.hour && *r.hour >= 3 && *r.hour <= 5; },
             [&](const Row &a, const Row &b) { return -number(a.number, b.number); }},
        };
        for (const Case &c : cases) {
            std::vector<Row> expected;
            std::copy_if(rows.begin(), rows.end(), std::back_inserter(expected), c.keep);
            // stable_sort keeps stored order among equal keys, so got matches only if the engine
            // also keeps ties in table order.
            std::stable_sort(expected.begin(), expected.end(),
                             [&](const Row &a, const Row &b) { return c.compare(a, b) < 0; });
            QStringList want;
            for (const Row &row : expected)
                want << line(row);

            Query query;
            query.SQL = QStringList{QStringLiteral("SELECT * FROM ") + QuotedPath(path),
                                    QString::fromUtf8(c.rest)};
            query.Open();
            QStringList got;
            // A value-less field becomes empty text and an Alpha field its text. Any other field
            // becomes its integer, written out in decimal.
            auto field = [&query](const char *name) {
                const Field f = query.FieldByName(QLatin1String(name));
                return f.IsNull()                     ? QString()
                       : f.Type() == FieldType::Alpha ? f.AsString()
                                                      : QString::number(f.AsInteger());
            };
            for (; !query.Eof(); query.Next())
                got << QStringList{field("FName"), field("FHour"), field("FNumber"),
                                   field("FLanguage"), field("FArtist")}
                           .join(QLatin1Char('|'));
            // The row count is compared as well as the lines, so a RecordCount that disagrees with
            // the rows walked also fails.
            QCOMPARE(query.RecordCount(), int(want.size()));
            QCOMPARE(got, want);
        }

        // DISTINCT keeps each pair once, where it first stood, then sorts.
        std::vector<std::pair<QString, QString>> pairs;
        for (const Row &row : rows) {
            const std::pair<QString, QString> pair{row.language.value_or(QString()),
                                                   optional(row.hour)};
            if (std::find(pairs.begin(), pairs.end(), pair) == pairs.end())
                pairs.push_back(pair);
        }
        std::stable_sort(pairs.begin(), pairs.end(),
                         [&](const auto &a, const auto &b) { return text(a.first, b.first) < 0; });
        QStringList want;
        for (const auto &[language, hour] : pairs)
            want << language + QLatin1Char('|') + hour;
        Query query;
        query.SQL =
            QStringList{QStringLiteral("SELECT DISTINCT FLanguage, FHour FROM ") + QuotedPath(path),
                        QStringLiteral("ORDER BY FLanguage")};
        query.Open();
        QStringList got;
        for (; !query.Eof(); query.Next())
            got << query.FieldByName("FLanguage").AsString() + QLatin1Char('|') +
                       (query.FieldByName("FHour").IsNull()
                            ? QString()
                            : QString::number(query.FieldByName("FHour").AsInteger()));
        QCOMPARE(got, want);
    }

    void quotedPathWithDoubledQuote() {
        QTemporaryDir dir;
        // The folder name holds NameQuote() around FM and single quotes around live. QuotedPath
        // must double whatever quote it uses for the date statement to open the table.
        const QString folder = dir.filePath(QStringLiteral("Ефір %1FM%1 'live'").arg(NameQuote()));
        QVERIFY(QDir().mkpath(folder));
        QString prefix;
        AddTrailingBackslash(folder, prefix);
        pxw::WritePlaylist(prefix + "PlayList.db", Playlist());
        Query query;
        query.SQL = DateStatement(prefix + "PlayList.db");
        query.Open();
        QCOMPARE(query.RecordCount(), 3);
        // In single quotes too, with the single quotes doubled.
        QString single = prefix;
        // This form puts the path inside single quotes, so each single quote in the path is
        // doubled.
        single.replace(QLatin1Char('\''), QLatin1String("''"));
        // Late 18 is the only row at hour 23. Its FDate, read as text, is kDay18 in the short
        // format.
        QCOMPARE(Column({QStringLiteral("SELECT FDate FROM '") + single +
                         QStringLiteral("PlayList.db' WHERE FHour = 23")},
                        "FDate"),
                 QStringList{ShortDateText(kDay18)});
    }

    // An empty table still yields a result with its fields. The query is at Eof straight away, and
    // the fields read as value-less, with a date of 0.0.
    void emptyTableGivesEmptyResults() {
        QTemporaryDir dir;
        const QString path = dir.filePath("PlayList.db");
        pxw::WritePlaylist(path, {});
        for (const QStringList &sql :
             {DateStatement(path), ReportStatement(path, ShortDateText(kDay19), 0, 23)}) {
            Query query;
            query.SQL = sql;
            query.Open();
            QCOMPARE(query.RecordCount(), 0);
            QVERIFY(query.Eof());
            QVERIFY(query.FieldByName("FDate").IsNull());
            QCOMPARE(query.FieldByName("FDate").AsDateTime(), 0.0);
        }
    }

    // ---- the query component ----

    void fieldReadingRules() {
        QTemporaryDir dir;
        const QString path = dir.filePath("n.db");
        // Four rows cover fractions, a negative currency, a number past int range, date and number
        // texts, and a row with no values at all.
        pxw::WriteTable(path,
                        {{"Num", pxw::Type::Number},
                         {"Cur", pxw::Type::Currency},
                         {"Txt", pxw::Type::Alpha, 20}},
                        {{2.9, -2.5, ShortDateText(kDay19)},
                         {-2.9, 0.0, QStringLiteral("12")},
                         {1e12, std::monostate(), QStringLiteral("x")},
                         {std::monostate(), std::monostate(), std::monostate()}});
        Query query;
        query.SQL << QStringLiteral("SELECT * FROM ") + QuotedPath(path);
        query.Open();
        // Conversion to integer truncates toward zero: 2.9 gives 2, -2.5 gives -2, and on the next
        // row -2.9 gives -2.
        QCOMPARE(query.FieldByName("Num").AsInteger(), 2); // truncated
        QCOMPARE(query.FieldByName("Cur").AsInteger(), -2);
        QCOMPARE(query.FieldByName("num").AsString(), QStringLiteral("2.9"));
        // A non-zero number reads as true, and as a date it is the number itself, taken as a day
        // count.
        QCOMPARE(query.FieldByName("Num").AsBoolean(), true);
        QCOMPARE(query.FieldByName("Num").AsDateTime(), 2.9);
        // Text in the short date format converts to the day count of that date.
        QCOMPARE(query.FieldByName("Txt").AsDateTime(), DateToDays(kDay19));
        query.Next();
        QCOMPARE(query.FieldByName("Num").AsInteger(), -2);
        QCOMPARE(query.FieldByName("Cur").AsBoolean(), false);
        QCOMPARE(query.FieldByName("Cur").AsString(), QStringLiteral("0"));
        QCOMPARE(query.FieldByName("Txt").AsInteger(), 12);
        query.Next();
        // 1e12 is out of int range, and "x" is not a date, so both conversions throw rather than
        // return a value.
        QVERIFY_THROWS_EXCEPTION(DbError, query.FieldByName("Num").AsInteger()); // out of range
        QVERIFY_THROWS_EXCEPTION(DbError, query.FieldByName("Txt").AsDateTime());
        // Shown as whole digits, with no exponent.
        QCOMPARE(query.FieldByName("Num").AsString(), QStringLiteral("1000000000000"));
        query.Next();
        // A value-less field reads as 0, false, empty text and day 0.
        QCOMPARE(query.FieldByName("Num").AsInteger(), 0);
        QCOMPARE(query.FieldByName("Num").AsBoolean(), false);
        QCOMPARE(query.FieldByName("Txt").AsString(), QString());
        QCOMPARE(query.FieldByName("Txt").AsDateTime(), 0.0);
        query.Next();
        QVERIFY(query.Eof());
        query.Next(); // stays at the end
        QVERIFY(query.Eof());
    }

    void openCloseAndReopen() {
        // Before any Open, the query is inactive and already at Eof.
        Query query;
        QVERIFY(!query.Active());
        QVERIFY(query.Eof());
        query.SQL = DateStatement(m_playlist);
        query.Open();
        QVERIFY(query.Active());
        query.Next();
        // Opening again runs the new statement from its first row.
        query.SQL = LanguageStatement(m_prefix);
        // Open on an active query, without Close, runs the new statement and starts at its first
        // row.
        query.Open();
        QCOMPARE(query.RecordCount(), 4);
        QCOMPARE(query.FieldByName("FName").AsString(), QStringLiteral("Українська"));
        // A field taken before Close still reads the row it came from.
        const Field kept = query.FieldByName("FName");
        query.Close();
        QCOMPARE(kept.AsString(), QStringLiteral("Українська"));
        QVERIFY(!query.Active());
        QVERIFY(query.Eof());
        query.Close(); // always safe
        // Once the query is closed, looking up a field throws.
        QVERIFY_THROWS_EXCEPTION(DbError, query.FieldByName("FName"));
        // A statement that fails leaves the query closed.
        query.SQL = DateStatement(m_playlist) + LanguageStatement(m_prefix);
        QVERIFY_THROWS_EXCEPTION(DbError, query.Open());
        QVERIFY(!query.Active());
    }

    // ---- errors ----

    void errors_data() {
        QTest::addColumn<QString>("statement"); // %1 is the playlist, quoted
        QTest::addColumn<QStringList>("message");
        auto row = [](const char *name, const char *statement, QStringList message) {
            QTest::newRow(name) << QString::fromUtf8(statement) << message;
        };
        // An empty statement fails at its very start.
        row("empty", "", {"expected SELECT", "line 1, column 1"});
        // "SELECT * " is nine characters, so the quoted path where FROM should be starts at column
        // 10.
        row("no FROM", "SELECT * %1", {"expected FROM", "line 1, column 10"});
        row("no column", "SELECT FROM %1", {"expected a column name"});
        row("unquoted table", "SELECT * FROM PlayList", {"path in double quotes"});
        // "SELECT * FROM " is fourteen characters, so the unclosed quote is at column 15.
        row("unclosed quote", "SELECT * FROM \"PlayList.db", {"not closed", "column 15"});
        // On the second line, "WHERE FHour = " takes fourteen characters, so the second "=" is at
        // column 15.
        row("two operators", "SELECT * FROM %1\nWHERE FHour = = 3",
            {"line 2, column 15", "expected a column name, a number"});
        row("no operator", "SELECT * FROM %1 WHERE FHour 3", {"expected a comparison"});
        row("between without and", "SELECT * FROM %1 WHERE FHour BETWEEN 1 3", {"expected AND"});
        row("open parenthesis", "SELECT * FROM %1 WHERE (FHour = 1", {"expected \")\""});
        row("order without by", "SELECT * FROM %1 ORDER FHour", {"expected BY"});
        row("trailing words", "SELECT * FROM %1 LIMIT 3", {"expected the end of the statement"});
        row("strange character", "SELECT * FROM %1\n\nWHERE FHour @ 3",
            {"line 3, column 13", "\"@\""});
        // "SELECT FName, " is fourteen characters, so FNope begins at column 15.
        row("unknown column in list", "SELECT FName, FNope FROM %1", {"\"FNope\"", "column 15"});
        row("unknown column in where", "SELECT * FROM %1 WHERE FNope = 1", {"\"FNope\""});
        row("unknown column in order", "SELECT * FROM %1 ORDER BY FNope", {"\"FNope\""});
        // 31 February does not exist. The message quotes the text and names the current short date
        // format.
        row("no such date", "SELECT * FROM %1 WHERE FDate = \"31.02.2006\"",
            {"\"31.02.2006\"", "not a date", ShortDateFormat()});
        row("no date at all", "SELECT * FROM %1 WHERE FDate = 'yesterday'", {"not a date"});
        row("text against number", "SELECT * FROM %1 WHERE FName = 5", {"FName", "quotes"});
        row("number as text", "SELECT * FROM %1 WHERE FHour = 'six'", {"\"six\"", "not a number"});
        row("not a time", "SELECT * FROM %1 WHERE FTime = '25:99'", {"not a time"});
        // With DISTINCT, ORDER BY may only use columns in the select list.
        row("distinct ordered elsewhere", "SELECT DISTINCT FDate FROM %1 ORDER BY FHour",
            {"select list"});
    }
    void errors() {
        QFETCH(QString, statement);
        QFETCH(QStringList, message);
        // The statement is split at each newline into separate SQL lines, so the line numbers in
        // the messages count these lines. %1 is replaced in each one.
        const QString error = ErrorOf(
            statement.split('\n').replaceInStrings(QStringLiteral("%1"), QuotedPath(m_playlist)));
        for (const QString &part : message)
            QVERIFY2(error.contains(part), qPrintable(error + QStringLiteral(" // ") + part));
    }

    void missingTablesNameTheirPath() {
        QTemporaryDir dir;
        QString prefix;
        // The folder "gone" is never created, so both the table file and its folder are missing.
        AddTrailingBackslash(dir.filePath("gone"), prefix);
        for (const QStringList &sql :
             {DateStatement(prefix + "PlayList.db"), LanguageStatement(prefix)}) {
            const QString error = ErrorOf(sql);
            QVERIFY2(error.contains(prefix) && error.contains("does not exist"), qPrintable(error));
        }
        // In an existing folder, a missing file is still named in the error.
        QVERIFY(ErrorOf(DateStatement(m_prefix + "Missing.db")).contains("Missing.db"));
    }

    // ---- velmora-sql ----

    void velmoraSqlPrintsCsv() {
        // BinProgram gives the tool's expected place. The test stops if the tool has not been
        // built there.
        const QString tool = BinProgram(QStringLiteral("velmora-sql"));
        QVERIFY2(QFile::exists(tool), "build velmora-sql before this test");
        QTemporaryDir dir;
        const QString path = dir.filePath("t.db");
        pxw::WriteTable(path, pxw::AllTypesFields(), pxw::AllTypesRecords());
        const QString statement = QStringLiteral("SELECT * FROM ") + QuotedPath(path);

        QProcess process;
        process.start(tool, {statement});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.readAllStandardError(), QByteArray());
        QCOMPARE(process.exitCode(), 0);
        // There are four lines ending in newlines, then an empty piece after the last newline,
        // which makes five.
        const QList<QByteArray> lines = process.readAllStandardOutput().split('\n');
        QCOMPARE(lines.size(), 5); // and the last line ended
        QCOMPARE(lines[0], QByteArray("Name,Day,Len,At,On,N,Big,Price,X,Id"));
        // A field holding a comma or quotes is wrapped in quotes, with inner quotes doubled. Dates
        // and times are written in ISO form, with milliseconds.
        QCOMPARE(lines[1], QByteArray("\"Пісня, \"\"перша\"\"\",2006-06-19,00:03:25.120,"
                                      "2006-06-19T06:00:01.005,true,-3,123456789,12.5,0.1,1"));
        // A row with no values gives nine commas for the ten fields.
        QCOMPARE(lines[2], QByteArray(",,,,,,,,,"));
        // The far ends of each type; the two floating-point extremes are the fuzzer's, not
        // pinned here.
        QVERIFY2(lines[3].startsWith("z,0001-01-01,23:59:59.999,9999-12-31T00:00:00.000,false,"
                                     "32767,-2147483647,") &&
                     lines[3].endsWith(",3"),
                 lines[3].constData());
        QCOMPARE(lines[4], QByteArray());

        // The statement from standard input, on several lines.
        process.start(tool, {});
        // With no argument, the tool reads the statement from standard input, across several
        // lines.
        process.write(("SELECT Name, On\nFROM " + QuotedPath(path) + "\nWHERE N = -3\n").toUtf8());
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(process.readAllStandardOutput(),
                 QByteArray("Name,On\n\"Пісня, \"\"перша\"\"\",true\n"));

        // --help prints usage and exits with 0.
        process.start(tool, {"--help"});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(process.readAllStandardOutput().startsWith("Usage: velmora-sql"));
    }

    void velmoraSqlReportsErrorsOnOneLine() {
        const QString tool = BinProgram(QStringLiteral("velmora-sql"));
        QVERIFY2(QFile::exists(tool), "build velmora-sql before this test");
        QTemporaryDir dir;
        const QString path = dir.filePath("PlayList.db");
        QFile garbage(path);
        QVERIFY(garbage.open(QIODevice::WriteOnly));
        // 4096 bytes made by a formula are written as PlayList.db, and the tool is expected to
        // fail on them.
        QByteArray bytes(4096, '\0');
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char((i * 131 + 7) % 251);
        garbage.write(bytes);
        garbage.close();
        // The last one, a megabyte, goes through standard input as no argument can hold it.
        for (const QString &statement :
             {DateStatement(path).join('\n'), QStringLiteral("SELECT * FROM\n\"x.db\" WHERE ="),
              QStringLiteral("SELECT * FROM \"x.db\" WHERE ") +
                  QStringLiteral("(").repeated(1 << 20)}) {
            QProcess process;
            // A statement over 100000 characters is passed on standard input; shorter ones go as
            // the one argument.
            const bool big = statement.size() > 100000;
            process.start(tool, big ? QStringList() : QStringList{statement});
            if (big) {
                process.write(statement.toUtf8());
                process.closeWriteChannel();
            }
            QVERIFY(process.waitForFinished(30000));
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            // Every failure must end normally with exit code 1, write nothing to standard output,
            // and write exactly one newline-ended line, prefixed with the tool name.
            QCOMPARE(process.exitCode(), 1);
            QCOMPARE(process.readAllStandardOutput(), QByteArray());
            const QByteArray error = process.readAllStandardError();
            QCOMPARE(error.count('\n'), 1);
            QVERIFY(error.endsWith('\n'));
            QVERIFY2(error.startsWith("velmora-sql: "), error.constData());
        }
    }

    void velmoraSqlReportsAFailedWrite() {
        // A result cut short on a full disk must not pass for a whole one.
        if (!QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full on this system");
        QProcess process;
        // The tool's output goes to /dev/full, so its writes fail. It must then exit with 1 and
        // give one error line.
        process.setStandardOutputFile(QStringLiteral("/dev/full"));
        process.start(BinProgram(QStringLiteral("velmora-sql")),
                      {DateStatement(m_playlist).join('\n')});
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 1);
        const QByteArray error = process.readAllStandardError();
        QCOMPARE(error.count('\n'), 1);
        QVERIFY2(error.startsWith("velmora-sql: "), error.constData());
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TestSql)
#include "tst_sql.moc"
