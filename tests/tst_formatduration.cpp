/*
 * Checks FormatDuration's text layouts for each mode on values measured in days, the range error
 * it throws for values it refuses, and the half-to-even rounding it is built on.
 */
#include "report/FormatDuration.h"

#include <QTest>

#include <stdexcept>

namespace {

// Builds a duration in days from its parts; Days(0, 2, 3, 4.567) is 7384.567 seconds divided by
// 86400.
double Days(int days, int h, int m, double s) {
    return days + (h * 3600.0 + m * 60.0 + s) / 86400.0;
}

} // namespace

class TestFormatDuration : public QObject {
    Q_OBJECT
private slots:
    void layouts_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");

        const double shortValue = Days(0, 2, 3, 4.567);
        const double longValue = Days(1, 2, 3, 4.567);
        // Indexed by mode 0 to 10. Mode 3 counts minutes (123:04), mode 7 whole seconds padded to
        // five places ( 7384), and modes 4, 6, 8, 9 and 10 add tenths, hundredths or thousandths
        // of a second.
        const char *shortTexts[] = {"02:03:04",   "02:03:04",   "02:03",    "123:04",
                                    "02:03:04.5", "0 02:03:04", "123:04.5", " 7384",
                                    "123:04.56",  "123:04.567", " 7384.5"};
        // With one day more, mode 0 shows the day count and modes 1 and 2 fold it into 26 hours,
        // the minute modes give 1563 minutes, while modes 7 and 10 still give 7384, the day being
        // left out of them.
        const char *longTexts[] = {"1 02:03:04", "26:03:04",    "26:03",     "1563:04",
                                   "26:03:04.5", "1 02:03:04",  "1563:04.5", " 7384",
                                   "1563:04.56", "1563:04.567", " 7384.5"};
        for (int mode = 0; mode <= 10; ++mode) {
            QTest::addRow("2h3m4.567s mode %d", mode)
                << shortValue << mode << QString::fromLatin1(shortTexts[mode]);
            QTest::addRow("1d2h3m4.567s mode %d", mode)
                << longValue << mode << QString::fromLatin1(longTexts[mode]);
        }

