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
#include "tests/support/SmallStation.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookDump.h"
#include "tools/pxwrite/PxWriter.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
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
        const QString base =
            out + QStringLiteral("/Квота за %1 - %2")
                      .arg(FileDate(QDate(2006, 6, 13)), FileDate(QDate(2006, 6, 19)));
        QString header;
        const auto summary = ReadCsv(base + QStringLiteral(".csv"), &header);
        QVERIFY2(!summary.isEmpty(), qPrintable(QDir(out).entryList(QDir::Files).join(u'|')));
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
        const auto at = [eu](const char *column, int row) {
            return Sheet(ItemSheetColumn(column, eu)) + QString::number(row);
        };
        QCOMPARE(itemsSheet.value(at("kind", kHeaderRow)).toString(),
                 QStringLiteral("Як враховано"));
        for (const qsizetype i : {qsizetype(0), items.size() / 2, items.size() - 1}) {
            const auto &item = items[i];
            const int row = kFirstRow + int(i);
            QCOMPARE(itemsSheet.value(at("title", row)).toString(), item[QStringLiteral("title")]);
            QCOMPARE(itemsSheet.value(at("seconds", row)).toInt(),
                     item[QStringLiteral("seconds")].toInt());
            QCOMPARE(itemsSheet.value(at("intervals", row)).toString(),
                     item[QStringLiteral("intervals")]);
            QCOMPARE(itemsSheet.type(at("date", row)), QStringLiteral("date"));
            QCOMPARE(itemsSheet.value(at("date", row)).toString().left(10),
                     item[QStringLiteral("date")]);
        }
        // The flags stand where the CSV has them, the EU one only under the licence: each
        // sheet cell says in words what its CSV field says, on every row.
        QStringList flags{QStringLiteral("domestic"), QStringLiteral("listed")};
        if (eu)
            flags.append(QStringLiteral("eu"));
        const QHash<QString, QString> words{{QStringLiteral("true"), QStringLiteral("так")},
                                            {QStringLiteral("false"), QStringLiteral("ні")},
                                            {QString(), QString()}};
        for (const QString &flag : std::as_const(flags)) {
            for (qsizetype i = 0; i < items.size(); ++i) {
                const QString cell = at(flag.toLatin1().constData(), kFirstRow + int(i));
                QCOMPARE(itemsSheet.value(cell).toString(), words.value(items[i][flag]));
            }
        }
        const WorkbookDump playsSheet = DumpWorkbook(base + QStringLiteral(".xlsx"), 2);
        QVERIFY2(playsSheet.ok(), qPrintable(playsSheet.error));
        const int totals = kFirstRow + int(plays.size());
        QCOMPARE(playsSheet.root.value(QStringLiteral("max_row")).toInt(), totals);
        QCOMPARE(
            playsSheet.value(Sheet(PlaysSheetColumn("plays")) + QString::number(totals)).toInt(),
            airings);
        QCOMPARE(playsSheet.value(Sheet(PlaysSheetColumn("title")) + QString::number(kFirstRow))
                     .toString(),
                 plays.first()[QStringLiteral("title")]);
        QCOMPARE(playsSheet.value(Sheet(PlaysSheetColumn("first")) + QString::number(kFirstRow))
                     .toString(),
                 plays.first()[QStringLiteral("first")]);

        // Both sheets, their rows streamed: the header row frozen, a filter on every column
        // down to the last item or song (above the plays' totals row, which stays below
        // whatever the filter shows), and in print the header on every page, one A4 landscape
        // page wide, with the summary's period, station and rule above and below.
        const int lastItem = kFirstRow + int(items.size()) - 1;
        const QString itemsFilter = QStringLiteral("A%1:%2%3")
                                        .arg(kHeaderRow)
                                        .arg(Sheet(ItemSheetColumn("intervals", eu)))
                                        .arg(lastItem);
        const QString playsFilter = QStringLiteral("A%1:%2%3")
                                        .arg(kHeaderRow)
                                        .arg(Sheet(PlaysSheetColumn("domestic")))
                                        .arg(totals - 1);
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
            QVERIFY2(page.value(QStringLiteral("header"))
                         .toString()
                         .startsWith(QStringLiteral("Частка вітчизняних пісень в ефірі за ")),
                     qPrintable(page.value(QStringLiteral("header")).toString()));
            QVERIFY(page.value(QStringLiteral("footer"))
                        .toString()
                        .startsWith(QStringLiteral("Поріг квоти: ")));
        }
    }

    // The plays per song, however many songs (enough to grow the tally's tables many times)
    // and however long a title: a song is its title and its performer as spelled, its language
    // the first airing's; most played first, then by title and performer.
    void playsTally() {
        const QDate first(2006, 6, 13);
        const auto aired = [&](const QString &title, const QString &performer, int day,
                               qint64 second, const QString &language) {
            EvidenceItem item;
            item.aired.title = title;
            item.aired.performer = performer;
            item.aired.language = language;
            item.aired.seconds = 100 + title.size() % 7;
            item.aired.date = DateToDays(first.addDays(day));
            item.aired.airTime = double(second) / 86400;
            item.kind = EvidenceKind::Song;
            item.domestic = language == Ukrainian;
            return item;
        };
        struct Expected {
            int plays = 0;
            qint64 seconds = 0;
            QString language, first, last;
        };
        QMap<QPair<QString, QString>, Expected> expected;
        PlaysTally tally;
        const auto add = [&](const EvidenceItem &item) {
            tally.add(item);
            Expected &song = expected[{item.aired.title, item.aired.performer}];
            if (song.plays++ == 0) {
                song.language = item.aired.language;
                song.first = DateTimeText(item.date(), item.startSecond());
            }
            song.seconds += item.aired.seconds;
            song.last = DateTimeText(item.date(), item.startSecond());
        };
        const QString longTitle(70000, QChar(u'ж')); // longer than a block of the tally's texts
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < 3000; ++i) {
                if (i % 3 >= round)
                    add(aired(QStringLiteral("Пісня %1").arg(i), QStringLiteral("Гурт"), round,
                              3600 * (i % 24) + round, round ? English : Ukrainian));
            }
            // One title, two performers: two songs; a title past midnight; an empty one.
            add(aired(QStringLiteral("Пісня 7"), QStringLiteral("Інший"), round, 60, Ukrainian));
            add(aired(longTitle, QString(), round, 86400 + 130, Ukrainian));
            add(aired(QString(), QStringLiteral("Гурт"), round, 10, QString()));
        }
        EvidenceItem jingle = aired(QStringLiteral("Позивні"), {}, 0, 0, {});
        jingle.kind = EvidenceKind::Jingle;
        tally.add(jingle);
        QCOMPARE(tally.songs(), int(expected.size()));

        QList<SongPlays> songs;
        tally.forEachSorted([&songs](const SongPlays &song) { songs.append(song); });
        QCOMPARE(songs.size(), expected.size());
        for (qsizetype i = 0; i < songs.size(); ++i) {
            const SongPlays &song = songs[i];
            const Expected want = expected.value({song.title, song.performer});
            QCOMPARE(song.plays, want.plays);
            QCOMPARE(song.seconds, want.seconds);
            QCOMPARE(song.language, want.language);
            QCOMPARE(song.domestic, want.language == Ukrainian);
            QCOMPARE(DateTimeText(song.firstDate, song.firstSecond), want.first);
            QCOMPARE(DateTimeText(song.lastDate, song.lastSecond), want.last);
            if (i > 0) {
                const SongPlays &before = songs[i - 1];
                QVERIFY(before.plays > song.plays ||
                        (before.plays == song.plays &&
                         (before.title < song.title ||
                          (before.title == song.title && before.performer < song.performer))));
            }
        }
        QVERIFY(expected.contains({longTitle, QString()}));
        QCOMPARE(expected.value({longTitle, QString()}).last,
                 QStringLiteral("2006-06-16 00:02:10"));
        // Played as often, one title by two performers: the performer decides, not the order
        // of their first airings.
        PlaysTally few;
        for (const auto &[title, performer] :
             {std::pair{"Дует", "Явір"}, std::pair{"Дует", "Берег"}, std::pair{"Альфа", "Гурт"}})
            few.add(aired(QString::fromUtf8(title), QString::fromUtf8(performer), 0, 60, English));
        QStringList order;
        few.forEachSorted([&order](const SongPlays &song) {
            order.append(song.title + QStringLiteral(" / ") + song.performer);
        });
        QCOMPARE(order, (QStringList{"Альфа / Гурт", "Дует / Берег", "Дует / Явір"}));
        // Moved, the tally keeps its songs; a new one starts empty.
        PlaysTally moved = std::move(tally);
        QCOMPARE(moved.songs(), int(expected.size()));
        tally = PlaysTally();
        QCOMPARE(tally.songs(), 0);
    }

    // One date of a few items, each showing what a reader of the evidence relies on: a title
    // holding a double quote and no comma, a song aired twice, a listed language that is not the
    // state's and one not listed at all, and an item of 23 o'clock that ends past midnight. The
    // CSV files read as RFC 4180 reads them, the sheets as openpyxl reads them, each cell found
    // by its column's name.
    void smallDateReadBack() {
        const QDate date(2006, 7, 3);
        const QString quoted = QStringLiteral("Пісня \"Ой\"");
        const auto item = [&date](int hour, int number, int seconds, const QString &title,
                                  const QString &language) {
            return PlaylistItem(date, hour, number, seconds * 1000, false, title,
                                QStringLiteral("Гурт"), language);
        };
        pxw::PlaylistRow jingle = item(23, 1, 58 * 60, QStringLiteral("Позивні"), Ukrainian);
        jingle.jingle = true;
        const QString ini =
            WriteSmallStation(Out(QStringLiteral("small")),
                              {item(7, 1, 200, quoted, Ukrainian),
                               item(7, 2, 180, QStringLiteral("Yesterday"), English),
                               item(9, 1, 200, quoted, Ukrainian),
                               item(10, 1, 150, QStringLiteral("Qapla"), "Klingon"), jingle,
                               item(23, 2, 250, QStringLiteral("Північ"), Ukrainian)},
                              "Threshold=40\r\n");
        const ReportRun run =
            RunVelmoraReport({QStringLiteral("--ini"), ini, QStringLiteral("--out"),
                              Out(QStringLiteral("small out")), QStringLiteral("--summary-only"),
                              QStringLiteral("2006-07-03")});
        QVERIFY2(run.status == 0, qPrintable(run.describe()));
        const QString workbook = run.named(QStringLiteral("summary: "));
        const QString base = workbook.chopped(5); // without ".xlsx"
        QString header;
        // What a reader reads, each against what it should be: every difference is named.
        QStringList wrong;
        const auto expect = [&wrong](const QString &what, const QString &read,
                                     const QString &expected) {
            if (read != expected)
                wrong
                    << QStringLiteral("%1: read \"%2\", expected \"%3\"").arg(what, read, expected);
        };

        // The items' CSV: each title whole, the English song listed though not domestic, the
        // Klingon one neither, the last song ending at 24:02:10 as the report's clock reads.
        const auto items = ReadCsv(base + QStringLiteral(" - items.csv"), &header);
        QHash<QString, QList<QHash<QString, QString>>> byTitle;
        for (const auto &record : items)
            byTitle[record[QStringLiteral("title")]].append(record);
        const auto field = [&byTitle](const QString &title, const char *name) {
            return byTitle.value(title).value(0).value(QString::fromLatin1(name));
        };
        expect(QStringLiteral("items' CSV, airings of the title holding a double quote (titles "
                              "read: %1)")
                   .arg(QStringList(byTitle.keys()).join(QStringLiteral(" | "))),
               QString::number(byTitle.value(quoted).size()), QStringLiteral("2"));
        for (const auto &[title, flags] :
             {std::pair{QStringLiteral("Yesterday"), QStringLiteral("false,true")},
              std::pair{QStringLiteral("Qapla"), QStringLiteral("false,false")}})
            expect(QStringLiteral("items' CSV, %1: domestic,listed").arg(title),
                   field(title, "domestic") + u',' + field(title, "listed"), flags);
        const QString midnight = QStringLiteral("Північ");
        expect(QStringLiteral("items' CSV, the item across midnight: air_time-end_time"),
               field(midnight, "air_time") + u'-' + field(midnight, "end_time"),
               QStringLiteral("23:58:00-24:02:10"));

        // The plays' CSV: the song aired twice, first at 7 and last at 9.
        const QString twice = QStringLiteral("2,2006-07-03 07:00:00,2006-07-03 09:00:00");
        QString played;
        for (const auto &record : ReadCsv(base + QStringLiteral(" - plays.csv"), &header)) {
            if (record[QStringLiteral("title")] == quoted)
                played =
                    QStringList{record[QStringLiteral("plays")], record[QStringLiteral("first")],
                                record[QStringLiteral("last")]}
                        .join(u',');
        }
        expect(QStringLiteral("plays' CSV, the song aired twice: plays,first,last"), played, twice);

        // The items sheet says the same, each cell found by its column's name and its title.
        const WorkbookDump itemsSheet = DumpWorkbook(workbook, 1);
        QVERIFY2(itemsSheet.ok(), qPrintable(itemsSheet.error));
        const auto under = [](const WorkbookDump &sheet, const QString &heading,
                              const QString &title) {
            const QString column = CellReading(sheet, heading);
            const QString row = CellReading(sheet, title);
            return column.isEmpty() || row.isEmpty() ? QString() : CellAt(column, row);
        };
        for (const auto &[title, flags] :
             {std::pair{QStringLiteral("Yesterday"), QStringLiteral("ні,так")},
              std::pair{QStringLiteral("Qapla"), QStringLiteral("ні,ні")},
              std::pair{quoted, QStringLiteral("так,так")}})
            expect(QStringLiteral("items sheet, %1: Вітчизняна,Мова у списку").arg(title),
                   itemsSheet.value(under(itemsSheet, QStringLiteral("Вітчизняна"), title))
                           .toString() +
                       u',' +
                       itemsSheet.value(under(itemsSheet, QStringLiteral("Мова у списку"), title))
                           .toString(),
                   flags);
        // Past midnight the end reads on as elapsed hours, never as 00:02:10 of no day.
        const QString end = under(itemsSheet, QStringLiteral("Кінець"), midnight);
        expect(QStringLiteral("items sheet, the item across midnight: its end's type, seconds "
                              "and format"),
               QStringList{itemsSheet.type(end), QString::number(itemsSheet.value(end).toInt()),
                           itemsSheet.cell(end).value(QStringLiteral("format")).toString()}
                   .join(u' '),
               QStringLiteral("time 86530 [h]:mm:ss"));

        // The plays sheet: the first and last airing of the song aired twice.
        const WorkbookDump playsSheet = DumpWorkbook(workbook, 2);
        QVERIFY2(playsSheet.ok(), qPrintable(playsSheet.error));
        expect(QStringLiteral("plays sheet, the song aired twice: Виходів в ефір,Перший "
                              "вихід,Останній вихід"),
               QStringList{
                   QString::number(
                       playsSheet.value(under(playsSheet, QStringLiteral("Виходів в ефір"), quoted))
                           .toInt()),
                   playsSheet.value(under(playsSheet, QStringLiteral("Перший вихід"), quoted))
                       .toString(),
                   playsSheet.value(under(playsSheet, QStringLiteral("Останній вихід"), quoted))
                       .toString()}
                   .join(u','),
               twice);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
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
