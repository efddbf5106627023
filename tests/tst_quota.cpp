// The quota summary: its settings, the shares it counts on a table written by pxlib, its verdict
// and CSV lines, and its workbook read back by openpyxl.

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "office/XlsxWriter.h"
#include "report/Quota.h"
#include "report/QuotaKeys.h"
#include "report/SummaryColumns.h"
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

const QString Russian = QStringLiteral("Російська");
const QString Instrumental = QStringLiteral("Без слів");

LanguageKind KindOf(const QString &language) {
    if (language == Ukrainian)
        return LanguageKind::Domestic;
    if (language == English || language == Russian || language == Instrumental)
        return LanguageKind::Foreign;
    return LanguageKind::Unlisted;
}

// The fixture's songs are short: every item counts as a song unless a test asks otherwise.
QuotaRule Rule(int tenths, QuotaBasis basis, int minSongSeconds = 0) {
    QuotaRule rule;
    rule.thresholdTenths = tenths;
    rule.basis = basis;
    rule.minSongSeconds = minSongSeconds;
    return rule; // the default intervals: the whole day, 7-13, 15-21
}

// The text of the rule that ReadQuotaRule makes: tenths|intervals|basis|shortest song|without
// words|EU languages|EU share|margin.
QString RuleText(const QuotaRule &rule) {
    QStringList intervals;
    for (const HourInterval &interval : rule.intervals)
        intervals.append(interval.text());
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(rule.thresholdTenths)
        .arg(intervals.join(u','), rule.basisText())
        .arg(rule.minSongSeconds)
        .arg(rule.withoutWords.join(u'+'), rule.euLanguages.join(u'+'))
        .arg(rule.euShareTenths)
        .arg(rule.marginTenths);
}

