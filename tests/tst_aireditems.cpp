// The one reader of aired items, and its two users held to it: the report tables and the quota
// summary are checked against what the reader yields for the same table.

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "report/AiredItems.h"
#include "report/FormatDuration.h"
#include "report/Quota.h"
#include "report/ReportBuilder.h"
#include "tests/support/PlaylistItem.h"
#include "tests/support/TestSupport.h"
#include "tools/pxwrite/PxWriter.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Ukrainian = QStringLiteral("Українська");
const QString English = QStringLiteral("English");
const QString Klingon = QStringLiteral("Klingon"); // in no language list
const QDate First(2006, 6, 19), Second(2006, 6, 20), After(2006, 6, 21);

pxw::PlaylistRow Song(const QDate &date, int hour, int number, int ms, const QString &name,
                      const QString &language) {
    return PlaylistItem(date, hour, number, ms, false, name, QStringLiteral("Artist ") + name,
                        language);
}

pxw::PlaylistRow Jingle(const QDate &date, int hour, int number, int ms) {
    return PlaylistItem(date, hour, number, ms, true, QStringLiteral("jingle"), {}, Ukrainian);
}

// date|hour|air time|seconds|jingle|title|performer|language
QString Text(const AiredItem &item) {
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8")
        .arg(DaysToDate(item.date).toString(Qt::ISODate))
        .arg(item.hour)
        .arg(item.airTimeText())
        .arg(item.seconds)
        .arg(item.jingle ? QStringLiteral("jingle") : QString())
        .arg(item.title, item.performer, item.language);
}

QList<AiredItem> ReadAll(AiredItems items) {
    QList<AiredItem> all;
    while (const std::optional<AiredItem> item = items.Next())
        all.append(*item);
    return all;
}

QStringList Texts(const QList<AiredItem> &items) {
    QStringList texts;
    for (const AiredItem &item : items)
        texts << Text(item);
    return texts;
}

bool IsDomestic(const QString &language) {
    return language == Ukrainian;
}

LanguageKind KindOf(const QString &language) {
    if (language == Ukrainian)
        return LanguageKind::Domestic;
    return language == English ? LanguageKind::Foreign : LanguageKind::Unlisted;
}

} // namespace

