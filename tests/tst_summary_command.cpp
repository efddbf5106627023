// The quota summary of velmora-report: on the demo database, checked against shares computed here
// from velmora-sql's rows and against the report workbooks of the same hours; its PDF read back;
// its settings and options refused before anything is written.

#include "tests/support/Bytes.h"
#include "tests/support/PlaylistItem.h"
#include "tests/support/SmallStation.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookDump.h"
#include "tools/pxwrite/PxWriter.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>

namespace {

const QString Ukrainian = QStringLiteral("Українська");
const QDate From(2006, 6, 13), To(2006, 6, 19);
const QString Range = QStringLiteral("2006-06-13..2006-06-19");

struct Run {
    int status = -1;
    QStringList out;
    QStringList err;
};

Run RunTool(const QString &tool, const QStringList &arguments,
            const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(BinDir() + QLatin1Char('/') + tool, arguments);
    Run run;
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit) {
        run.err = QStringList{QStringLiteral("did not finish: ") + process.errorString()};
        return run;
    }
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return run;
}

QString Describe(const Run &run) {
    return QStringLiteral("status %1\nout: %2\nerr: %3")
        .arg(run.status)
        .arg(run.out.join(u'\n'), run.err.join(u'\n'));
}

// The file a progress line names after its label ("summary: ", "csv: ", "pdf: ", "file: ").
QString Named(const QStringList &lines, const QString &label) {
    for (const QString &line : lines) {
        const qsizetype at = line.indexOf(label);
        if (at >= 0)
            return line.mid(at + label.size());
    }
    return QString();
}

QString Share(qint64 part, qint64 whole) {
    return whole > 0 ? QString::number(double(part) * 100.0 / double(whole), 'f', 1) : QString();
}

// One date: at 6 two Ukrainian songs and an English one, at 12 three English songs. By 40% and
// the licence's 60%, hour 6 meets the quota and misses the licence, hour 12 the other way round.
std::vector<pxw::PlaylistRow> SixAndTwelve() {
    const QDate date(2006, 7, 3);
    std::vector<pxw::PlaylistRow> rows;
    for (const auto &[hour, languages] :
         {std::pair{6, QStringList{Ukrainian, Ukrainian, QStringLiteral("English")}},
          std::pair{12, QStringList(3, QStringLiteral("English"))}}) {
        for (int i = 0; i < languages.size(); ++i)
            rows.push_back(PlaylistItem(date, hour, i + 1, 200000, false,
                                        QStringLiteral("Song %1-%2").arg(hour).arg(i + 1),
                                        QStringLiteral("Artist"), languages[i]));
    }
    return rows;
}

// The summary of SixAndTwelve's date, its [Quota] section the lines given, written into dir.
ReportRun SummariseSixAndTwelve(const QTemporaryDir &dir, const QByteArray &quota) {
    const QString ini =
        WriteSmallStation(dir.filePath(QStringLiteral("db")), SixAndTwelve(), quota);
    return RunVelmoraReport({QStringLiteral("--ini"), ini, QStringLiteral("--out"),
                             dir.filePath(QStringLiteral("out")), QStringLiteral("--summary-only"),
                             QStringLiteral("2006-07-03")});
}

// The summary sheet's cell of an interval's column on a row, found by their texts as a reader
// finds them: the interval's heading, the column's name beneath it, the row's date or label.
QString SummaryCell(const WorkbookDump &sheet, const QString &interval, const QString &column,
                    const QString &row) {
    const QString heading = CellReading(sheet, interval);
    const QString name =
        heading.isEmpty() ? QString() : HeadingRightOf(sheet, CellBelow(heading), column);
    const QString label = CellReading(sheet, row);
    return name.isEmpty() || label.isEmpty() ? QString() : CellAt(name, label);
}

// The header's 9-point bold type: no letter narrower than 4 points, a line 1.2 times its size.
constexpr double kNarrowestLetterPt = 4;
constexpr double kLinePt = 9 * 1.2;

// The printed width in points of a column so many characters wide, as the spreadsheet draws it
// (7-pixel digits, a pixel three quarters of a point), less the cell's padding.
double PrintedWidth(double characters) {
    const int pixels = int((256 * characters + 18) / 256 * 7);
    return (pixels - 4) * 0.75;
}

// The fewest lines a text wrapped at blanks takes in so many points: fewer than any real font
// needs, so that a row lower than this cuts the text whatever the font.
int FewestLines(const QString &text, double points) {
    int lines = 1;
    double used = 0;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const double wide = word.size() * kNarrowestLetterPt;
        if (used > 0 && used + kNarrowestLetterPt + wide > points) {
            ++lines;
            used = 0;
        }
        used += (used > 0 ? kNarrowestLetterPt : 0) + wide;
    }
    return lines;
}

// Whether a cell is marked as a miss is marked: in bold, on a fill.
QString Marks(const WorkbookDump &sheet, const QString &ref) {
    const QJsonObject cell = sheet.cell(ref);
    QStringList marks;
    if (Part(cell, "font").value(QStringLiteral("bold")).toBool())
        marks << QStringLiteral("bold");
    if (!Part(cell, "fill").value(QStringLiteral("pattern")).toString().isEmpty())
        marks << QStringLiteral("filled");
    return marks.isEmpty() ? QStringLiteral("plain") : marks.join(u' ');
}

} // namespace

class TestSummaryCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_demo;
    QString m_ini;

    QString Out(const QString &name) const { return m_dir.filePath(name); }

    QStringList Sql(const QString &statement) {
        const Run run = RunTool(QStringLiteral("velmora-sql"), {statement});
        [&] { QVERIFY2(run.status == 0, qPrintable(Describe(run))); }();
        return run.out.mid(1); // without the header
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_demo = Out(QStringLiteral("demo"));
        m_ini = Out(QStringLiteral("demo.ini"));
        const QString failed = MakeDemo(m_demo, m_ini);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // The summary of the demo week agrees, date by date and interval by interval, with shares
    // computed here from the rows velmora-sql prints; its workbook holds the same numbers.
    void agreesWithTheRows() {
        const QString out = Out(QStringLiteral("week"));
        const Run run = RunTool(QStringLiteral("velmora-report"),
                                {QStringLiteral("--ini"), m_ini, QStringLiteral("--out"), out,
                                 QStringLiteral("--summary-only"), Range});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        const QString csvFile = Named(run.out, QStringLiteral("csv: "));
        const QString workbookFile = Named(run.out, QStringLiteral("summary: "));
        const QString week =
            FileDate(QDate(2006, 6, 13)) + QStringLiteral(" - ") + FileDate(QDate(2006, 6, 19));
        QCOMPARE(QFileInfo(workbookFile).fileName(), QStringLiteral("Квота за %1.xlsx").arg(week));
        QCOMPARE(QFileInfo(csvFile).fileName(), QStringLiteral("Квота за %1.csv").arg(week));
        // Only the summary and its evidence beside it: no report workbooks.
        QCOMPARE(QDir(out).entryList(QDir::Files, QDir::Name),
                 (QStringList{QStringLiteral("Квота за %1 - items.csv").arg(week),
                              QStringLiteral("Квота за %1 - plays.csv").arg(week),
                              QStringLiteral("Квота за %1.csv").arg(week),
                              QStringLiteral("Квота за %1.xlsx").arg(week)}));
        QCOMPARE(QFileInfo(Named(run.out, QStringLiteral("items: "))).fileName(),
                 QStringLiteral("Квота за %1 - items.csv").arg(week));
        QCOMPARE(QFileInfo(Named(run.out, QStringLiteral("plays: "))).fileName(),
                 QStringLiteral("Квота за %1 - plays.csv").arg(week));

        // The language list, and every row of the table, from velmora-sql.
        QSet<QString> listed;
        for (const QString &line : Sql(QStringLiteral("SELECT FName FROM \"%1/UseStyle.db\" "
                                                      "WHERE FType=3")
                                           .arg(m_demo)))
            listed.insert(CsvFields(line).first());
        struct Count {
            qint64 songs = 0, domestic = 0, domesticSeconds = 0, foreignSeconds = 0, shortItems = 0;
            qint64 rows = 0; // every row aired, jingles too
        };
        const QList<QPair<int, int>> intervals{{0, 23}, {7, 13}, {15, 21}};
        QMap<QDate, QList<Count>> counts;
        QMap<QDate, int> unlisted;
        for (QDate d = From; d <= To; d = d.addDays(1))
            counts[d] = QList<Count>(intervals.size());
        const QStringList rows =
            Sql(QStringLiteral("SELECT FDate, FHour, FNumber, FTime, FIsJingle, FLanguage FROM "
                               "\"%1/PlayList.db\"")
                    .arg(m_demo));
        QVERIFY(rows.size() > 1000);
        for (const QString &line : rows) {
            const QStringList f = CsvFields(line);
            const QDate date = QDate::fromString(f[0], Qt::ISODate);
            if (!counts.contains(date) || f[2].toInt() < 0)
                continue;
            for (qsizetype i = 0; i < intervals.size(); ++i) {
                const int hour = f[1].toInt();
                counts[date][i].rows += hour >= intervals[i].first && hour <= intervals[i].second;
            }
            if (f[4] == QLatin1String("true"))
                continue;
            const QTime time = QTime::fromString(f[3], QStringLiteral("HH:mm:ss.zzz"));
            QVERIFY2(time.isValid(), qPrintable(line));
            // Whole seconds, a half second to the even one, as a report books a duration.
            const qint64 ms = time.msecsSinceStartOfDay();
            qint64 seconds = ms / 1000;
            if (ms % 1000 > 500 || (ms % 1000 == 500 && seconds % 2 == 1))
                ++seconds;
            const bool domestic = f[5] == Ukrainian;
            // By the law's rule, with no [Quota] section: a song lasts 90 seconds or more.
            const bool song = seconds >= 90;
            if (song && (f[5].isEmpty() || !listed.contains(f[5])))
                ++unlisted[date];
            for (qsizetype i = 0; i < intervals.size(); ++i) {
                const int hour = f[1].toInt();
                if (hour < intervals[i].first || hour > intervals[i].second)
                    continue;
                Count &c = counts[date][i];
                if (!song) {
                    ++c.shortItems;
                    continue;
                }
                ++c.songs;
                c.domestic += domestic;
                (domestic ? c.domesticSeconds : c.foreignSeconds) += seconds;
            }
        }

        QStringList expected{QStringLiteral("date,interval,songs,domestic_songs,song_share,"
                                            "domestic_seconds,foreign_seconds,time_share,"
                                            "threshold,basis,met,short_by,short_items,no_words,"
                                            "eu_songs,eu_share,eu_met,near_miss,rows")};
        int shortItems = 0, missed = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            for (qsizetype i = 0; i < intervals.size(); ++i) {
                const Count &c = it.value()[i];
                // The fewest foreign songs that, domestic, would have made 40%.
                qint64 lacking = 0;
                while (c.songs > 0 && (c.domestic + lacking) * 100 < 40 * c.songs)
                    ++lacking;
                const QString met = c.songs == 0   ? QString()
                                    : lacking == 0 ? QStringLiteral("true")
                                                   : QStringLiteral("false");
                // Met with less than the default margin of 2 points to spare.
                const QString near = c.songs == 0 ? QString()
                                     : lacking == 0 && c.domestic * 100 < 42 * c.songs
                                         ? QStringLiteral("true")
                                         : QStringLiteral("false");
                shortItems += c.shortItems;
                missed += lacking > 0;
                expected.append(
                    QStringLiteral("%1,%2-%3,%4,%5,%6,%7,%8,%9,40,songs,%10,%11,%12,0,,,,%13,%14")
                        .arg(it.key().toString(Qt::ISODate))
                        .arg(intervals[i].first)
                        .arg(intervals[i].second)
                        .arg(c.songs)
                        .arg(c.domestic)
                        .arg(Share(c.domestic, c.songs))
                        .arg(c.domesticSeconds)
                        .arg(c.foreignSeconds)
                        .arg(Share(c.domesticSeconds, c.domesticSeconds + c.foreignSeconds))
                        .arg(met, c.songs ? QString::number(lacking) : QString())
                        .arg(c.shortItems)
                        .arg(near)
                        .arg(c.rows));
            }
        }
        // The demo week holds items under 90 seconds and misses the law's quota somewhere.
        QVERIFY(shortItems > 0);
        QVERIFY(missed > 0);
        const QStringList csv =
            QString::fromUtf8(ReadBytes(csvFile)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(csv, expected);

        // The progress lines: one per date with its verdict, as the CSV decides it.
        for (QDate d = From; d <= To; d = d.addDays(1)) {
            const QString line =
                run.out.filter(QRegularExpression(QStringLiteral("^") + d.toString(Qt::ISODate)))
                    .value(0);
            QVERIFY2(line.contains(QStringLiteral("quota 40% by songs: ")), qPrintable(line));
            // Each interval that missed is named with its share and the songs it lacks.
            QStringList missed;
            QStringList near;
            for (const QString &record : csv.filter(d.toString(Qt::ISODate) + u',')) {
                const QStringList f = record.split(u',');
                const QStringList hours = f[1].split(u'-');
                if (f[17] == QLatin1String("true"))
                    near.append(QStringLiteral("%1-%2 (%3%)")
                                    .arg(hours[0].toInt(), 2, 10, QLatin1Char('0'))
                                    .arg(hours[1].toInt(), 2, 10, QLatin1Char('0'))
                                    .arg(f[4]));
                if (f[10] == QLatin1String("false"))
                    missed.append(QStringLiteral("%1-%2 (%3%, %4 %5 short)")
                                      .arg(hours[0].toInt(), 2, 10, QLatin1Char('0'))
                                      .arg(hours[1].toInt(), 2, 10, QLatin1Char('0'))
                                      .arg(f[4], f[11],
                                           f[11] == QLatin1String("1") ? QStringLiteral("song")
                                                                       : QStringLiteral("songs")));
            }
            QCOMPARE(line.section(QStringLiteral("quota 40% by songs: "), 1),
                     !missed.isEmpty() ? QStringLiteral("NOT met in ") + missed.join(u", ")
                     : near.isEmpty()  ? QStringLiteral("met")
                                       : QStringLiteral("met, near miss in ") + near.join(u", "));
        }
        // Songs without a listed language are told on standard error, one line per date.
        for (auto it = unlisted.cbegin(); it != unlisted.cend(); ++it)
            QCOMPARE(run.err.filter(it.key().toString(Qt::ISODate)).size(), 1);
        QCOMPARE(run.err.size(), unlisted.size());

        // The workbook holds the same numbers: a row per date from row 9, then the totals.
        const WorkbookDump d = DumpWorkbook(workbookFile);
        QVERIFY2(d.ok(), qPrintable(d.error));
        int row = 9;
        Count total;
        int unlistedTotal = 0;
        for (const int n : unlisted)
            unlistedTotal += n;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it, ++row) {
            QCOMPARE(d.value(QStringLiteral("A%1").arg(row)).toString(),
                     it.key().toString(Qt::ISODate));
            QCOMPARE(d.value(QStringLiteral("B%1").arg(row)).toInt(), unlisted.value(it.key()));
            const Count &c = it.value()[1]; // 7-13, columns N to W
            QCOMPARE(d.value(QStringLiteral("N%1").arg(row)).toInt(), c.songs);
            QCOMPARE(d.value(QStringLiteral("O%1").arg(row)).toInt(), c.domestic);
            QCOMPARE(d.value(QStringLiteral("Q%1").arg(row)).toInt(), c.domesticSeconds);
            QCOMPARE(d.value(QStringLiteral("V%1").arg(row)).toInt(), c.shortItems);
            total.songs += it.value()[0].songs;
            total.domestic += it.value()[0].domestic;
        }
        QCOMPARE(d.value(QStringLiteral("A%1").arg(row)).toString(),
                 QStringLiteral("Усього за період"));
        QCOMPARE(d.value(QStringLiteral("B%1").arg(row)).toInt(), unlistedTotal);
        QCOMPARE(d.value(QStringLiteral("D%1").arg(row)).toInt(), total.songs);
        // A share over the period's songs, not a mean of the daily shares.
        QCOMPARE(d.value(QStringLiteral("F%1").arg(row)).toDouble(),
                 double(total.domestic) / double(total.songs));
    }

    // The summary's interval counts are those of the reports of the same hours, whose workbooks
    // stay as they are without the summary.
    void agreesWithTheReports() {
        const QString plain = Out(QStringLiteral("reports 7-13"));
        const QString with = Out(QStringLiteral("reports and summary"));
        const QStringList common{QStringLiteral("--ini"), m_ini, QStringLiteral("--hours"),
                                 QStringLiteral("7-13"), Range};
        // The report books every item; the summary counts the same rows when every item is a
        // song.
        const QStringList everyItem{QStringLiteral("--min-song-seconds"), QStringLiteral("0")};
        const Run reports = RunTool(QStringLiteral("velmora-report"),
                                    QStringList{QStringLiteral("--out"), plain} + common);
        QVERIFY2(reports.status == 0, qPrintable(Describe(reports)));
        const Run both =
            RunTool(QStringLiteral("velmora-report"),
                    QStringList{QStringLiteral("--out"), with, QStringLiteral("--summary")} +
                        everyItem + common);
        QVERIFY2(both.status == 0, qPrintable(Describe(both)));
        const QStringList csv =
            QString::fromUtf8(ReadBytes(Named(both.out, QStringLiteral("csv: "))))
                .split(u'\n', Qt::SkipEmptyParts);

        int compared = 0;
        for (const QString &line : reports.out) {
            const QString file = Named({line}, QStringLiteral("file: "));
            if (file.isEmpty())
                continue;
            const QString date = line.left(10);
            // The same report, byte for byte, with the summary made beside it.
            QCOMPARE(ReadBytes(QDir(with).filePath(QFileInfo(file).fileName())), ReadBytes(file));
            const QStringList f = csv.filter(date + QStringLiteral(",7-13,")).value(0).split(u',');
            QCOMPARE(f.size(), 19);
            const int songs = f[2].toInt();
            const WorkbookDump d = DumpWorkbook(file);
            QVERIFY2(d.ok(), qPrintable(d.error));
            // The totals row follows the songs, listed from row 10.
            const int totals = 10 + songs;
            QCOMPARE(d.value(QStringLiteral("A%1").arg(totals - 1)).toInt(), songs);
            QCOMPARE(d.value(QStringLiteral("D%1").arg(totals)).toInt(), f[5].toInt());
            QCOMPARE(d.value(QStringLiteral("E%1").arg(totals)).toInt(), f[6].toInt());
            // The report's own line carries the day's verdict.
            const QString withLine =
                both.out.filter(QRegularExpression(QStringLiteral("^") + date)).value(0);
            QVERIFY2(withLine.contains(QStringLiteral("quota 40% by songs: ")),
                     qPrintable(withLine));
            ++compared;
        }
        QCOMPARE(compared, 7);
    }

    // The PDF of a week and of a month on A4 prints the summary as it reads on paper: an
    // interval a page beside all the period's dates, then the chart on a page of its own across
    // the page's width; the evidence's sheets, under their header on every page, only when
    // asked for; every page naming the period, the station and the rule whole; and every
    // word at least 7 points high. The chart's title, legend and scale are among the texts of
    // the first sheet.
    void pdfPrintsLegibly_data() {
        QTest::addColumn<int>("days");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<bool>("evidence");
        QTest::newRow("the demo week") << 7 << To << false;
        QTest::newRow("a month") << 31 << QDate(2006, 6, 30) << false;
        QTest::newRow("the demo week with its evidence") << 7 << To << true;
    }
    void pdfPrintsLegibly() {
        SKIP_ON_WINDOWS("LibreOffice prints it");
        QFETCH(int, days);
        QFETCH(QDate, last);
        QFETCH(bool, evidence);
        const QDate first = last.addDays(1 - days);
        QString ini = m_ini;
        if (days != 7) {
            ini = Out(QStringLiteral("demo-%1.ini").arg(days));
            const QString failed = MakeDemo(Out(QStringLiteral("demo-%1").arg(days)), ini,
                                            {QStringLiteral("--days"), QString::number(days),
                                             QStringLiteral("--end"), last.toString(Qt::ISODate)});
            QVERIFY2(failed.isEmpty(), qPrintable(failed));
        }
        const QString out = Out(QStringLiteral("pdf-%1-%2").arg(days).arg(evidence));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        QTemporaryDir home;
        env.insert(QStringLiteral("HOME"), home.path());
        QStringList arguments{QStringLiteral("--ini"),          ini,
                              QStringLiteral("--out"),          out,
                              QStringLiteral("--summary-only"), QStringLiteral("--pdf")};
        if (evidence)
            arguments.append(QStringLiteral("--pdf-evidence"));
        const Run run =
            RunTool(QStringLiteral("velmora-report"),
                    arguments + QStringList{first.toString(Qt::ISODate) + QStringLiteral("..") +
                                            last.toString(Qt::ISODate)},
                    env);
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        const QString pdf = Named(run.out, QStringLiteral("pdf: "));
        const QString firstText = first.toString(QStringLiteral("dd.MM.yyyy"));
        const QString lastText = last.toString(QStringLiteral("dd.MM.yyyy"));
        QCOMPARE(QFileInfo(pdf).fileName(),
                 QStringLiteral("Квота за %1 - %2.pdf").arg(firstText, lastText));
        const PdfText text = ReadPdfText(pdf);
        QVERIFY2(text.error.isEmpty(), qPrintable(text.error));
        // The summary's sheet first, then, when asked for, the evidence's sheets on pages of
        // their own.
        QVERIFY(text.pages > 1);
        const qsizetype chartTitle =
            text.lines.indexOf(QStringLiteral("Частка вітчизняних пісень за днями"));
        const qsizetype itemsHeader = text.lines.indexOf(QStringLiteral("Як враховано"));
        QVERIFY2(chartTitle >= 0 && (evidence ? itemsHeader > chartTitle : itemsHeader < 0),
                 qPrintable(text.lines.join(u'|')));
        for (const QString &shown : {QStringLiteral("Частка вітчизняних пісень за днями"),
                                     QStringLiteral("Уся доба"), QStringLiteral("Години 7-13"),
                                     QStringLiteral("Години 15-21"), QStringLiteral("Поріг 40%")})
            QVERIFY2(text.lines.contains(shown), qPrintable(shown + u'\n' + text.lines.join(u'|')));
        QVERIFY2(!text.lines
                      .filter(QRegularExpression(QStringLiteral("^Поріг квоти: 40% за "
                                                                "кількістю пісень; пісня")))
                      .isEmpty(),
                 qPrintable(text.lines.join(u'|')));

        const PdfWords words = ReadPdfWords(pdf);
        QVERIFY2(words.error.isEmpty(), qPrintable(words.error));
        QCOMPARE(words.pages, text.pages);
        QStringList small;
        for (const PdfWord &word : words.words) {
            if (word.height < 7)
                small.append(QStringLiteral("%1 (page %2, %3 pt)")
                                 .arg(word.text)
                                 .arg(word.page + 1)
                                 .arg(word.height, 0, 'f', 1));
        }
        QVERIFY2(small.isEmpty(), qPrintable(small.mid(0, 20).join(u'\n')));
        // Each interval's page: its heading, every date and the period's totals.
        const QStringList headings{QStringLiteral("Уся доба (години 0-23)"),
                                   QStringLiteral("Години 7-13"), QStringLiteral("Години 15-21")};
        for (int page = 0; page < int(headings.size()); ++page) {
            const QString shown = words.pageText(page);
            for (const QString &expected :
                 {headings[page], firstText, lastText, QStringLiteral("Усього за період")})
                QVERIFY2(shown.contains(expected),
                         qPrintable(QStringLiteral("page %1: %2").arg(page + 1).arg(shown)));
            for (int other = 0; other < int(headings.size()); ++other)
                QVERIFY2(other == page || !shown.contains(headings[other]), qPrintable(shown));
        }
        // The chart alone on the next, across most of its width.
        const int chartPage = int(headings.size());
        const QString chartText = words.pageText(chartPage);
        QVERIFY2(chartText.contains(QStringLiteral("Частка вітчизняних пісень за днями")) &&
                     !chartText.contains(QStringLiteral("Усього")),
                 qPrintable(chartText));
        double left = 1e9, right = 0;
        for (const PdfWord &word : words.words) {
            if (word.page == chartPage) {
                left = std::min(left, word.x);
                right = std::max(right, word.x + word.width);
            }
        }
        constexpr double kA4LandscapeWidth = 842;
        QVERIFY2(right - left > kA4LandscapeWidth * 0.6,
                 qPrintable(QStringLiteral("%1..%2").arg(left).arg(right)));
        // The evidence's pages each under its sheet's header; unasked, none.
        QVERIFY(evidence ? words.pages > chartPage + 1 : words.pages == chartPage + 1);
        for (int page = chartPage + 1; page < words.pages; ++page)
            QVERIFY2(
                words.pageText(page).contains(QStringLiteral("Виконавець")),
                qPrintable(QStringLiteral("page %1: %2").arg(page + 1).arg(words.pageText(page))));
        // Every page names the period, the station and the rule, each line whole as the sheet's
        // first rows hold it; none of those rows is printed cut short at the date columns'
        // edge.
        const WorkbookDump sheet = DumpWorkbook(Named(run.out, QStringLiteral("summary: ")));
        QVERIFY2(sheet.ok(), qPrintable(sheet.error));
        QStringList named;
        for (int row = 1; row <= 5; ++row)
            named.append(sheet.value(QStringLiteral("A%1").arg(row)).toString());
        QVERIFY2(named[1].contains(QStringLiteral(",")), qPrintable(named[1])); // the station
        for (int page = 0; page < words.pages; ++page) {
            const QString shown = words.pageText(page);
            for (const QString &line : std::as_const(named))
                QVERIFY2(
                    shown.contains(line),
                    qPrintable(
                        QStringLiteral("page %1 lacks \"%2\": %3").arg(page + 1).arg(line, shown)));
            QCOMPARE(shown.count(QStringLiteral("Частка вітчизняних пісень в ефірі")), 1);
        }
    }

    // Each share is marked by its own verdict: the licence's share by the licence's, what a
    // met interval lacks (nothing) never as a miss.
    void marksFollowTheirOwnVerdicts() {
        QTemporaryDir dir;
        const ReportRun run = SummariseSixAndTwelve(
            dir, "Threshold=40\r\nIntervals=6-6,12-12\r\nEuLanguages=English\r\nEuShare=60\r\n");
        QVERIFY2(run.status == 0, qPrintable(run.describe()));
        const WorkbookDump d = DumpWorkbook(run.named(QStringLiteral("summary: ")));
        QVERIFY2(d.ok(), qPrintable(d.error));
        struct Expected {
            const char *interval;
            const char *column;
            const char *marks;
            const char *why;
        };
        const Expected cells[] = {
            {"Години 6-6", "Частка пісень", "plain", "the quota met (66.7%)"},
            {"Години 6-6", "Бракує вітчизняних пісень", "plain", "the quota met, nothing lacking"},
            {"Години 6-6", "Частка мов ЄС", "bold filled", "the licence missed (33.3%)"},
            {"Години 12-12", "Частка пісень", "bold filled", "the quota missed (0%)"},
            {"Години 12-12", "Бракує вітчизняних пісень", "bold filled", "2 songs lacking"},
            {"Години 12-12", "Частка мов ЄС", "plain", "the licence met (100%)"},
        };
        QStringList wrong;
        for (const Expected &e : cells) {
            const QString ref =
                SummaryCell(d, QString::fromUtf8(e.interval), QString::fromUtf8(e.column),
                            QStringLiteral("2006-07-03"));
            QVERIFY2(!ref.isEmpty(), e.column);
            if (Marks(d, ref) != QLatin1String(e.marks))
                wrong << QStringLiteral("%1, %2 (%3): marked %4 where %5 asks for %6")
                             .arg(QString::fromUtf8(e.interval), QString::fromUtf8(e.column), ref,
                                  Marks(d, ref), QString::fromUtf8(e.why),
                                  QString::fromUtf8(e.marks));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // A near miss of the licence's share is judged by the licence's share and the margin: the
    // whole day's 66.7% of EU-language songs against 65% is one, whatever the quota's threshold.
    void nearMissOfTheLicence() {
        QTemporaryDir dir;
        const ReportRun run = SummariseSixAndTwelve(
            dir, "Threshold=40\r\nIntervals=12-12\r\nEuLanguages=English\r\nEuShare=65\r\n");
        QVERIFY2(run.status == 0, qPrintable(run.describe()));
        QVERIFY2(run.out.value(0).endsWith(
                     QLatin1String("; EU languages 65%: met, near miss in 00-23 (66.7%)")),
                 qPrintable(QStringLiteral("the licence's near miss is not reported: ") +
                            run.out.value(0)));
    }

    // How the summary prints, as its file tells a spreadsheet: the row of the columns' names
    // high enough for them wrapped; the chart alone on the page after the table and as large as
    // that page holds; a period too long for one page with both header rows on every page.
    void printLayout_data() {
        QTest::addColumn<int>("days");
        QTest::newRow("a week") << 7;
        QTest::newRow("two months") << 61;
    }
    void printLayout() {
        QFETCH(int, days);
        QTemporaryDir dir;
        const QDate first(2006, 5, 1);
        std::vector<pxw::PlaylistRow> rows;
        for (int day = 0; day < days; ++day) {
            for (const int hour : {8, 16})
                rows.push_back(PlaylistItem(first.addDays(day), hour, 1, 200000, false,
                                            QStringLiteral("Song"), QStringLiteral("Artist"),
                                            day % 3 ? Ukrainian : QStringLiteral("English")));
        }
        // The licence's columns make each interval wider than a page: the sheet prints scaled.
        const QString ini =
            WriteSmallStation(dir.filePath(QStringLiteral("db")), rows, "EuLanguages=English\r\n");
        const ReportRun run =
            RunVelmoraReport({QStringLiteral("--ini"), ini, QStringLiteral("--out"),
                              dir.filePath(QStringLiteral("out")), QStringLiteral("--summary-only"),
                              first.toString(Qt::ISODate) + QStringLiteral("..") +
                                  first.addDays(days - 1).toString(Qt::ISODate)});
        QVERIFY2(run.status == 0, qPrintable(run.describe()));
        const WorkbookDump d = DumpWorkbook(run.named(QStringLiteral("summary: ")));
        QVERIFY2(d.ok(), qPrintable(d.error));
        const QJsonObject page = d.root.value(QStringLiteral("page")).toObject();

        // What the print would show wrong, each named.
        QStringList wrong;

        // The columns' names wrap in their columns: a row of its own height holds each of them
        // whole (none lets the spreadsheet fit it).
        const int intervalsRow = RowOf(CellReading(d, QStringLiteral("Уся доба (години 0-23)")));
        const int namesRow = RowOf(CellReading(d, QStringLiteral("Бракує вітчизняних пісень")));
        QVERIFY(intervalsRow > 0 && namesRow > intervalsRow);
        const QJsonObject cells = d.root.value(QStringLiteral("cells")).toObject();
        for (auto it = cells.begin(); it != cells.end(); ++it) {
            const QString name = d.value(it.key()).toString();
            if (RowOf(it.key()) != namesRow || name.isEmpty() || d.height(namesRow) < 0)
                continue;
            const QString column = it.key().chopped(QString::number(namesRow).size());
            const double needed = FewestLines(name, PrintedWidth(d.width(column))) * kLinePt;
            if (d.height(namesRow) < needed)
                wrong << QStringLiteral("the row of the columns' names is %1 pt high; \"%2\" "
                                        "wrapped in column %3 needs %4 pt")
                             .arg(d.height(namesRow))
                             .arg(name, column)
                             .arg(needed);
        }

        // The chart: on a page of its own after the totals, most of that page (four fifths of its
        // height at least) once the sheet is scaled to print.
        const int totalsRow = RowOf(CellReading(d, QStringLiteral("Усього за період")));
        const QJsonArray anchors = d.root.value(QStringLiteral("anchors")).toArray();
        QCOMPARE(anchors.size(), 1);
        const QJsonObject chart = anchors.first().toObject();
        const int chartRow = chart.value(QStringLiteral("row")).toInt();
        const QJsonArray breaks = page.value(QStringLiteral("rowBreaks")).toArray();
        if (chartRow <= totalsRow || !breaks.contains(QJsonValue(chartRow - 1)))
            wrong << QStringLiteral("the chart at row %1, the totals at %2, breaks %3")
                         .arg(chartRow)
                         .arg(totalsRow)
                         .arg(QString::fromUtf8(
                             QJsonDocument(breaks).toJson(QJsonDocument::Compact)));
        // A4 landscape inside the file format's default margins (0.7 and 0.75 inches).
        constexpr double kPrintableWidth = 841.9 - 2 * 0.7 * 72;
        constexpr double kPrintableHeight = 595.3 - 2 * 0.75 * 72;
        const double scale = page.value(QStringLiteral("scale")).toDouble(100) / 100;
        const double wide = chart.value(QStringLiteral("widthPt")).toDouble() * scale;
        const double tall = chart.value(QStringLiteral("heightPt")).toDouble() * scale;
        if (wide > kPrintableWidth || tall > kPrintableHeight || wide < 0.6 * kPrintableWidth ||
            tall < 0.8 * kPrintableHeight)
            wrong << QStringLiteral("the chart prints %1 x %2 pt at %3% on a page of %4 x %5 pt")
                         .arg(wide, 0, 'f', 0)
                         .arg(tall, 0, 'f', 0)
                         .arg(scale * 100)
                         .arg(kPrintableWidth, 0, 'f', 0)
                         .arg(kPrintableHeight, 0, 'f', 0);

        // Two months run on over pages: each under the intervals and the columns' names.
        const QString titles = page.value(QStringLiteral("printTitleRows")).toString();
        if (days > 31 && titles != QStringLiteral("%1:%2").arg(intervalsRow).arg(namesRow))
            wrong << QStringLiteral("the rows repeated on every page are \"%1\", not the "
                                    "intervals' row %2 and the columns' names' row %3")
                         .arg(titles)
                         .arg(intervalsRow)
                         .arg(namesRow);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // Bad quota settings are one line and status 1, bad options the usage and status 2; either
    // way nothing is written.
    void refused_data() {
        QTest::addColumn<QByteArray>("quota"); // the section Quota of the settings file
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        QTest::newRow("threshold over 100")
            << QByteArray("Threshold=120") << QStringList{"--summary"} << 1 << "Threshold \"120\"";
        QTest::newRow("interval backwards")
            << QByteArray("Intervals=7-13,21-15") << QStringList{"--summary-only"} << 1
            << "Intervals \"7-13,21-15\"";
        QTest::newRow("hour outside the day")
            << QByteArray("Intervals=7-24") << QStringList{"--summary"} << 1 << "Intervals";
        QTest::newRow("unknown basis")
            << QByteArray("Basis=minutes") << QStringList{"--summary"} << 1 << "Basis \"minutes\"";
        QTest::newRow("option threshold")
            << QByteArray() << QStringList{"--summary", "--threshold", "101"} << 2 << "Usage";
        QTest::newRow("option interval")
            << QByteArray() << QStringList{"--summary-only", "--interval", "13-7"} << 2 << "Usage";
        QTest::newRow("option basis")
            << QByteArray() << QStringList{"--summary", "--basis", "minutes"} << 2 << "Usage";
        QTest::newRow("quota option without a summary")
            << QByteArray() << QStringList{"--threshold", "40"} << 2 << "Usage";
        QTest::newRow("basis without a summary")
            << QByteArray() << QStringList{"--basis", "time"} << 2 << "Usage";
        QTest::newRow("shortest song without a summary")
            << QByteArray() << QStringList{"--min-song-seconds", "60"} << 2 << "Usage";
        QTest::newRow("option shortest song")
            << QByteArray() << QStringList{"--summary", "--min-song-seconds", "3601"} << 2
            << "--min-song-seconds 3601";
        QTest::newRow("shortest song")
            << QByteArray("MinSongSeconds=1.5") << QStringList{"--summary-only"} << 1
            << "MinSongSeconds \"1.5\"";
        QTest::newRow("EU share, no licence")
            << QByteArray("EuShare=160") << QStringList{"--summary"} << 1 << "EuShare \"160\"";
        QTest::newRow("EU languages")
            << QByteArray("EuLanguages=English,") << QStringList{"--summary"} << 1
            << "EuLanguages \"English,\"";
        QTest::newRow("without words")
            << QByteArray("WithoutWords= , ") << QStringList{"--summary"} << 1 << "WithoutWords";
    }
    void refused() {
        QFETCH(QByteArray, quota);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("velmora.ini"));
        const QByteArray settings = ReadBytes(m_ini) + "[Quota]\r\n" + quota + "\r\n";
        WriteBytes(ini, settings);
        const QString out = dir.filePath(QStringLiteral("out"));
        const Run run =
            RunTool(QStringLiteral("velmora-report"),
                    QStringList{QStringLiteral("--ini"), ini, QStringLiteral("--out"), out} +
                        arguments + QStringList{Range});
        QVERIFY2(run.status == status, qPrintable(Describe(run)));
        QVERIFY2(run.err.join(u'\n').contains(says), qPrintable(Describe(run)));
        if (status == 1)
            QCOMPARE(run.err.size(), 1);
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFileInfo::exists(out));
        QCOMPARE(ReadBytes(ini), settings);
    }

    // A date inside the period without a row in the table is a gap in the log, named as such
    // on its day line, in the sheet and in the CSV's rows, and told from a day whose rows hold
    // no song.
    void gapNamed() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("db"));
        QVERIFY(QDir().mkpath(db));
        const QDate first(2006, 7, 3), gap(2006, 7, 4), jingles(2006, 7, 5);
        pxw::WritePlaylist(
            db + QStringLiteral("/PlayList.db"),
            {PlaylistItem(first, 8, 1, 180000, false, QStringLiteral("Song"),
                          QStringLiteral("Artist"), Ukrainian),
             PlaylistItem(jingles, 8, 1, 30000, true, QStringLiteral("jingle"), {}, {}),
             PlaylistItem(jingles, 9, 1, 30000, true, QStringLiteral("jingle"), {}, {})});
        pxw::WriteStyles(db + QStringLiteral("/UseStyle.db"), {{3, Ukrainian}});
        const QString ini = dir.filePath(QStringLiteral("velmora.ini"));
        WriteBytes(ini, "[Parms]\r\nPath=" + Cp1251(db) +
                            "\r\n[Language]\r\nL1=" + Cp1251(Ukrainian) + "\r\n");
        const Run run = RunTool(QStringLiteral("velmora-report"),
                                {QStringLiteral("--ini"), ini, QStringLiteral("--out"),
                                 dir.filePath(QStringLiteral("out")), QStringLiteral("--summary"),
                                 QStringLiteral("2006-07-03..2006-07-05")});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        const auto lineOf = [&run](const QDate &date) {
            return run.out.filter(QRegularExpression(u'^' + date.toString(Qt::ISODate))).value(0);
        };
        QVERIFY2(lineOf(gap).startsWith(QStringLiteral("2006-07-04  quota 40% by songs: no "
                                                       "records, a gap in the log  no songs")),
                 qPrintable(Describe(run)));
        QVERIFY2(lineOf(jingles).contains(QStringLiteral("by songs: no songs  no songs")),
                 qPrintable(Describe(run)));
        // Every line of the CSV ends with the rows read for its date and interval.
        const QStringList csv =
            QString::fromUtf8(ReadBytes(Named(run.out, QStringLiteral("csv: "))))
                .split(u'\n', Qt::SkipEmptyParts);
        QVERIFY(csv.value(0).endsWith(QLatin1String(",near_miss,rows")));
        QStringList rows;
        for (const QString &line : csv.mid(1))
            rows.append(line.section(u',', 0, 0) + u' ' + line.section(u',', 1, 1) + u' ' +
                        line.section(u',', -1));
        QCOMPARE(rows,
                 (QStringList{"2006-07-03 0-23 1", "2006-07-03 7-13 1", "2006-07-03 15-21 0",
                              "2006-07-04 0-23 0", "2006-07-04 7-13 0", "2006-07-04 15-21 0",
                              "2006-07-05 0-23 2", "2006-07-05 7-13 2", "2006-07-05 15-21 0"}));
        // The sheet's note over the date's intervals.
        const WorkbookDump d = DumpWorkbook(Named(run.out, QStringLiteral("summary: ")));
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.value(QStringLiteral("D10")).toString(),
                 QStringLiteral("немає записів: дня немає в журналі ефіру"));
        QCOMPARE(d.value(QStringLiteral("D11")).toString(), QStringLiteral("немає пісень в ефірі"));
    }

    // What the settings file and the options ask for: the options take the place of the file's
    // values, the whole day stays first, and a missing tag is named on standard error.
    void settingsAndWarnings() {
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("db"));
        QVERIFY(QDir().mkpath(db));
        const QDate date(2006, 7, 3);
        const auto song = [&date](int hour, int number, int seconds, const QString &language) {
            return PlaylistItem(date, hour, number, seconds * 1000, false,
                                QStringLiteral("Song %1").arg(number), QStringLiteral("Artist"),
                                language);
        };
        pxw::WritePlaylist(db + QStringLiteral("/PlayList.db"),
                           {song(6, 1, 100, Ukrainian), song(6, 2, 300, QStringLiteral("English")),
                            song(10, 1, 100, QString()),
                            song(10, 2, 100, QStringLiteral("Klingon")),
                            song(10, 3, 200, Ukrainian)});
        pxw::WriteStyles(db + QStringLiteral("/UseStyle.db"),
                         {{3, Ukrainian}, {3, QStringLiteral("English")}});
        const QString ini = dir.filePath(QStringLiteral("velmora.ini"));
        WriteBytes(ini, "[Parms]\r\nPath=" + Cp1251(db) +
                            "\r\n[Language]\r\nL1=" + Cp1251(Ukrainian) +
                            "\r\n[Quota]\r\nThreshold=50\r\nIntervals=10-10\r\nBasis=songs\r\n");
        const auto summarise = [&](const QStringList &options) {
            const Run run = RunTool(
                QStringLiteral("velmora-report"),
                QStringList{QStringLiteral("--ini"), ini, QStringLiteral("--out"),
                            dir.filePath(QStringLiteral("out")), QStringLiteral("--summary-only")} +
                    options + QStringList{QStringLiteral("2006-07-03")});
            return run;
        };
        // From the file: hour 10 holds one domestic song of three, the day two of five.
        Run run = summarise({});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        QCOMPARE(run.out.value(0),
                 QStringLiteral("2006-07-03  quota 50% by songs: NOT met in 00-23 (40.0%, 1 song "
                                "short), 10-10 (33.3%, 1 song short)"));
        QCOMPARE(run.err, (QStringList{QStringLiteral(
                              "velmora-report: warning: 2006-07-03: 2 songs without a listed "
                              "language: no language 1, Klingon 1; 10:00 \"Song 1\" (no "
                              "language), 10:01 \"Song 2\" (language \"Klingon\")")}));
        QStringList csv = QString::fromUtf8(ReadBytes(Named(run.out, QStringLiteral("csv: "))))
                              .split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(csv.mid(1),
                 (QStringList{
                     QStringLiteral(
                         "2006-07-03,0-23,5,2,40.0,300,500,37.5,50,songs,false,1,0,0,,,,false,5"),
                     QStringLiteral(
                         "2006-07-03,10-10,3,1,33.3,200,200,50.0,50,songs,false,1,0,0,,,,false,"
                         "3")}));
        // The options instead: by time, hour 10 meets 50% (200 s of 400) and the day misses it.
        run = summarise({QStringLiteral("--basis"), QStringLiteral("time"),
                         QStringLiteral("--interval"), QStringLiteral("10-10"),
                         QStringLiteral("--interval"), QStringLiteral("6-6")});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        QCOMPARE(run.out.value(0),
                 QStringLiteral("2006-07-03  quota 50% by time: NOT met in 00-23 (37.5%, 00:01:40 "
                                "short), 06-06 (25.0%, 00:01:40 short)"));
        csv = QString::fromUtf8(ReadBytes(Named(run.out, QStringLiteral("csv: "))))
                  .split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(csv.size(), 4);
        QVERIFY(
            csv[3].startsWith(QLatin1String("2006-07-03,6-6,2,1,50.0,100,300,25.0,50,time,false")));
        // Every run gets files of its own.
        QVERIFY(
            Named(run.out, QStringLiteral("csv: "))
                .endsWith(QStringLiteral("Квота за %1 (2).csv").arg(FileDate(QDate(2006, 7, 3)))));

        // A bad threshold in the file does not stop a run that gives one anew, and of two
        // options the last counts.
        WriteBytes(ini, "[Parms]\r\nPath=" + Cp1251(db) + "\r\n[Language]\r\nL1=" +
                            Cp1251(Ukrainian) + "\r\n[Quota]\r\nThreshold=abc\r\n");
        run = summarise({QStringLiteral("--threshold"), QStringLiteral("30"),
                         QStringLiteral("--threshold"), QStringLiteral("45")});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        QCOMPARE(run.out.value(0),
                 QStringLiteral("2006-07-03  quota 45% by songs: NOT met in 00-23 (40.0%, 1 song "
                                "short), 07-13 (33.3%, 1 song short)"));
        // The margin: 00-23 meets 30% by 10 points exactly, 07-13 by 3.3; a bad one in the file
        // gives way to the option.
        WriteBytes(ini, "[Parms]\r\nPath=" + Cp1251(db) + "\r\n[Language]\r\nL1=" +
                            Cp1251(Ukrainian) + "\r\n[Quota]\r\nMargin=abc\r\n");
        run = summarise({QStringLiteral("--threshold"), QStringLiteral("30"),
                         QStringLiteral("--margin"), QStringLiteral("10")});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        QCOMPARE(run.out.value(0),
                 QStringLiteral("2006-07-03  quota 30% by songs: met, near miss in 07-13 (33.3%)"));
        csv = QString::fromUtf8(ReadBytes(Named(run.out, QStringLiteral("csv: "))))
                  .split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(csv.value(1).endsWith(QLatin1String(",true,0,0,0,,,,false,5")),
                 qPrintable(csv.value(1)));
        QVERIFY2(csv.value(2).endsWith(QLatin1String(",true,0,0,0,,,,true,3")),
                 qPrintable(csv.value(2)));
        run = summarise({QStringLiteral("--threshold"), QStringLiteral("30")});
        QCOMPARE(run.status, 1); // bad settings, as the file holds them
        QVERIFY2(run.err.join(u'\n').contains(QLatin1String("Margin \"abc\"")),
                 qPrintable(Describe(run)));

        // The EU-language licence without a threshold: 25%, and the licence's share beside it
        // on the day's line, in the CSV and in the workbook.
        WriteBytes(ini, "[Parms]\r\nPath=" + Cp1251(db) +
                            "\r\n[Language]\r\nL1=" + Cp1251(Ukrainian) +
                            "\r\n[Quota]\r\nIntervals=10-10\r\nEuLanguages=English\r\n");
        run = summarise({});
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        QCOMPARE(run.out.value(0),
                 QStringLiteral("2006-07-03  quota 25% by songs: met; EU languages 60%: NOT met "
                                "in 00-23 (20.0%), 10-10 (0.0%)"));
        csv = QString::fromUtf8(ReadBytes(Named(run.out, QStringLiteral("csv: "))))
                  .split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(csv.value(1),
                 QStringLiteral("2006-07-03,0-23,5,2,40.0,300,500,37.5,25,songs,true,0,0,0,1,20.0,"
                                "false,false,5"));
        const WorkbookDump d = DumpWorkbook(Named(run.out, QStringLiteral("summary: ")));
        QVERIFY2(d.ok(), qPrintable(d.error));
        QCOMPARE(d.value(QStringLiteral("P8")).toString(),
                 QStringLiteral("Умову ліцензії ЄС виконано"));
        QCOMPARE(d.value(QStringLiteral("J9")).toString(), QStringLiteral("так"));
        QCOMPARE(d.value(QStringLiteral("P9")).toString(), QStringLiteral("\u25BC ні"));
    }
};

QTEST_GUILESS_MAIN(TestSummaryCommand)
#include "tst_summary_command.moc"