        // Negative values are shown as zero in every mode tried; in mode 5 the zero day count is
        // kept in front.
        QTest::newRow("zero") << 0.0 << 1 << "00:00:00";
        QTest::newRow("negative is zero") << -0.25 << 1 << "00:00:00";
        QTest::newRow("negative is zero, mode 5") << -3.5 << 5 << "0 00:00:00";
        QTest::newRow("10.5 h") << 0.4375 << 2 << "10:30";
        QTest::newRow("seconds dropped, not rounded") << Days(0, 10, 4, 59) << 2 << "10:04";
        QTest::newRow("1.5 days folds into hours") << 1.5 << 1 << "36:00:00";
        QTest::newRow("1.5 days, mode 4") << 1.5 << 4 << "36:00:00.0";
        QTest::newRow("65 s, mode 7") << Days(0, 0, 1, 5) << 7 << "   65";
        QTest::newRow("65.25 s, mode 10") << Days(0, 0, 1, 5.25) << 10 << "   65.2";
        // 1.5 days in mode 7 gives 43200, the seconds of the half day only; five digits need no
        // padding.
        QTest::newRow("whole days left out of mode 7") << 1.5 << 7 << "43200";
        QTest::newRow("half a day, mode 7") << 0.5 << 7 << "43200";
        QTest::newRow("last second of a day, mode 7") << Days(0, 23, 59, 59) << 7 << "86399";
        // Modes outside 0 to 10 give the marker text instead of throwing, as long as the value is
        // in range.
        QTest::newRow("mode 11") << 0.5 << 11 << "!FORMAT!";
        QTest::newRow("mode -1") << 0.5 << -1 << "!FORMAT!";
        QTest::newRow("mode 42") << 1.5 << 42 << "!FORMAT!";
        // 0.3 ms short of a day shows 00:00:00 in mode 1, and 0.3 ms short of two days shows one
        // day in mode 0, while a whole millisecond short is kept as 1439:59.999 minutes in mode 9.
        QTest::newRow("just under a day wraps to 0") << 1.0 - 3e-4 / 86400.0 << 1 << "00:00:00";
        QTest::newRow("just under two days keeps D") << 2.0 - 3e-4 / 86400.0 << 0 << "1 00:00:00";
        QTest::newRow("1 ms short of a day is kept")
            << 1.0 - 1.0 / 86400000.0 << 9 << "1439:59.999";
        QTest::newRow("mode 0, exactly one day") << 1.0 << 0 << "1 00:00:00";
        QTest::newRow("mode 0, day count over 9") << Days(12, 1, 0, 0) << 0 << "12 01:00:00";
        // Tenths and hundredths are cut off, never rounded up: 1.99 s gives .9 and 1.999 s gives
        // .99.
        QTest::newRow("tenths truncated, not rounded") << Days(0, 0, 0, 1.99) << 4 << "00:00:01.9";
        QTest::newRow("hundredths truncated") << Days(0, 0, 0, 1.999) << 8 << "00:01.99";
        // Only the millisecond layout rounds, half to even: 0.5 ms gives .000 and 1.5 ms gives
        // .002.
        QTest::newRow("half a millisecond to even (down)") << 0.5 / 86400000.0 << 9 << "00:00.000";
        QTest::newRow("one and a half milliseconds to even (up)")
            << 1.5 / 86400000.0 << 9 << "00:00.002";
        // 65535 days is the largest count accepted: 65535.5 days is 1572852 hours, and 65535 days
        // 23 h 59 min is 94371839 minutes.
        QTest::newRow("largest day count") << 65535.5 << 1 << "1572852:00:00";
        QTest::newRow("largest day count, minutes") << Days(65535, 23, 59, 0) << 3 << "94371839:00";
        QTest::newRow("largest day count, mode 5") << 65535.0 << 5 << "65535 00:00:00";
        QTest::newRow("report total past a day") << Days(1, 3, 15, 9) << 1 << "27:15:09";
        QTest::newRow("air time past midnight") << Days(1, 0, 2, 0) << 2 << "24:02";
    }
    void layouts() {
        QFETCH(double, value);
        QFETCH(int, mode);
        QFETCH(QString, text);
        QCOMPARE(FormatDuration(mode, value), text);
    }

    void rangeError_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("mode");
        // One day more than the largest accepted count is refused, as are infinity and
        // not-a-number.
        QTest::newRow("65536 days") << 65536.0 << 1;
        QTest::newRow("far beyond") << 1e300 << 2;
        QTest::newRow("infinity") << qInf() << 1;
        QTest::newRow("not a number") << qQNaN() << 1;
        // The range is tested before the mode is looked at.
        QTest::newRow("mode out of range too") << 70000.0 << 11;
    }
    void rangeError() {
        QFETCH(double, value);
        QFETCH(int, mode);
        QVERIFY_THROWS_EXCEPTION(std::range_error, FormatDuration(mode, value));
    }

    void roundHalfEven_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("rounded");
        // Ties go to the even neighbour in both signs (0.5 and -0.5 to zero, 1.5 and 2.5 to 2),
        // other fractions to the nearest; a value beyond the range of exact fractions is kept.
        QTest::newRow("0.5") << 0.5 << 0.0;
        QTest::newRow("1.5") << 1.5 << 2.0;
        QTest::newRow("2.5") << 2.5 << 2.0;
        QTest::newRow("205.4") << 205.4 << 205.0;
        QTest::newRow("205.6") << 205.6 << 206.0;
        QTest::newRow("-0.5") << -0.5 << 0.0;
        QTest::newRow("-1.5") << -1.5 << -2.0;
        QTest::newRow("huge") << 1e300 << 1e300;
    }
    void roundHalfEven() {
        QFETCH(double, x);
        QFETCH(double, rounded);
        QCOMPARE(RoundHalfEven(x), rounded);
    }
};

// Runs the tests with no application object at all.
QTEST_APPLESS_MAIN(TestFormatDuration)
#include "tst_formatduration.moc"
