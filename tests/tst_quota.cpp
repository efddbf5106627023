// The quota summary: its settings, the shares it counts on a table written by pxlib, its verdict
// and CSV lines, and its workbook read back by openpyxl.

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "office/XlsxWriter.h"
#include "report/Quota.h"
#include "seams/Seam.h"
#include "settings/IniFile.h"
#include "settings/StationParms.h"
#include "spreadsheet/SummaryWorkbook.h"
#include "tests/support/Bytes.h"
#include "tests/support/PlaylistItem.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookDump.h"
#include "tools/pxwrite/PxWriter.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Ukrainian = QStringLiteral("Українська");
const QString English = QStringLiteral("English");
const QDate Busy(2006, 6, 13), Silent(2006, 6, 14), JinglesOnly(2006, 6, 15);

LanguageKind KindOf(const QString &language) {
    if (language == Ukrainian)
        return LanguageKind::Domestic;
    if (language == English)
        return LanguageKind::Foreign;
    return LanguageKind::Unlisted;
}

QuotaRule Rule(int tenths, QuotaBasis basis) {
    QuotaRule rule;
    rule.thresholdTenths = tenths;
    rule.basis = basis;
    return rule; // the default intervals: the whole day, 7-13, 15-21
}

} // namespace

class TestQuota : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_playList;

    QuotaSummary Summary(const QuotaRule &rule) {
        Query query;
        return BuildQuotaSummary(query, m_playList, Busy, JinglesOnly, rule, KindOf);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        PinShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        m_playList = m_dir.filePath(QStringLiteral("PlayList.db"));
        const auto song = [](const QDate &date, int hour, int number, int ms,
                             const QString &language) {
            return PlaylistItem(date, hour, number, ms, false,
                                QStringLiteral("Song %1.%2").arg(hour).arg(number),
                                QStringLiteral("Artist"), language);
        };
        // On the busy date, hours 7, 13, 15 and 21 sit on the intervals' edges; hours 6, 14 and
        // 22 belong to the whole day alone. Durations of a half second round as the report
        // rounds them (to the even second).
        pxw::WritePlaylist(
            m_playList,
            {song(Busy, 22, 1, 60000, Ukrainian), song(Busy, 6, 1, 100000, Ukrainian),
             PlaylistItem(Busy, 7, 1, 30000, true, QStringLiteral("jingle"), {}, Ukrainian),
             song(Busy, 7, 2, 181500, Ukrainian), song(Busy, 7, 3, 120500, English),
             song(Busy, 8, -1, 999000, Ukrainian), song(Busy, 13, 1, 200000, QString()),
             song(Busy, 13, 2, 100000, QStringLiteral("Klingon")),
             song(Busy, 14, 1, 60000, English), song(Busy, 15, 1, 60000, Ukrainian),
             song(Busy, 21, 1, 60000, English),
             PlaylistItem(JinglesOnly, 7, 1, 30000, true, QStringLiteral("jingle"), {}, {}),
             song(JinglesOnly, 8, -1, 60000, Ukrainian),
             song(Busy.addDays(-1), 9, 1, 60000, English),
             song(JinglesOnly.addDays(1), 9, 1, 60000, English)});
    }

    void settings_data() {
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QString>("intervals");
        QTest::addColumn<QString>("basis");
        QTest::addColumn<QString>("expected"); // tenths|intervals|basis, or the error's start
        QTest::newRow("defaults") << ""
                                  << ""
                                  << ""
                                  << "350|0-23,7-13,15-21|songs";
        QTest::newRow("given") << "40"
                               << "6-17"
                               << "time"
                               << "400|0-23,6-17|time";
        QTest::newRow("ends of the scale") << "0"
                                           << "0-0,23-23"
                                           << "TIME"
                                           << "0|0-23,0-0,23-23|time";
        QTest::newRow("decimal, blanks") << " 35.5 "
                                         << " 7 - 13 , 7-13 "
                                         << " songs"
                                         << "355|0-23,7-13|songs";
        QTest::newRow("whole day given") << "100"
                                         << "0-23"
                                         << ""
                                         << "1000|0-23|songs";
        QTest::newRow("over 100") << "100.1"
                                  << ""
                                  << ""
                                  << "Threshold \"100.1\"";
        QTest::newRow("negative") << "-1"
                                  << ""
                                  << ""
                                  << "Threshold \"-1\"";
        QTest::newRow("two decimals") << "35.55"
                                      << ""
                                      << ""
                                      << "Threshold \"35.55\"";
        QTest::newRow("comma") << "35,5"
                               << ""
                               << ""
                               << "Threshold \"35,5\"";
        QTest::newRow("backwards") << ""
                                   << "7-13,21-15"
                                   << ""
                                   << "Intervals \"7-13,21-15\"";
        QTest::newRow("hour 24") << ""
                                 << "7-24"
                                 << ""
                                 << "Intervals \"7-24\"";
        QTest::newRow("one hour") << ""
                                  << "7"
                                  << ""
                                  << "Intervals \"7\"";
        QTest::newRow("empty item") << ""
                                    << "7-13,"
                                    << ""
                                    << "Intervals \"7-13,\"";
        QTest::newRow("basis") << ""
                               << ""
                               << "minutes"
                               << "Basis \"minutes\"";
    }
    void settings() {
        QFETCH(QString, threshold);
        QFETCH(QString, intervals);
        QFETCH(QString, basis);
        QFETCH(QString, expected);
        try {
            const QuotaRule rule = MakeQuotaRule(threshold, intervals, basis);
            QStringList texts;
            for (const HourInterval &interval : rule.intervals)
                texts.append(interval.text());
            QCOMPARE(QStringLiteral("%1|%2|%3")
                         .arg(rule.thresholdTenths)
                         .arg(texts.join(u','), rule.basisText()),
                     expected);
        } catch (const QuotaRuleError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(expected), error.what());
            QVERIFY(!expected.contains(u'|'));
        }
    }

    // The section is read as written by hand, and the window's two saves keep it as it was.
    void settingsSectionKeptBySaves() {
        const QString file = m_dir.filePath(QStringLiteral("velmora.ini"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("[Parms]\r\nTRK=Radio\r\n[Quota]\r\nThreshold=40\r\nIntervals=6-17\r\n"
                  "basis=time\r\n[Language]\r\nL1=English\r\n");
        out.close();
        StationParms parms = LoadParms(file);
        parms.TRK = QStringLiteral("Другое радио");
        parms.DomesticLanguages = {Ukrainian};
        SaveFolderAndStation(file, parms);
        SaveLanguagesAndHours(file, parms);
        QCOMPARE(LoadParms(file).TRK, parms.TRK);
        const StationParms read = LoadParms(file);
        QCOMPARE(read.QuotaThreshold, QStringLiteral("40"));
        QCOMPARE(read.QuotaIntervals, QStringLiteral("6-17"));
        QCOMPARE(read.QuotaBasis, QStringLiteral("time"));
        QVERIFY(
            ReadBytes(file).contains("[Quota]\r\nThreshold=40\r\nIntervals=6-17\r\nbasis=time"));
    }

    // Counts and shares, date by date and interval by interval, on the report's rows.
    void counts() {
        const QuotaSummary summary = Summary(Rule(500, QuotaBasis::Songs));
        QCOMPARE(summary.days.size(), 3);
        const QuotaDay &busy = summary.days[0];
        QCOMPARE(busy.date, Busy);
        // songs, domestic songs, domestic seconds, foreign seconds: whole day, 7-13, 15-21
        const QList<std::array<qint64, 4>> expected{
            {9, 4, 100 + 182 + 60 + 60, 120 + 200 + 100 + 60 + 60},
            {4, 1, 182, 420},
            {2, 1, 60, 60}};
        QCOMPARE(busy.intervals.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const IntervalCount &c = busy.intervals[i];
            QCOMPARE((std::array<qint64, 4>{c.songs, c.domesticSongs, c.domesticSeconds,
                                            c.foreignSeconds}),
                     expected[i]);
            // The period has one date with songs: its totals are that date's.
            QCOMPARE(summary.totals[i].songs, c.songs);
            QCOMPARE(summary.totals[i].domesticSeconds, c.domesticSeconds);
        }
        // The two songs without a listed language, at their air times: a jingle and the songs
        // before them move the clock, and each hour starts afresh.
        QCOMPARE(busy.unlisted.size(), 2);
        QCOMPARE(busy.unlisted[0].airTime, QStringLiteral("13:00"));
        QCOMPARE(busy.unlisted[0].language, QString());
        QCOMPARE(busy.unlisted[1].airTime, QStringLiteral("13:03"));
        QCOMPARE(busy.unlisted[1].title, QStringLiteral("Song 13.2"));
        QCOMPARE(busy.unlisted[1].language, QStringLiteral("Klingon"));
        QCOMPARE(summary.unlistedTotal(), 2);
        for (const QuotaDay &day : {summary.days[1], summary.days[2]}) {
            QVERIFY(!day.hasSongs());
            QVERIFY(day.unlisted.isEmpty());
        }
    }

    // What the progress line says: a share of exactly the threshold meets it, a date without
    // songs is told as such, and the basis decides.
    void verdicts_data() {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<int>("basis");
        QTest::addColumn<QString>("busy");
        QTest::newRow("songs, on the edge")
            << 500 << int(QuotaBasis::Songs)
            << "quota 50% by songs: NOT met in 00-23 (44.4%), 07-13 (25.0%)";
        QTest::newRow("songs, a tenth above")
            << 501 << int(QuotaBasis::Songs)
            << "quota 50.1% by songs: NOT met in 00-23 (44.4%), 07-13 (25.0%), 15-21 (50.0%)";
        QTest::newRow("songs, low") << 250 << int(QuotaBasis::Songs) << "quota 25% by songs: met";
        QTest::newRow("time") << 500 << int(QuotaBasis::Time)
                              << "quota 50% by time: NOT met in 00-23 (42.7%), 07-13 (30.2%)";
    }
    void verdicts() {
        QFETCH(int, tenths);
        QFETCH(int, basis);
        QFETCH(QString, busy);
        const QuotaRule rule = Rule(tenths, QuotaBasis(basis));
        const QuotaSummary summary = Summary(rule);
        QCOMPARE(VerdictText(rule, summary.days[0].intervals), busy);
        QVERIFY(VerdictText(rule, summary.days[1].intervals).endsWith(QLatin1String(": no songs")));
    }

    void csv() {
        const QByteArray csv = QuotaCsv(Summary(Rule(500, QuotaBasis::Songs)));
        const QList<QByteArray> lines = csv.split('\n');
        QCOMPARE(lines.size(), 1 + 3 * 3 + 1); // the header, a line per date and interval, ""
        QCOMPARE(lines[0], "date,interval,songs,domestic_songs,song_share,domestic_seconds,"
                           "foreign_seconds,time_share,threshold,basis,met");
        QCOMPARE(lines[1], "2006-06-13,0-23,9,4,44.4,402,540,42.7,50,songs,false");
        QCOMPARE(lines[2], "2006-06-13,7-13,4,1,25.0,182,420,30.2,50,songs,false");
        QCOMPARE(lines[3], "2006-06-13,15-21,2,1,50.0,60,60,50.0,50,songs,true");
        QCOMPARE(lines[4], "2006-06-14,0-23,0,0,,0,0,,50,songs,");
        QCOMPARE(lines[9], "2006-06-15,15-21,0,0,,0,0,,50,songs,");
        QCOMPARE(lines[10], "");
    }

    // The workbook as openpyxl reads it, and its chart as the file's chart part says.
    void workbook() {
        const QuotaRule rule = Rule(500, QuotaBasis::Songs);
        const QuotaSummary summary = Summary(rule);
        const auto workbook = BuildSummaryWorkbook(summary, {QStringLiteral("Радіо"),
                                                             QStringLiteral("101.7"),
                                                             QStringLiteral("Полтава"),
                                                             {Ukrainian}});
        QCOMPARE(SummaryFileBase(summary), QStringLiteral("Квота за 13.06.2006 - 15.06.2006"));
        const QString file = m_dir.filePath(QStringLiteral("summary.xlsx"));
        office::WriteXlsx(*workbook, file);
        const WorkbookDump d = DumpWorkbook(file);
        QVERIFY2(d.ok(), qPrintable(d.error));

        // The settings that produced it.
        QVERIFY(d.value(QStringLiteral("A3")).toString().contains(QStringLiteral("50%")));
        QVERIFY(d.value(QStringLiteral("A4"))
                    .toString()
                    .endsWith(QStringLiteral("0-23 (уся доба), 7-13, 15-21")));
        QVERIFY(d.value(QStringLiteral("A5")).toString().endsWith(Ukrainian));
        QCOMPARE(d.value(QStringLiteral("D7")).toString(),
                 QStringLiteral("Уся доба (години 0-23)"));
        QCOMPARE(d.value(QStringLiteral("K7")).toString(), QStringLiteral("Години 7-13"));

        // The busy date: whole day D..J, 7-13 K..Q, 15-21 R..X.
        QCOMPARE(d.type(QStringLiteral("A9")), QStringLiteral("date"));
        QCOMPARE(d.value(QStringLiteral("A9")).toString(), QStringLiteral("2006-06-13"));
        QCOMPARE(d.value(QStringLiteral("B9")).toInt(), 2);
        QCOMPARE(d.value(QStringLiteral("D9")).toInt(), 9);
        QCOMPARE(d.value(QStringLiteral("F9")).toDouble(), 4.0 / 9);
        QCOMPARE(d.value(QStringLiteral("G9")).toInt(), 402); // [h]:mm:ss, read as seconds
        QCOMPARE(d.value(QStringLiteral("X9")).toString(), QStringLiteral("так"));
        // The missed interval: its share and verdict marked by a sign and bold type, not by
        // colour alone; its time share, not the basis, stays plain.
        const QJsonObject missed = d.cell(QStringLiteral("M9"));
        QCOMPARE(d.value(QStringLiteral("M9")).toDouble(), 0.25);
        QVERIFY(
            missed.value(QStringLiteral("format")).toString().contains(QStringLiteral("\u25BC")));
        QVERIFY(Part(missed, "font").value(QStringLiteral("bold")).toBool());
        QCOMPARE(d.value(QStringLiteral("Q9")).toString(), QStringLiteral("\u25BC ні"));
        QVERIFY(Part(d.cell(QStringLiteral("Q9")), "font").value(QStringLiteral("bold")).toBool());
        QCOMPARE(d.cell(QStringLiteral("P9")).value(QStringLiteral("format")).toString(),
                 QStringLiteral("0.0%"));
        QVERIFY(!Part(d.cell(QStringLiteral("T9")), "font").value(QStringLiteral("bold")).toBool());

        // Dates without songs say so, over all intervals, with no share to fail.
        for (const QString &row : {QStringLiteral("10"), QStringLiteral("11")}) {
            QCOMPARE(d.value(QStringLiteral("D") + row).toString(),
                     QStringLiteral("немає пісень в ефірі"));
            QVERIFY(d.merged().contains(QStringLiteral("D%1:X%1").arg(row)));
        }
        // Totals over the period's songs.
        QCOMPARE(d.value(QStringLiteral("A12")).toString(), QStringLiteral("Усього за період"));
        QCOMPARE(d.value(QStringLiteral("K12")).toInt(), 4);
        QCOMPARE(d.value(QStringLiteral("M12")).toDouble(), 0.25);

        // One A4 page wide, in landscape.
        const QJsonObject page = d.root.value(QStringLiteral("page")).toObject();
        QVERIFY(page.value(QStringLiteral("fitToPage")).toBool());
        QCOMPARE(page.value(QStringLiteral("fitToWidth")).toInt(1), 1); // absent: the default, 1
        QCOMPARE(page.value(QStringLiteral("fitToHeight")).toInt(), 0);
        QCOMPARE(page.value(QStringLiteral("paperSize")).toInt(), 9);
        QCOMPARE(page.value(QStringLiteral("orientation")).toString(), QStringLiteral("landscape"));

        // A line per interval through its song shares, and the threshold as a dashed line.
        const QJsonArray charts = d.root.value(QStringLiteral("charts")).toArray();
        QCOMPARE(charts.size(), 1);
        const QJsonObject chart = charts.first().toObject();
        QCOMPARE(chart.value(QStringLiteral("kinds")).toArray(),
                 QJsonArray{QStringLiteral("lineChart")});
        const QJsonArray series = chart.value(QStringLiteral("series")).toArray();
        const QStringList expected{QStringLiteral("Уся доба|$F$9:$F$11|solid"),
                                   QStringLiteral("Години 7-13|$M$9:$M$11|solid"),
                                   QStringLiteral("Години 15-21|$T$9:$T$11|sysDot"),
                                   QStringLiteral("Поріг 50%|$C$9:$C$11|dash")};
        QCOMPARE(series.size(), expected.size());
        QStringList markers;
        for (qsizetype i = 0; i < series.size(); ++i) {
            const QJsonObject s = series[i].toObject();
            const QString values = s.value(QStringLiteral("values")).toString();
            QCOMPARE(QStringLiteral("%1|%2|%3")
                         .arg(s.value(QStringLiteral("name")).toString(),
                              values.mid(values.indexOf(u'!') + 1),
                              s.value(QStringLiteral("dash")).toString()),
                     expected[i]);
            QVERIFY(s.value(QStringLiteral("categories"))
                        .toString()
                        .endsWith(QStringLiteral("!$A$9:$A$11")));
            markers.append(s.value(QStringLiteral("marker")).toString());
        }
        // Each interval has a marker of its own, so the lines part even in black and white.
        QCOMPARE(markers.mid(0, 3), (QStringList{QStringLiteral("circle"), QStringLiteral("square"),
                                                 QStringLiteral("triangle")}));
    }
};

QTEST_GUILESS_MAIN(TestQuota)
#include "tst_quota.moc"
