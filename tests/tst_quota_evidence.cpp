// The quota's evidence: every aired item as the summary counted it, and the plays of each song.
// On the demo week the items add up to the summary's counts, date by date and interval by
// interval, and the plays to the items' songs; the CSV files and the workbook's sheets are read
// back; how an item is counted is held to a table; and the faults of the reader and the chart
// that the summary's own tests missed.

#include "engine/DateTime.h"
#include "engine/Query.h"
#include "office/XlsxWriter.h"
#include "report/QuotaEvidence.h"
#include "report/ReportBuilder.h"
#include "spreadsheet/EvidenceSheets.h"
#include "spreadsheet/SummaryWorkbook.h"
#include "tests/support/Bytes.h"
#include "tests/support/PlaylistItem.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookDump.h"
#include "tools/pxwrite/PxWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Ukrainian = QStringLiteral("Українська");
const QString English = QStringLiteral("English");
const QString Instrumental = QStringLiteral("Без слів");

// The CSV file's records by its header's names.
QList<QHash<QString, QString>> ReadCsv(const QString &path, QString *header) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return {};
    *header = lines.first();
    const QStringList names = lines.first().split(u',');
    QList<QHash<QString, QString>> records;
    for (const QString &line : lines.mid(1)) {
        const QStringList fields = CsvFields(line);
        QHash<QString, QString> record;
        for (qsizetype i = 0; i < names.size() && i < fields.size(); ++i)
            record.insert(names[i], fields[i]);
        records.append(record);
    }
    return records;
}

LanguageKind KindOf(const QString &language) {
    if (language == Ukrainian)
        return LanguageKind::Domestic;
    return language == English || language == Instrumental ? LanguageKind::Foreign
                                                           : LanguageKind::Unlisted;
}

QString Sheet(int number) {
    QString letters;
    for (; number > 0; number = (number - 1) / 26)
        letters.prepend(QChar(u'A' + (number - 1) % 26));
    return letters;
}

} // namespace

