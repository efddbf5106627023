/*
 * Checks the conversion between calendar dates and day counts counted from a fixed epoch, and the
 * round trip of a date through its short text, both under pinned formats and under the system's
 * own. The pinned format is global state, so each data row sets it before use and resets it
 * afterwards.
 */
#include "engine/DateTime.h"
#include "tests/support/TestSupport.h"

#include <QLocale>
#include <QTest>

class TestDateTime : public QObject {
    Q_OBJECT
private slots:
    // Day counts run in whole days from the epoch row, which is 0: the next year's first day lies
    // two days past it, and the day before the epoch is -1.
    void epochAndBack_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<double>("days");
        QTest::newRow("epoch") << QDate(1899, 12, 30) << 0.0;
        QTest::newRow("1900-01-01") << QDate(1900, 1, 1) << 2.0;
        QTest::newRow("2006-06-19") << QDate(2006, 6, 19) << 38887.0;
        QTest::newRow("before epoch") << QDate(1899, 12, 29) << -1.0;
    }
    void epochAndBack() {
        QFETCH(QDate, date);
        QFETCH(double, days);
        QCOMPARE(DateToDays(date), days);
        QCOMPARE(DaysToDate(days), date);
        // A fractional part (0.75, three quarters of a day) is dropped by DaysToDate, so any time
        // within a day maps back to that day's date.
        QCOMPARE(DaysToDate(days + 0.75), date);
    }
    void shortDateRoundTrip_data() {
        QTest::addColumn<QString>("format");
        QTest::newRow("four-digit year") << QString();
        QTest::newRow("two-digit year") << QStringLiteral("dd.MM.yy");
        QTest::newRow("slashes") << QStringLiteral("M/d/yyyy");
    }
    void shortDateRoundTrip() {
        QFETCH(QString, format);
        PinShortDateFormat(format);
        const int year = QDate::currentDate().year();
        // Dates 49 years either side of the current year check that a two-digit year format still
        // resolves to the right century within that window.
        for (const QDate date :
             {QDate(2006, 6, 19), QDate(year - 49, 1, 2), QDate(year + 49, 12, 31)}) {
            const auto back = ParseShortDate(ShortDateText(date));
            QVERIFY2(back.has_value(), qPrintable(ShortDateText(date)));
            QCOMPARE(*back, date);
        }
        QVERIFY(!ParseShortDate(QStringLiteral("not a date")).has_value());
        // Resetting the pinned format lets later tests read the system's short date again.
        ShortDateFormat.reset();
    }
    void systemShortFormatUnderTests() {
        // The tests run under ru_RU, whose short date has ten characters; the Windows build's also
        // under an English Windows, whose short date has no leading zeros.
        const QString expected = QLocale::system().language() == QLocale::English
                                     ? QStringLiteral("6/19/2006")
                                     : QStringLiteral("19.06.2006");
        QCOMPARE(ShortDateText(QDate(2006, 6, 19)), expected);
    }
};

QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_datetime.moc"
