// The headless report command: its options, and what it writes for a date or a range, checked
// against tables written by pxlib and workbooks read back by openpyxl.

#include "tools/report/ReportOptions.h"

#include <QtTest>

namespace {

const QDate Today(2006, 7, 1);

} // namespace

class TestReportCommand : public QObject {
    Q_OBJECT

private slots:
    void datesAndRanges_data() {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::newRow("a date") << "2006-06-19" << QDate(2006, 6, 19) << QDate(2006, 6, 19);
        QTest::newRow("today") << "today" << Today << Today;
        QTest::newRow("yesterday, over a month's end")
            << "yesterday" << QDate(2006, 6, 30) << QDate(2006, 6, 30);
        QTest::newRow("range") << "2006-06-28..2006-07-02" << QDate(2006, 6, 28)
                               << QDate(2006, 7, 2);
        QTest::newRow("range of words") << "yesterday..today" << QDate(2006, 6, 30) << Today;
        QTest::newRow("range of one day")
            << "2006-06-19..2006-06-19" << QDate(2006, 6, 19) << QDate(2006, 6, 19);
    }

    void datesAndRanges() {
        QFETCH(QString, when);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QString error;
        const auto options = ParseReportArguments({when}, Today, &error);
        QVERIFY2(options, qPrintable(error));
        QCOMPARE(options->from, from);
        QCOMPARE(options->to, to);
        QCOMPARE(options->outDir, QStringLiteral("."));
        QVERIFY(!options->startHour && !options->domestic && !options->oneWorkbook &&
                !options->pdf && options->iniFile.isEmpty());
    }

    void everyOption() {
        QString error;
        const auto options = ParseReportArguments(
            {"--ini", "/etc/v.ini", "--hours=6-9", "--domestic", "Українська", "--out", "/tmp/r",
             "--domestic=English", "--one-workbook", "--pdf", "2006-06-01..2006-06-30"},
            Today, &error);
        QVERIFY2(options, qPrintable(error));
        QCOMPARE(options->iniFile, QStringLiteral("/etc/v.ini"));
        QCOMPARE(options->startHour, 6);
        QCOMPARE(options->endHour, 9);
        QCOMPARE(*options->domestic, (QStringList{"Українська", "English"}));
        QCOMPARE(options->outDir, QStringLiteral("/tmp/r"));
        QVERIFY(options->oneWorkbook && options->pdf && !options->help);

        // As the hour boxes take them: an hour past 23 is 23.
        const auto clamped = ParseReportArguments({"--hours", "20-99", "today"}, Today, &error);
        QVERIFY2(clamped, qPrintable(error));
        QCOMPARE(clamped->startHour, 20);
        QCOMPARE(clamped->endHour, 23);

        // --help needs nothing else; a date after -- may look like an option.
        QVERIFY(ParseReportArguments({"--help"}, Today, &error)->help);
        QVERIFY(ParseReportArguments({"--", "today"}, Today, &error));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("says");
        QTest::newRow("nothing") << QStringList{} << "a date";
        QTest::newRow("two dates") << QStringList{"today", "yesterday"} << "one date";
        QTest::newRow("another date format") << QStringList{"19.06.2006"} << "not a date";
        QTest::newRow("one-digit month") << QStringList{"2006-6-19"} << "not a date";
        QTest::newRow("no such day") << QStringList{"2006-02-30"} << "not a date";
        QTest::newRow("open range") << QStringList{"2006-06-01.."} << "not a date";
        QTest::newRow("range backwards")
            << QStringList{"2006-06-30..2006-06-01"} << "starts after it ends";
        QTest::newRow("unknown option") << QStringList{"--pfd", "today"} << "unknown option --pfd";
        QTest::newRow("missing value") << QStringList{"today", "--out"} << "--out needs a value";
        QTest::newRow("empty language") << QStringList{"--domestic=", "today"} << "language name";
        QTest::newRow("hours backwards") << QStringList{"--hours", "9-6", "today"} << "comes after";
        QTest::newRow("hours not numbers") << QStringList{"--hours", "six-9", "today"} << "FROM-TO";
        QTest::newRow("one hour") << QStringList{"--hours", "6", "today"} << "FROM-TO";
        QTest::newRow("negative hour") << QStringList{"--hours", "-1-5", "today"} << "FROM-TO";
        QTest::newRow("flag with a value") << QStringList{"--pdf=yes", "today"} << "takes no value";
    }

    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        QString error;
        QVERIFY(!ParseReportArguments(arguments, Today, &error));
        QVERIFY2(error.contains(says), qPrintable(error));
    }
};

QTEST_GUILESS_MAIN(TestReportCommand)
#include "tst_report_command.moc"