// The sheet's address of an interval's column on a row ("P9"); interval 0 is the whole day.
QString At(int interval, summary_layout::IntervalColumn column, int row, bool eu = false) {
    int number = summary_layout::SheetColumn(interval, column, eu);
    QString letters;
    for (; number > 0; number = (number - 1) / 26)
        letters.prepend(QChar(u'A' + (number - 1) % 26));
    return letters + QString::number(row);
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

    WorkbookDump Written(const QuotaSummary &summary, const QString &name) {
        const auto workbook = BuildSummaryWorkbook(summary, {QStringLiteral("Радіо"),
                                                             QStringLiteral("101.7"),
                                                             QStringLiteral("Полтава"),
                                                             {Ukrainian}});
        const QString file = m_dir.filePath(name);
        office::WriteXlsx(*workbook, file);
        return DumpWorkbook(file);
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

    // The section Quota as ReadQuotaRule reads it: every key, its default and its check, and
    // an option in the place of its key.
    void settings_data() {
        QTest::addColumn<QStringList>("keys");    // Key=value lines of the section
        QTest::addColumn<QStringList>("options"); // threshold, basis, shortest song; "" for none
        QTest::addColumn<QString>("expected");    // RuleText, or the error's start
        const auto row = [](const char *name, QStringList keys, QStringList options,
                            const QString &expected) {
            QTest::newRow(name) << keys << options << expected;
        };
        const QString law = QStringLiteral("0-23,7-13,15-21|songs|90||");
        row("defaults: the law", {}, {}, "400|" + law + "|600|20");
        row("a threshold written stays", {"Threshold=35"}, {}, "350|" + law + "|600|20");
        row("EU licence: 25 by default", {"EuLanguages=English, Deutsch"}, {},
            "250|0-23,7-13,15-21|songs|90||English+Deutsch|600|20");
        row("EU licence with a threshold", {"EuLanguages=English", "Threshold=40", "EuShare=55.5"},
            {}, "400|0-23,7-13,15-21|songs|90||English|555|20");
        row("given",
            {"Threshold=40", "Intervals=6-17", "Basis=time", "MinSongSeconds=0",
             "WithoutWords=Без слів,Інструментал"},
            {}, "400|0-23,6-17|time|0|Без слів+Інструментал||600|20");
        row("ends of the scale",
            {"Threshold=0", "Intervals=0-0,23-23", "Basis=TIME", "MinSongSeconds=3600",
             "EuShare=100"},
            {}, "0|0-23,0-0,23-23|time|3600|||1000|20");
        row("decimal, blanks", {"Threshold= 35.5 ", "Intervals= 7 - 13 , 7-13 "}, {},
            "355|0-23,7-13|songs|90|||600|20");
        row("the whole day given last comes first", {"Intervals=7-13,0-23"}, {},
            "400|0-23,7-13|songs|90|||600|20");
        row("options over the keys", {"Threshold=35", "Basis=time", "MinSongSeconds=30"},
            {"41.5", "songs", "120"}, "415|0-23,7-13,15-21|songs|120|||600|20");
        row("an option over a bad key", {"Threshold=abc", "Basis=minutes", "MinSongSeconds=x"},
            {"40", "time", "0"}, "400|0-23,7-13,15-21|time|0|||600|20");
        row("over 100", {"Threshold=100.1"}, {}, "Threshold \"100.1\"");
        row("negative", {"Threshold=-1"}, {}, "Threshold \"-1\"");
        row("two decimals", {"Threshold=35.55"}, {}, "Threshold \"35.55\"");
        row("comma", {"Threshold=35,5"}, {}, "Threshold \"35,5\"");
        row("backwards", {"Intervals=7-13,21-15"}, {}, "Intervals \"7-13,21-15\"");
        row("hour 24", {"Intervals=7-24"}, {}, "Intervals \"7-24\"");
        row("one hour", {"Intervals=7"}, {}, "Intervals \"7\"");
        row("empty item", {"Intervals=7-13,"}, {}, "Intervals \"7-13,\"");
        row("basis", {"Basis=minutes"}, {}, "Basis \"minutes\"");
        row("song too long", {"MinSongSeconds=3601"}, {}, "MinSongSeconds \"3601\"");
        row("song not whole", {"MinSongSeconds=89.5"}, {}, "MinSongSeconds \"89.5\"");
        row("song negative", {"MinSongSeconds=-1"}, {}, "MinSongSeconds \"-1\"");
        row("EU share checked without a licence", {"EuShare=101"}, {}, "EuShare \"101\"");
        row("EU name empty", {"EuLanguages=English,,Deutsch"}, {},
            "EuLanguages \"English,,Deutsch\"");
        row("no-words name empty", {"WithoutWords=,"}, {}, "WithoutWords \",\"");
        row("margin given", {"Margin=0.5"}, {}, "400|" + law + "|600|5");
        row("no margin", {"Margin=0"}, {}, "400|" + law + "|600|0");
        row("margin not a number", {"Margin=x"}, {}, "Margin \"x\"");
        row("margin over 100", {"Margin=100.5"}, {}, "Margin \"100.5\"");
    }
    void settings() {
        QFETCH(QStringList, keys);
        QFETCH(QStringList, options);
        QFETCH(QString, expected);
        const QString file = m_dir.filePath(QStringLiteral("rule.ini"));
        WriteBytes(file, Cp1251(QStringLiteral("[Quota]\r\n") + keys.join(QStringLiteral("\r\n")) +
                                QStringLiteral("\r\n")));
        QuotaOverrides overrides; // as the command parses its options
        const QuotaKeyId optioned[] = {QuotaKeyId::Threshold, QuotaKeyId::Basis,
                                       QuotaKeyId::MinSongSeconds};
        for (qsizetype i = 0; i < options.size(); ++i) {
            if (!options.at(i).isEmpty())
                overrides.give(optioned[i], options.at(i));
        }
        try {
            QCOMPARE(RuleText(ReadQuotaRule(LoadParms(file), overrides)), expected);
        } catch (const QuotaRuleError &error) {
            QVERIFY2(QString::fromUtf8(error.what()).startsWith(expected + u':'), error.what());
            QVERIFY(!expected.contains(u'|'));
        }
    }

    // How one item counts, and what an interval's count says, on the boundaries of the rule:
    // items as seconds:language (U Ukrainian, domestic; E English, an EU language; R Russian;
    // W without words; X a language outside the list).
    void rule_data() {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("rule"); // threshold|basis|EU share
        // songs|domestic|short|without words|met|short by|EU songs|EU met
        QTest::addColumn<QString>("expected");
        QTest::newRow("89 s is no song, 90 s is") << "89:U,90:E,90:U"
                                                  << "40|songs|60"
                                                  << "2|1|1|0|true|0|1|false";
        QTest::newRow("exactly 40.0%") << "90:U,90:U,90:E,90:E,90:R"
                                       << "40|songs|60"
                                       << "5|2|0|0|true|0|2|false";
        QTest::newRow("a tenth above") << "90:U,90:U,90:E,90:E,90:R"
                                       << "40.1|songs|60"
                                       << "5|2|0|0|false|1|2|false";
        QTest::newRow("three songs short") << "90:U,90:E,90:E,90:E,90:E,90:E,90:E,90:E,90:R,90:R"
                                           << "40|songs|60"
                                           << "10|1|0|0|false|3|7|true";
        QTest::newRow("one foreign song") << "300:E"
                                          << "40|songs|60"
                                          << "1|0|0|0|false|1|1|true";
        QTest::newRow("one domestic song") << "300:U"
                                           << "40|songs|60"
                                           << "1|1|0|0|true|0|0|false";
        QTest::newRow("EU share exactly 60") << "90:E,90:E,90:E,90:U,90:U"
                                             << "25|songs|60"
                                             << "5|2|0|0|true|0|3|true";
        QTest::newRow("EU share a tenth short") << "90:E,90:E,90:E,90:U,90:U"
                                                << "25|songs|60.1"
                                                << "5|2|0|0|true|0|3|false";
        QTest::newRow("without words before length") << "30:W,300:W,90:X"
                                                     << "40|songs|60"
                                                     << "1|0|0|2|false|1|0|false";
        QTest::newRow("by time: the seconds") << "100:U,200:E"
                                              << "40|time|60"
                                              << "2|1|0|0|false|20|1|false";
        QTest::newRow("by time, exactly") << "120:U,180:E"
                                          << "40|time|60"
                                          << "2|1|0|0|true|0|1|false";
        QTest::newRow("no songs") << "30:U,10:E"
                                  << "40|songs|60"
                                  << "0|0|2|0|||0|";
    }
    void rule() {
        QFETCH(QString, items);
        QFETCH(QString, rule);
        QFETCH(QString, expected);
        const QStringList r = rule.split(u'|');
        QuotaRule quota;
        quota.thresholdTenths = ParsePercentTenths(r[0]);
        quota.basis = ParseQuotaBasis(r[1]);
        quota.euShareTenths = ParsePercentTenths(r[2]);
        quota.withoutWords = {Instrumental};
        quota.euLanguages = {English};
        const QMap<QChar, QString> languages{{u'U', Ukrainian},
                                             {u'E', English},
                                             {u'R', Russian},
                                             {u'W', Instrumental},
                                             {u'X', QStringLiteral("Klingon")}};
        IntervalCount count;
        for (const QString &item : items.split(u',')) {
            const QStringList parts = item.split(u':');
            count.add(CountItem(quota, parts[0].toInt(), languages.value(parts[1].at(0)), KindOf));
        }
        const auto flag = [](const std::optional<bool> &value) {
            return value ? QString::fromLatin1(*value ? "true" : "false") : QString();
        };
        const std::optional<qint64> shortBy = count.shortBy(quota);
        QCOMPARE(QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
                     .arg(count.songs)
                     .arg(count.domesticSongs)
                     .arg(count.shortItems)
                     .arg(count.noWords)
                     .arg(flag(count.met(quota)), shortBy ? QString::number(*shortBy) : QString())
                     .arg(count.euSongs)
                     .arg(flag(count.euMet(quota))),
                 expected);
        // Meeting the quota and lacking nothing are one thing.
        QCOMPARE(shortBy == 0, count.met(quota) == true);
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
        QCOMPARE(read.Quota.value("Threshold"), QStringLiteral("40"));
        QCOMPARE(read.Quota.value("Intervals"), QStringLiteral("6-17"));
        QCOMPARE(read.Quota.value("Basis"), QStringLiteral("time"));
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
        const UnlistedSongs &unlisted = busy.unlisted;
        QCOMPARE(unlisted.count, 2);
        QCOMPARE(unlisted.countsText(), QStringLiteral("no language 1, Klingon 1"));
        QCOMPARE(unlisted.first[0].airTime, QStringLiteral("13:00"));
        QCOMPARE(unlisted.first[0].language, QString());
        QCOMPARE(unlisted.first[1].airTime, QStringLiteral("13:03"));
        QCOMPARE(unlisted.first[1].title, QStringLiteral("Song 13.2"));
        QCOMPARE(unlisted.first[1].language, QStringLiteral("Klingon"));
        QCOMPARE(summary.unlistedTotal(), 2);
        for (const QuotaDay &day : {summary.days[1], summary.days[2]}) {
            QVERIFY(!day.hasSongs());
            QCOMPARE(day.unlisted.count, 0);
        }
        // Every row read counts in its intervals, songs or not; the silent date has none.
        QCOMPARE((QList<int>{busy.intervals[0].rows, busy.intervals[1].rows, busy.intervals[2].rows,
                             summary.days[2].intervals[0].rows}),
                 (QList<int>{10, 5, 2, 1}));
        QVERIFY(busy.hasRows() && !summary.days[1].hasRows() && summary.days[2].hasRows());
        QCOMPARE(summary.totals[0].rows, 11);

        // By the law's 90 seconds the minute-long items of hours 14, 15, 21 and 22 are no
        // songs: counted apart, in every interval they fall in, and left out of the songs.
        const QuotaSummary law = Summary(Rule(500, QuotaBasis::Songs, QuotaRule().minSongSeconds));
        const QList<std::array<qint64, 4>> lawExpected{
            {5, 2, 100 + 182, 120 + 200 + 100}, {4, 1, 182, 420}, {0, 0, 0, 0}};
        for (qsizetype i = 0; i < lawExpected.size(); ++i) {
            const IntervalCount &c = law.days[0].intervals[i];
            QCOMPARE((std::array<qint64, 4>{c.songs, c.domesticSongs, c.domesticSeconds,
                                            c.foreignSeconds}),
                     lawExpected[i]);
            QCOMPARE(c.shortItems, (QList<int>{4, 0, 2}[i]));
        }

        // However many songs lack a listed language, a few are kept by name.
        UnlistedSongs many;
        for (int i = 0; i < 259; ++i)
            many.add({QStringLiteral("10:00"), QStringLiteral("Song %1").arg(i),
                      i % 2 ? English : Ukrainian});
        QCOMPARE(many.count, 259);
        QCOMPARE(many.first.size(), UnlistedSongs::kNamed);
        QCOMPARE(many.countsText(), QStringLiteral("%1 130, %2 129").arg(Ukrainian, English));
    }

    // What the progress line says: a share of exactly the threshold meets it, a date without
    // songs is told as such, and the basis decides.
    void verdicts_data() {
        QTest::addColumn<int>("tenths");
        QTest::addColumn<int>("basis");
        QTest::addColumn<QString>("busy");
        QTest::newRow("songs, on the edge") << 500 << int(QuotaBasis::Songs)
                                            << "quota 50% by songs: NOT met in 00-23 (44.4%, 1 "
                                               "song short), 07-13 (25.0%, 1 song short)";
        QTest::newRow("songs, a tenth above")
            << 501 << int(QuotaBasis::Songs)
            << "quota 50.1% by songs: NOT met in 00-23 (44.4%, 1 song short), 07-13 (25.0%, 2 "
               "songs short), 15-21 (50.0%, 1 song short)";
        // Met by less than the margin to spare (2 points by default): a near miss.
        QTest::newRow("songs, low") << 250 << int(QuotaBasis::Songs)
                                    << "quota 25% by songs: met, near miss in 07-13 (25.0%)";
        QTest::newRow("time") << 500 << int(QuotaBasis::Time)
                              << "quota 50% by time: NOT met in 00-23 (42.7%, 00:01:09 short), "
                                 "07-13 (30.2%, 00:01:59 short)";
    }
    void verdicts() {
        QFETCH(int, tenths);
        QFETCH(int, basis);
        QFETCH(QString, busy);
        const QuotaRule rule = Rule(tenths, QuotaBasis(basis));
        const QuotaSummary summary = Summary(rule);
        QCOMPARE(VerdictText(JudgeDay(rule, summary.days[0].intervals)), busy);
        // The silent date is missing from the log; the date of a jingle alone only has no songs.
        QVERIFY(VerdictText(JudgeDay(rule, summary.days[1].intervals))
                    .endsWith(QLatin1String(": no records, a gap in the log")));
        QVERIFY(VerdictText(JudgeDay(rule, summary.days[2].intervals))
                    .endsWith(QLatin1String(": no songs")));
        // Under an EU-language licence the day's line names both verdicts.
        QuotaRule eu = rule;
        eu.euLanguages = {English};
        const QString both = VerdictText(JudgeDay(eu, Summary(eu).days[0].intervals));
        QVERIFY2(both.startsWith(busy + QStringLiteral("; EU languages 60%: NOT met in 00-23 "
                                                       "(33.3%), 07-13 (25.0%)")),
                 qPrintable(both));
    }

    // A share met with less than the margin to spare is a near miss; one met by the margin
    // exactly is not, and a missed one is a miss. Decided on whole numbers, as met is.
    void nearMisses_data() {
        QTest::addColumn<int>("basis");
        QTest::addColumn<int>("marginTenths");
        QTest::addColumn<int>("part"); // domestic songs of 50, or domestic seconds of 5000
        QTest::addColumn<QVariant>("near");
        const auto songs = int(QuotaBasis::Songs);
        const auto time = int(QuotaBasis::Time);
        QTest::newRow("songs, the margin exactly") << songs << 20 << 21 << QVariant(false);
        QTest::newRow("songs, a song under it") << songs << 20 << 20 << QVariant(true);
        QTest::newRow("songs, missed") << songs << 20 << 19 << QVariant(false);
        QTest::newRow("songs, no margin") << songs << 0 << 20 << QVariant(false);
        QTest::newRow("songs, a tenth's margin") << songs << 1 << 20 << QVariant(true);
        QTest::newRow("time, the margin exactly") << time << 20 << 2100 << QVariant(false);
        QTest::newRow("time, a second under it") << time << 20 << 2099 << QVariant(true);
        QTest::newRow("time, missed") << time << 20 << 1999 << QVariant(false);
    }
    void nearMisses() {
        QFETCH(int, basis);
        QFETCH(int, marginTenths);
        QFETCH(int, part);
        QFETCH(QVariant, near);
        QuotaRule rule = Rule(400, QuotaBasis(basis));
        rule.marginTenths = marginTenths;
        IntervalCount count;
        count.songs = 50;
        count.domesticSongs = basis == int(QuotaBasis::Songs) ? part : 20;
        count.domesticSeconds = basis == int(QuotaBasis::Time) ? part : 2000;
        count.foreignSeconds = 5000 - count.domesticSeconds;
        QCOMPARE(count.near(rule), std::optional<bool>(near.toBool()));
        const QuotaVerdict verdict = JudgeDay(rule, {count});
        QCOMPARE(verdict.quota.nearMisses().size(), near.toBool() ? 1 : 0);
        QCOMPARE(VerdictText(verdict).contains(QLatin1String("near miss in 00-23")), near.toBool());
        QCOMPARE(SummaryColumnOf(kNearMiss).value(count, rule).verdict,
                 std::optional<bool>(near.toBool()));
        // Without songs there is nothing to be near.
        QCOMPARE(IntervalCount().near(rule), std::nullopt);
    }

    void csv() {
        const QByteArray csv = QuotaCsv(Summary(Rule(500, QuotaBasis::Songs)));
        const QList<QByteArray> lines = csv.split('\n');
        QCOMPARE(lines.size(), 1 + 3 * 3 + 1); // the header, a line per date and interval, ""
        QCOMPARE(lines[0], "date,interval,songs,domestic_songs,song_share,domestic_seconds,"
                           "foreign_seconds,time_share,threshold,basis,met,short_by,short_items,"
                           "no_words,eu_songs,eu_share,eu_met,near_miss,rows");
        // The rows count every row read, the jingle of hour 7 too, but not the item taken off
        // the air (a number below 0).
        QCOMPARE(lines[1],
                 "2006-06-13,0-23,9,4,44.4,402,540,42.7,50,songs,false,1,0,0,,,,false,10");
        QCOMPARE(lines[2], "2006-06-13,7-13,4,1,25.0,182,420,30.2,50,songs,false,1,0,0,,,,false,5");
        // Met on the threshold itself: a near miss.
        QCOMPARE(lines[3], "2006-06-13,15-21,2,1,50.0,60,60,50.0,50,songs,true,0,0,0,,,,true,2");
        // A date missing from the log: no rows at all; a date of jingles alone has its rows.
        QCOMPARE(lines[4], "2006-06-14,0-23,0,0,,0,0,,50,songs,,,0,0,,,,,0");
        QCOMPARE(lines[7], "2006-06-15,0-23,0,0,,0,0,,50,songs,,,0,0,,,,,1");
        QCOMPARE(lines[8], "2006-06-15,7-13,0,0,,0,0,,50,songs,,,0,0,,,,,1");
        QCOMPARE(lines[9], "2006-06-15,15-21,0,0,,0,0,,50,songs,,,0,0,,,,,0");
        QCOMPARE(lines[10], "");

        // The law's rule, an EU-language licence and items without words.
        QuotaRule rule = Rule(400, QuotaBasis::Time, QuotaRule().minSongSeconds);
        rule.euLanguages = {English};
        rule.withoutWords = {QStringLiteral("Klingon")};
        const QList<QByteArray> eu = QuotaCsv(Summary(rule)).split('\n');
        QCOMPARE(eu[1],
                 "2006-06-13,0-23,4,2,50.0,282,320,46.8,40,time,true,0,4,1,1,25.0,false,false,10");
        QCOMPARE(eu[3], "2006-06-13,15-21,0,0,,0,0,,40,time,,,2,0,,,,,2");
        QCOMPARE(eu[4], "2006-06-14,0-23,0,0,,0,0,,40,time,,,0,0,,,,,0");
    }

    // The workbook as openpyxl reads it, and its chart as the file's chart part says.
    void workbook() {
        using namespace summary_layout;
        const QuotaRule rule = Rule(500, QuotaBasis::Songs);
        const QuotaSummary summary = Summary(rule);
        const WorkbookDump d = Written(summary, QStringLiteral("summary.xlsx"));
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(SummaryFileBase(summary), QStringLiteral("Квота за 13.06.2006 - 15.06.2006"));

        // The settings that produced it.
        QVERIFY(d.value(QStringLiteral("A3")).toString().contains(QStringLiteral("50%")));
        QVERIFY(d.value(QStringLiteral("A4"))
                    .toString()
                    .endsWith(QStringLiteral("0-23 (уся доба), 7-13, 15-21")));
        QVERIFY(d.value(QStringLiteral("A5")).toString().endsWith(Ukrainian));
        QCOMPARE(d.value(At(0, kSongs, 7)).toString(), QStringLiteral("Уся доба (години 0-23)"));
        QCOMPARE(d.value(At(1, kSongs, 7)).toString(), QStringLiteral("Години 7-13"));
        QCOMPARE(d.value(At(1, kShortBy, 8)).toString(),
                 QStringLiteral("Бракує вітчизняних пісень"));

        // The busy date.
        QCOMPARE(d.type(QStringLiteral("A9")), QStringLiteral("date"));
        QCOMPARE(d.value(QStringLiteral("A9")).toString(), QStringLiteral("2006-06-13"));
        QCOMPARE(d.value(QStringLiteral("B9")).toInt(), 2);
        QCOMPARE(d.value(QStringLiteral("C9")).toDouble(), 0.5); // the threshold, as a share
        QCOMPARE(d.value(At(0, kSongs, 9)).toInt(), 9);
        QCOMPARE(d.value(At(0, kSongShare, 9)).toDouble(), 4.0 / 9);
        QCOMPARE(d.value(At(0, kDomesticTime, 9)).toInt(), 402); // [h]:mm:ss, read as seconds
        // Met on the threshold: a near miss, in words and in a fill of its own, not the miss's.
        QCOMPARE(d.value(At(2, kMet, 9)).toString(), QStringLiteral("так, на межі"));
        QCOMPARE(d.value(At(2, kShortBy, 9)).toInt(), 0);
        for (const IntervalColumn column : {kSongShare, kMet}) {
            const QJsonObject near = d.cell(At(2, column, 9));
            QCOMPARE(Part(Part(near, "fill"), "fg").value(QStringLiteral("rgb")).toString(),
                     QStringLiteral("FFFFFF99"));
            QVERIFY(!Part(near, "font").value(QStringLiteral("bold")).toBool());
        }
        QCOMPARE(Part(Part(d.cell(At(1, kMet, 9)), "fill"), "fg").value(QStringLiteral("rgb")),
                 QStringLiteral("FFFF99CC"));
        QCOMPARE(Part(d.cell(At(2, kTimeShare, 9)), "fill").value(QStringLiteral("pattern")),
                 QJsonValue());
        // The missed interval: its share, verdict and what it lacks marked by a sign and bold
        // type, not by colour alone; its time share, not the basis, stays plain.
        const QJsonObject missed = d.cell(At(1, kSongShare, 9));
        QCOMPARE(d.value(At(1, kSongShare, 9)).toDouble(), 0.25);
        QVERIFY(
            missed.value(QStringLiteral("format")).toString().contains(QStringLiteral("\u25BC")));
        QVERIFY(Part(missed, "font").value(QStringLiteral("bold")).toBool());
        QCOMPARE(d.value(At(1, kMet, 9)).toString(), QStringLiteral("\u25BC ні"));
        QVERIFY(Part(d.cell(At(1, kMet, 9)), "font").value(QStringLiteral("bold")).toBool());
        QCOMPARE(d.value(At(1, kShortBy, 9)).toInt(), 1);
        QVERIFY(Part(d.cell(At(1, kShortBy, 9)), "font").value(QStringLiteral("bold")).toBool());
        QCOMPARE(d.cell(At(1, kTimeShare, 9)).value(QStringLiteral("format")).toString(),
                 QStringLiteral("0.0%"));
        QVERIFY(!Part(d.cell(At(2, kSongShare, 9)), "font").value(QStringLiteral("bold")).toBool());

        // Dates without songs say so, over all intervals, with no share to fail; a date missing
        // from the log is named as such, in bold.
        for (const auto &[row, note] :
             {std::pair{QStringLiteral("10"),
                        QStringLiteral("немає записів: дня немає в журналі ефіру")},
              std::pair{QStringLiteral("11"), QStringLiteral("немає пісень в ефірі")}}) {
            QCOMPARE(d.value(QStringLiteral("D") + row).toString(), note);
            QCOMPARE(Part(d.cell(QStringLiteral("D") + row), "font")
                         .value(QStringLiteral("bold"))
                         .toBool(),
                     row == QStringLiteral("10"));
            QVERIFY(d.merged().contains(QStringLiteral("D%1:").arg(row) +
                                        At(2, kNoWords, 0).chopped(1) + row));
        }
        // Totals over the period's songs: every date's songs without a listed language, the
        // foreign time beside the domestic, the threshold as the dates have it.
        QCOMPARE(d.value(QStringLiteral("A12")).toString(), QStringLiteral("Усього за період"));
        QCOMPARE(d.value(QStringLiteral("B12")).toInt(), 2);
        QCOMPARE(d.value(QStringLiteral("C12")).toDouble(), 0.5);
        QCOMPARE(d.value(At(0, kForeignTime, 12)).toInt(), 540);
        QCOMPARE(d.value(At(0, kTimeShare, 12)).toDouble(), 402.0 / 942);
        QCOMPARE(d.value(At(0, kMet, 12)).toString(), QStringLiteral("\u25BC ні"));
        QCOMPARE(d.value(At(1, kSongs, 12)).toInt(), 4);
        QCOMPARE(d.value(At(1, kSongShare, 12)).toDouble(), 0.25);

        // A4 in landscape, an interval a page beside the dates, then the chart's page; not
        // shrunk to fit every interval on one.
        const QJsonObject page = d.root.value(QStringLiteral("page")).toObject();
        QVERIFY(!page.value(QStringLiteral("fitToPage")).toBool());
        QCOMPARE(page.value(QStringLiteral("paperSize")).toInt(), 9);
        QCOMPARE(page.value(QStringLiteral("orientation")).toString(), QStringLiteral("landscape"));
        QCOMPARE(page.value(QStringLiteral("printTitleCols")).toString(), QStringLiteral("A:C"));
        const auto columnNumber = [](const QString &cell) {
            int number = 0;
            for (const QChar letter : cell) {
                if (letter.isLetter())
                    number = number * 26 + (letter.unicode() - 'A' + 1);
            }
            return number;
        };
        QCOMPARE(page.value(QStringLiteral("colBreaks")).toArray(),
                 (QJsonArray{columnNumber(At(0, kNoWords, 1)), columnNumber(At(1, kNoWords, 1))}));
        QCOMPARE(page.value(QStringLiteral("rowBreaks")).toArray(), QJsonArray{13}); // the chart's
        QCOMPARE(page.value(QStringLiteral("pageOrder")).toString(),
                 QStringLiteral("overThenDown"));
        // A period of three dates fits its page: no header over the chart.
        QVERIFY(page.value(QStringLiteral("printTitleRows")).isNull());
        // Every page names the period, the station and the rule whole, in its header and
        // footer; the title rows above the table, which beside the dates of the second and third
        // interval's page would print cut short, print no more.
        QCOMPARE(page.value(QStringLiteral("header")).toString().split(u'\n'),
                 (QStringList{QStringLiteral("Частка вітчизняних пісень в ефірі за 13.06.2006 – "
                                             "15.06.2006"),
                              QStringLiteral("Радіо, 101.7, Полтава"),
                              d.value(QStringLiteral("A4")).toString()}));
        QCOMPARE(page.value(QStringLiteral("footer")).toString().split(u'\n'),
                 (QStringList{d.value(QStringLiteral("A3")).toString(),
                              d.value(QStringLiteral("A5")).toString()}));
        QCOMPARE(page.value(QStringLiteral("headerSize")).toInt(), 9);
        // Below the header's three lines, the rows start lower than the file format's 0.75".
        QVERIFY(page.value(QStringLiteral("topMargin")).toDouble() > 0.75);
        const QString area = page.value(QStringLiteral("printArea")).toString();
        QVERIFY2(area.startsWith(QStringLiteral("A7:") + At(2, kNoWords, 0).chopped(1)),
                 qPrintable(area));
        // Down through the chart, a page's height below its row.
        QVERIFY2(
            area.mid(area.lastIndexOf(QRegularExpression(QStringLiteral("[A-Z]"))) + 1).toInt() >
                13 + 20,
            qPrintable(area));

        // A line per interval through its song shares, and the threshold as a dashed line.
        const QJsonArray charts = d.root.value(QStringLiteral("charts")).toArray();
        QCOMPARE(charts.size(), 1);
        const QJsonObject chart = charts.first().toObject();
        QCOMPARE(chart.value(QStringLiteral("kinds")).toArray(),
                 QJsonArray{QStringLiteral("lineChart")});
        const auto range = [](int interval) {
            const QString first = At(interval, kSongShare, 9), last = At(interval, kSongShare, 11);
            const QString column = first.chopped(1);
            return QStringLiteral("$%1$9:$%1$11").arg(column);
        };
        const QStringList expected{QStringLiteral("Уся доба|%1|solid").arg(range(0)),
                                   QStringLiteral("Години 7-13|%1|solid").arg(range(1)),
                                   QStringLiteral("Години 15-21|%1|sysDot").arg(range(2)),
                                   QStringLiteral("Поріг 50%|$C$9:$C$11|dash")};
        const QJsonArray series = chart.value(QStringLiteral("series")).toArray();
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
        // The scale fitted to the shares (25% to 50%) and the threshold, with a margin: a miss
        // of a few points shows.
        const QJsonObject axis = chart.value(QStringLiteral("valueAxis")).toObject();
        QCOMPARE(axis.value(QStringLiteral("min")).toDouble(-1), 0.2);
        QCOMPARE(axis.value(QStringLiteral("max")).toDouble(-1), 0.55);
    }

    // The law's rule with an EU-language licence: an interval without songs on a day with songs
    // is no miss, the items that are no songs are counted, and the licence has its columns.
    void workbookUnderTheLaw() {
        using namespace summary_layout;
        QuotaRule rule = Rule(400, QuotaBasis::Songs, QuotaRule().minSongSeconds);
        rule.euLanguages = {English};
        const WorkbookDump d = Written(Summary(rule), QStringLiteral("law.xlsx"));
        QVERIFY2(d.ok(), qPrintable(d.error));
        QVERIFY(d.value(QStringLiteral("A3")).toString().contains(QStringLiteral("від 90 с")));
        QVERIFY(d.value(QStringLiteral("A5")).toString().contains(QStringLiteral("не менше 60%")));
        // 15-21 holds only short items that day.
        QCOMPARE(d.value(At(2, kSongs, 9, true)).toInt(), 0);
        QCOMPARE(d.value(At(2, kShortItems, 9, true)).toInt(), 2);
        QCOMPARE(d.value(At(2, kMet, 9, true)).toString(), QStringLiteral("немає пісень"));
        for (const IntervalColumn column : {kMet, kEuMet}) {
            const QJsonObject cell = d.cell(At(2, column, 9, true));
            QVERIFY(!Part(cell, "font").value(QStringLiteral("bold")).toBool());
            QCOMPARE(Part(cell, "fill").value(QStringLiteral("pattern")).toString(QString()),
                     QString());
        }
        QCOMPARE(d.type(At(2, kSongShare, 9, true)), QStringLiteral("empty"));
        QCOMPARE(d.type(At(2, kShortBy, 9, true)), QStringLiteral("empty"));
        // The whole day: one EU-language song of five.
        QCOMPARE(d.value(At(0, kShortItems, 9, true)).toInt(), 4);
        QCOMPARE(d.value(At(0, kEuSongs, 9, true)).toInt(), 1);
        QCOMPARE(d.value(At(0, kEuShare, 9, true)).toDouble(), 0.2);
        QCOMPARE(d.value(At(0, kEuMet, 9, true)).toString(), QStringLiteral("\u25BC ні"));
        QCOMPARE(d.value(At(0, kEuMet, 8, true)).toString(),
                 QStringLiteral("Умову ліцензії ЄС виконано"));
    }
};

QTEST_GUILESS_MAIN(TestQuota)
#include "tst_quota.moc"