class TestAiredItems : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_playList;

    QList<AiredItem> Range(const QDate &from, const QDate &to) {
        Query query;
        return ReadAll(AiredItems::ForRange(query, m_playList, from, to));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        PinShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        m_playList = m_dir.filePath(QStringLiteral("PlayList.db"));
        // Filed out of order, as the suite appends its hours. The first date ends in hour 10
        // seven minutes past the hour; the second starts in hour 10. A jingle of two minutes
        // opens hour 10 of the first date. Durations of tenths of a second round to whole
        // seconds.
        pxw::WritePlaylist(
            m_playList,
            {Song(Second, 11, 1, 90000, QStringLiteral("E"), English),
             Song(First, 10, 2, 300000, QStringLiteral("A"), Ukrainian),
             Song(Second, 10, 2, 60000, QStringLiteral("D"), Ukrainian),
             Song(After, 10, 1, 60000, QStringLiteral("later"), English),
             Song(First, 9, 1, 200400, QStringLiteral("B"), English), Jingle(First, 10, 1, 120000),
             Song(First, 9, -1, 60000, QStringLiteral("not aired"), English),
             Song(Second, 10, 1, 60600, QStringLiteral("C"), Klingon),
             Song(First.addDays(-1), 23, 1, 60000, QStringLiteral("before"), English)});
    }

    void itemsOfARange() {
        QCOMPARE(Texts(Range(First, Second)),
                 QStringList({
                     "2006-06-19|9|09:00|200||B|Artist B|English",
                     "2006-06-19|10|10:00|120|jingle|||",
                     "2006-06-19|10|10:02|300||A|Artist A|" + Ukrainian,
                     "2006-06-20|10|10:00|61||C|Artist C|Klingon",
                     "2006-06-20|10|10:01|60||D|Artist D|" + Ukrainian,
                     "2006-06-20|11|11:00|90||E|Artist E|English",
                 }));
    }

    void itemsOfOneDateAndHours() {
        Query query;
        QCOMPARE(Texts(ReadAll(AiredItems::ForDate(query, m_playList, DateToDays(Second), 10, 10))),
                 QStringList({"2006-06-20|10|10:00|61||C|Artist C|Klingon",
                              "2006-06-20|10|10:01|60||D|Artist D|" + Ukrainian}));
        // Once the rows are done the query is closed, its statement cleared.
        QVERIFY(!query.Active());
        QVERIFY(query.SQL.isEmpty());
    }

    // Each date's report lists the reader's songs of that date, in its order, with its air
    // times and booked durations, and totals them; the one-date report is the range's.
    void reportsFollowTheReader() {
        const QList<AiredItem> items = Range(First, Second);
        Query query;
        QList<QDate> dates;
        BuildReportTables(
            query, m_playList, First, Second, 0, 23, IsDomestic,
            [&](const QDate &date, ReportData &report) {
                dates << date;
                QStringList expected, listed;
                double domestic = 0, foreign = 0;
                for (const AiredItem &item : items) {
                    if (item.jingle || DaysToDate(item.date) != date)
                        continue;
                    const QString duration = FormatDuration(1, item.duration());
                    const bool home = IsDomestic(item.language);
                    (home ? domestic : foreign) += item.duration();
                    expected << QStringList{QString::number(expected.size() + 1),
                                            item.airTimeText(),
                                            item.title,
                                            home ? duration : QString(),
                                            home ? QString() : duration,
                                            item.performer}
                                    .join(QLatin1Char('|'));
                }
                for (int r = reportlayout::kFirstSong; r < report.firstTotalsRow; ++r) {
                    QStringList cells;
                    for (int c = 0; c < 6; ++c)
                        cells << report.table.Cell(c, r);
                    listed << cells.join(QLatin1Char('|'));
                }
                QCOMPARE(listed, expected);
                QCOMPARE(report.domestic, domestic);
                QCOMPARE(report.foreign, foreign);

                Query single;
                const ReportData alone =
                    BuildReportTable(single, m_playList, DateToDays(date), 0, 23, IsDomestic);
                QCOMPARE(alone.firstTotalsRow, report.firstTotalsRow);
                for (int r = 0; r < alone.table.RowCount(); ++r)
                    for (int c = 0; c < alone.table.ColCount(); ++c)
                        QCOMPARE(alone.table.Cell(c, r), report.table.Cell(c, r));
            });
        QCOMPARE(dates, QList<QDate>({First, Second}));
    }

    // The summary counts the reader's songs, by hour and booked seconds, and names the
    // unlisted ones at the reader's air time.
    void summaryFollowsTheReader() {
        const QList<AiredItem> items = Range(First, Second);
        QuotaRule rule;
        rule.intervals = WithWholeDayFirst({{9, 9}, {10, 11}});
        rule.minSongSeconds = 0; // every item a song: the walk is checked here, not the rule
        Query query;
        const QuotaSummary summary =
            BuildQuotaSummary(query, m_playList, First, Second, rule, KindOf);
        QCOMPARE(summary.days.size(), 2);
        for (const QuotaDay &day : summary.days) {
            QList<IntervalCount> expected(rule.intervals.size());
            QStringList unlisted;
            for (const AiredItem &item : items) {
                if (item.jingle || DaysToDate(item.date) != day.date)
                    continue;
                for (qsizetype i = 0; i < rule.intervals.size(); ++i) {
                    if (!rule.intervals[i].contains(item.hour))
                        continue;
                    IntervalCount &count = expected[i];
                    ++count.songs;
                    if (KindOf(item.language) == LanguageKind::Domestic) {
                        ++count.domesticSongs;
                        count.domesticSeconds += item.seconds;
                    } else {
                        count.foreignSeconds += item.seconds;
                    }
                }
                if (KindOf(item.language) == LanguageKind::Unlisted)
                    unlisted << item.airTimeText() + QLatin1Char(' ') + item.title;
            }
            QStringList told;
            for (const UnlistedSong &song : day.unlisted.first)
                told << song.airTime + QLatin1Char(' ') + song.title;
            QCOMPARE(day.unlisted.count, unlisted.size());
            QCOMPARE(told, unlisted.mid(0, UnlistedSongs::kNamed));
            for (qsizetype i = 0; i < expected.size(); ++i) {
                QCOMPARE(day.intervals[i].songs, expected[i].songs);
                QCOMPARE(day.intervals[i].domesticSongs, expected[i].domesticSongs);
                QCOMPARE(day.intervals[i].domesticSeconds, expected[i].domesticSeconds);
                QCOMPARE(day.intervals[i].foreignSeconds, expected[i].foreignSeconds);
            }
        }
        // The song of an unlisted language opens the second date's hour 10: 10:00, whatever
        // the first date's hour 10 had run up to.
        QCOMPARE(summary.days[1].unlisted.count, 1);
        QCOMPARE(summary.days[1].unlisted.first[0].airTime, QStringLiteral("10:00"));
    }
};

QTEST_GUILESS_MAIN(TestAiredItems)
#include "tst_aireditems.moc"