class TestQuotaEvidence : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_demo;
    QString m_ini;

    QString Out(const QString &name) const { return m_dir.filePath(name); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        PinShortDateFormat(QStringLiteral("dd.MM.yyyy"));
        m_demo = Out(QStringLiteral("demo"));
        m_ini = Out(QStringLiteral("demo.ini"));
        const QString failed = MakeDemo(m_demo, m_ini);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // On the demo week, by the law's rule and by one with an EU-language licence and items
    // without words: the items' rows add up to the summary's counts for every date and
    // interval, and the plays' airings to the items' songs; the sheets say what the CSVs say.
    void demoWeekAddsUp_data() {
        QTest::addColumn<QString>("quota");
        QTest::newRow("law") << QString();
        QTest::newRow("licence and no words")
            << QStringLiteral("[Quota]\r\nEuLanguages=Англійська\r\nWithoutWords=Без слів\r\n"
                              "Intervals=6-9,7-13\r\n");
    }
    void demoWeekAddsUp() {
        QFETCH(QString, quota);
        const QString ini = Out(QStringLiteral("%1.ini").arg(QTest::currentDataTag()));
        QFile::remove(ini);
        QVERIFY(QFile::copy(m_ini, ini));
        if (!quota.isEmpty()) {
            QFile file(ini);
            QVERIFY(file.open(QIODevice::Append));
            // The settings file is Windows-1251.
            file.write(Cp1251(quota));
        }
        const QString out = Out(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        QProcess run;
        run.start(BinDir() + QStringLiteral("/velmora-report"),
                  {QStringLiteral("--ini"), ini, QStringLiteral("--out"), out,
                   QStringLiteral("--summary-only"), QStringLiteral("2006-06-13..2006-06-19")});
        QVERIFY(run.waitForFinished(120000));
        QVERIFY2(run.exitCode() == 0, run.readAllStandardError().constData());
        const QString base = out + QStringLiteral("/Квота за 13.06.2006 - 19.06.2006");
        QString header;
        const auto summary = ReadCsv(base + QStringLiteral(".csv"), &header);
        QVERIFY(!summary.isEmpty());
        const auto items = ReadCsv(base + QStringLiteral(" - items.csv"), &header);
        QCOMPARE(header, QStringLiteral("date,air_time,end_time,title,performer,seconds,language,"
                                        "kind,domestic,eu,listed,intervals"));
        const auto plays = ReadCsv(base + QStringLiteral(" - plays.csv"), &header);
        QCOMPARE(header,
                 QStringLiteral("title,performer,plays,seconds,first,last,language,domestic"));
        // The progress lines name them.
        const QString said = QString::fromUtf8(run.readAllStandardOutput());
        QVERIFY2(said.contains(QStringLiteral("items: ")) &&
                     said.contains(QStringLiteral(" - plays.csv")),
                 qPrintable(said));

        QSet<QString> kinds;
        for (const auto &day : summary) {
            int songs = 0, domesticSongs = 0, shortItems = 0, noWords = 0, euSongs = 0;
            qint64 domesticSeconds = 0, foreignSeconds = 0;
            for (const auto &item : items) {
                if (item[QStringLiteral("date")] != day[QStringLiteral("date")] ||
                    !item[QStringLiteral("intervals")].split(u' ').contains(
                        day[QStringLiteral("interval")]))
                    continue;
                const QString kind = item[QStringLiteral("kind")];
                kinds.insert(kind);
                const qint64 seconds = item[QStringLiteral("seconds")].toLongLong();
                if (kind == QLatin1String("short"))
                    ++shortItems;
                else if (kind == QLatin1String("no_words"))
                    ++noWords;
                if (kind != QLatin1String("song")) {
                    QCOMPARE(item[QStringLiteral("domestic")], QString());
                    continue;
                }
                ++songs;
                euSongs += item[QStringLiteral("eu")] == QLatin1String("true");
                if (item[QStringLiteral("domestic")] == QLatin1String("true")) {
                    ++domesticSongs;
                    domesticSeconds += seconds;
                } else {
                    foreignSeconds += seconds;
                }
            }
            const QString where =
                day[QStringLiteral("date")] + QLatin1Char(' ') + day[QStringLiteral("interval")];
            QVERIFY2(day[QStringLiteral("songs")].toInt() == songs, qPrintable(where));
            QCOMPARE(day[QStringLiteral("domestic_songs")].toInt(), domesticSongs);
            QCOMPARE(day[QStringLiteral("domestic_seconds")].toLongLong(), domesticSeconds);
            QCOMPARE(day[QStringLiteral("foreign_seconds")].toLongLong(), foreignSeconds);
            QCOMPARE(day[QStringLiteral("short_items")].toInt(), shortItems);
            QCOMPARE(day[QStringLiteral("no_words")].toInt(), noWords);
            if (!day[QStringLiteral("eu_met")].isEmpty())
                QCOMPARE(day[QStringLiteral("eu_songs")].toInt(), euSongs);
        }
        QVERIFY(kinds.contains(QStringLiteral("song")));
        if (!quota.isEmpty())
            QVERIFY(kinds.contains(QStringLiteral("no_words")));
        // Jingles are listed too, in no interval's count.
        int songItems = 0, jingles = 0;
        qint64 songSeconds = 0;
        for (const auto &item : items) {
            jingles += item[QStringLiteral("kind")] == QLatin1String("jingle");
            if (item[QStringLiteral("kind")] == QLatin1String("song")) {
                ++songItems;
                songSeconds += item[QStringLiteral("seconds")].toLongLong();
            }
        }
        QVERIFY(jingles > 0);
        int airings = 0;
        qint64 playSeconds = 0;
        for (qsizetype i = 0; i < plays.size(); ++i) {
            airings += plays[i][QStringLiteral("plays")].toInt();
            playSeconds += plays[i][QStringLiteral("seconds")].toLongLong();
            if (i > 0) {
                const int before = plays[i - 1][QStringLiteral("plays")].toInt();
                const int now = plays[i][QStringLiteral("plays")].toInt();
                QVERIFY(before > now || (before == now && plays[i - 1][QStringLiteral("title")] <=
                                                              plays[i][QStringLiteral("title")]));
            }
            QVERIFY(plays[i][QStringLiteral("first")] <= plays[i][QStringLiteral("last")]);
            QVERIFY(QDateTime::fromString(plays[i][QStringLiteral("first")],
                                          QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        .isValid());
        }
        QCOMPARE(airings, songItems);
        QCOMPARE(playSeconds, songSeconds);

        // The workbook: the summary, then the items and the plays as the CSVs have them.
        const WorkbookDump itemsSheet = DumpWorkbook(base + QStringLiteral(".xlsx"), 1);
        QVERIFY2(itemsSheet.ok(), qPrintable(itemsSheet.error));
        QCOMPARE(itemsSheet.root.value(QStringLiteral("sheets")).toArray(),
                 (QJsonArray{QStringLiteral("Квота"), QStringLiteral("Записи"),
                             QStringLiteral("Песни")}));
        QCOMPARE(itemsSheet.root.value(QStringLiteral("max_row")).toInt(), items.size() + 1);
        const bool eu = !quota.isEmpty();
        using namespace evidence_layout;
        const auto at = [eu](ItemColumn column, int row) {
            return Sheet(ItemSheetColumn(column, eu)) + QString::number(row);
        };
        QCOMPARE(itemsSheet.value(at(kKind, kHeaderRow)).toString(),
                 QStringLiteral("Як враховано"));
        for (const qsizetype i : {qsizetype(0), items.size() / 2, items.size() - 1}) {
            const auto &item = items[i];
            const int row = kFirstRow + int(i);
            QCOMPARE(itemsSheet.value(at(kTitle, row)).toString(), item[QStringLiteral("title")]);
            QCOMPARE(itemsSheet.value(at(kSeconds, row)).toInt(),
                     item[QStringLiteral("seconds")].toInt());
            QCOMPARE(itemsSheet.value(at(kIntervals, row)).toString(),
                     item[QStringLiteral("intervals")]);
            QCOMPARE(itemsSheet.type(at(kDate, row)), QStringLiteral("date"));
            QCOMPARE(itemsSheet.value(at(kDate, row)).toString().left(10),
                     item[QStringLiteral("date")]);
        }
        const WorkbookDump playsSheet = DumpWorkbook(base + QStringLiteral(".xlsx"), 2);
        QVERIFY2(playsSheet.ok(), qPrintable(playsSheet.error));
        const int totals = kFirstRow + int(plays.size());
        QCOMPARE(playsSheet.root.value(QStringLiteral("max_row")).toInt(), totals);
        QCOMPARE(playsSheet.value(Sheet(kPlays) + QString::number(totals)).toInt(), airings);
        QCOMPARE(playsSheet.value(Sheet(kPlayTitle) + QString::number(kFirstRow)).toString(),
                 plays.first()[QStringLiteral("title")]);
        QCOMPARE(playsSheet.value(Sheet(kFirst) + QString::number(kFirstRow)).toString(),
                 plays.first()[QStringLiteral("first")]);

        // Both sheets, their rows streamed: the header row frozen, a filter on every column
        // down to the last row, and in print the header on every page, one A4 landscape page
        // wide.
        const int lastItem = kFirstRow + int(items.size()) - 1;
        const QString itemsFilter = QStringLiteral("A%1:%2%3")
                                        .arg(kHeaderRow)
                                        .arg(Sheet(ItemSheetColumn(kIntervals, eu)))
                                        .arg(lastItem);
        const QString playsFilter =
            QStringLiteral("A%1:%2%3").arg(kHeaderRow).arg(Sheet(kPlayDomestic)).arg(totals);
        for (const auto &[sheet, filter] :
             {std::pair{&itemsSheet, itemsFilter}, std::pair{&playsSheet, playsFilter}}) {
            QCOMPARE(sheet->root.value(QStringLiteral("freeze")).toString(),
                     QStringLiteral("A%1").arg(kFirstRow));
            QCOMPARE(sheet->root.value(QStringLiteral("autoFilter")).toString(), filter);
            const QJsonObject page = sheet->root.value(QStringLiteral("page")).toObject();
            QCOMPARE(page.value(QStringLiteral("printTitleRows")).toString(),
                     QStringLiteral("%1:%1").arg(kHeaderRow));
            QCOMPARE(page.value(QStringLiteral("orientation")).toString(),
                     QStringLiteral("landscape"));
            QCOMPARE(page.value(QStringLiteral("paperSize")).toInt(), 9);
            QVERIFY(page.value(QStringLiteral("fitToPage")).toBool());
            QCOMPARE(page.value(QStringLiteral("fitToWidth")).toInt(1), 1);
            QCOMPARE(page.value(QStringLiteral("fitToHeight")).toInt(), 0);
        }
    }

    // How one item is counted, by the rule's minimum, its words and its language.
    void kinds_data() {
        QTest::addColumn<bool>("jingle");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line"); // kind,domestic,eu,listed
        QTest::newRow("domestic song") << false << 90 << Ukrainian << "song,true,false,true";
        QTest::newRow("EU song") << false << 200 << English << "song,false,true,true";
        QTest::newRow("unlisted song") << false << 200 << "Klingon"
                                       << "song,false,false,false";
        QTest::newRow("no language") << false << 200 << QString() << "song,false,false,false";
        QTest::newRow("a second short") << false << 89 << Ukrainian << "short,,,";
        QTest::newRow("no words however long") << false << 600 << Instrumental << "no_words,,,";
        QTest::newRow("no words and short") << false << 10 << Instrumental << "no_words,,,";
        QTest::newRow("jingle") << true << 300 << Ukrainian << "jingle,,,";
    }
    void kinds() {
        QFETCH(bool, jingle);
        QFETCH(int, seconds);
        QFETCH(QString, language);
        QFETCH(QString, line);
        QuotaRule rule;
        rule.euLanguages = {English};
        rule.withoutWords = {Instrumental};
        rule.intervals = WithWholeDayFirst({{7, 13}, {13, 15}});
        AiredItem item;
        item.date = DateToDays(QDate(2006, 6, 20));
        item.hour = 13;
        item.airTime = 13 / 24.0 + 125 / kSecondsPerDay;
        item.seconds = seconds;
        item.jingle = jingle;
        item.title = QStringLiteral("Hello, \"Goodbye\"");
        item.performer = QStringLiteral("Band");
        item.language = language;
        const EvidenceItem evidence = MakeEvidenceItem(rule, item, KindOf);
        const QStringList fields =
            CsvFields(QString::fromUtf8(EvidenceItemCsvLine(rule, evidence)).chopped(1));
        QCOMPARE(fields.size(), 12);
        QCOMPARE(fields.mid(7, 4).join(u','), line);
        QCOMPARE(fields.mid(0, 6),
                 (QStringList{"2006-06-20", "13:02:05", ClockText(13 * 3600 + 125 + seconds),
                              "Hello, \"Goodbye\"", "Band", QString::number(seconds)}));
        QCOMPARE(fields[11], QStringLiteral("0-23 7-13 13-15"));
        // The summary counts it as the evidence says, or not at all for a jingle.
        const std::optional<CountedItem> counted = CountAired(rule, item, KindOf);
        QCOMPARE(counted.has_value(), !jingle);
        // Past midnight the report's clock reads on.
        QCOMPARE(ClockText(24 * 3600 + 10), QStringLiteral("24:00:10"));
        QCOMPARE(DateTimeText(QDate(2006, 6, 20), 24 * 3600 + 10),
                 QStringLiteral("2006-06-21 00:00:10"));
    }

    // A date value with a time of day is no broadcast date: no date's report lists its row, and
    // the range's summary and evidence pass it over as well.
    void timeOfDayIsNoBroadcastDate() {
        const QString path = Out(QStringLiteral("stamped.db"));
        std::vector<pxw::FieldSpec> fields = pxw::PlaylistFields();
        fields[0].type = pxw::Type::Timestamp;
        const QDate date(2006, 6, 20);
        std::vector<std::vector<pxw::Value>> records;
        for (const auto &[time, name] : {std::pair{QTime(0, 0), QStringLiteral("aired")},
                                         std::pair{QTime(12, 0), QStringLiteral("stamped")}}) {
            std::vector<pxw::Value> record =
                pxw::ToRecord(PlaylistItem(date, 9, name == QLatin1String("aired") ? 1 : 2, 200000,
                                           false, name, QStringLiteral("Artist"), Ukrainian));
            record[0] = QDateTime(date, time, Qt::UTC);
            records.push_back(record);
        }
        pxw::WriteTable(path, fields, records);
        // The range holds the stamped row's instant; neither date's report lists it.
        const QDate next = date.addDays(1);
        QuotaRule rule;
        Query query;
        const QuotaSummary summary = BuildQuotaSummary(query, path, date, next, rule, KindOf);
        for (const QuotaDay &day : summary.days) {
            Query single;
            const ReportData report =
                BuildReportTable(single, path, DateToDays(day.date), 0, 23,
                                 [](const QString &l) { return l == Ukrainian; });
            const int reported = report.firstTotalsRow - reportlayout::kFirstSong;
            QCOMPARE(reported, day.date == date ? 1 : 0);
            QCOMPARE(day.intervals.first().songs, reported);
        }
        QStringList titles;
        QuotaEvidence(path, date, next, rule, KindOf).forEachItem([&](const EvidenceItem &item) {
            titles << item.aired.title;
        });
        QCOMPARE(titles, QStringList{QStringLiteral("aired")});
    }

    // The chart's value axis is fitted to the shares, never below 0% nor above 100%.
    void chartAxisStaysWithinTheShares_data() {
        QTest::addColumn<int>("domestic"); // of 100 songs each day
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("under 5%") << 3 << 0.0 << 0.45;
        QTest::newRow("none") << 0 << 0.0 << 0.45;
        QTest::newRow("over 95%") << 98 << 0.35 << 1.0;
    }
    void chartAxisStaysWithinTheShares() {
        QFETCH(int, domestic);
        QFETCH(double, min);
        QFETCH(double, max);
        QuotaSummary summary;
        summary.from = QDate(2006, 6, 19);
        summary.to = QDate(2006, 6, 20);
        summary.rule.intervals = {kWholeDay};
        IntervalCount count;
        count.songs = 100;
        count.domesticSongs = domestic;
        for (QDate date = summary.from; date <= summary.to; date = date.addDays(1))
            summary.days.append({date, {count}, {}});
        summary.totals = {count};
        summary.totals.first() += count;
        const auto workbook = BuildSummaryWorkbook(summary, {});
        const QString file = Out(QStringLiteral("axis %1.xlsx").arg(domestic));
        office::WriteXlsx(*workbook, file);
        const WorkbookDump d = DumpWorkbook(file);
        QVERIFY2(d.ok(), qPrintable(d.error));
        const QJsonObject axis = d.root.value(QStringLiteral("charts"))
                                     .toArray()
                                     .first()
                                     .toObject()
                                     .value(QStringLiteral("valueAxis"))
                                     .toObject();
        QCOMPARE(axis.value(QStringLiteral("min")).toDouble(-1), min);
        QCOMPARE(axis.value(QStringLiteral("max")).toDouble(-1), max);
    }
};

QTEST_GUILESS_MAIN(TestQuotaEvidence)
#include "tst_quota_evidence.moc"
