// The quota's archive: velmora-report --archive and --catch-up over the demo and over tables the
// test writes with pxlib (a day added, a day missing, a day that cannot be filed), its index
// checked against the files and against the summary of the same days; and the window's morning
// view catching up on start.

#include "app/ArchivePanel.h"
#include "app/DirectoryEdit.h"
#include "app/Main.h"
#include "engine/DateTime.h"
#include "seams/Seam.h"
#include "settings/IniFile.h"
#include "tests/support/Bytes.h"
#include "tests/support/PlaylistItem.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SmallStation.h"
#include "tests/support/StationSettings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkbookDump.h"
#include "tools/pxwrite/PxWriter.h"
#include "tools/report/ArchiveIndex.h"
#include "tools/report/ReportCommand.h"

#include <QCryptographicHash>
#include <QDir>
#include <QListWidget>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <memory>

namespace {

struct Said {
    int status = -1;
    QStringList out;
    QStringList err;
    QString all() const { return out.join(u'\n') + QStringLiteral("\n--\n") + err.join(u'\n'); }
};

// The command run in this process, so that its "today" is the test's clock.
Said Report(const QStringList &arguments, const QDateTime &now) {
    Clock.set([now] { return now; });
    const auto resetClock = qScopeGuard([] { Clock.reset(); });
    const ProgramRun run =
        RunHere([&](FILE *out, FILE *err) { return RunReportProgram(arguments, out, err); });
    return {run.status, run.out, run.err.split(u'\n', Qt::SkipEmptyParts)};
}

QDateTime Noon(const QDate &date) {
    return QDateTime(date, QTime(12, 0));
}

// Every file below the folder with its time and size: what a run that makes nothing leaves.
QStringList Stamps(const QString &folder) {
    QStringList stamps;
    for (const QString &file : FilesBelow(folder)) {
        const QFileInfo info(QDir(folder).filePath(file));
        stamps << QStringLiteral("%1 %2 %3")
                      .arg(file)
                      .arg(info.lastModified().toMSecsSinceEpoch())
                      .arg(info.size());
    }
    return stamps;
}

// The index's lines as fields, by date, read here without the program's reader.
QMap<QString, QStringList> IndexRows(const QString &archive) {
    QMap<QString, QStringList> rows;
    const QStringList lines =
        QString::fromUtf8(ReadBytes(QDir(archive).filePath(QStringLiteral("index.csv"))))
            .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines.mid(1))
        rows.insert(line.section(u',', 0, 0), line.split(u','));
    return rows;
}

// Index columns, as the README names them.
enum Column { Date, State, Verdict, Basis, Worst, WorstShare, Lacking, Missed, Near, FirstFile };

QStringList Made(const Said &said) {
    QStringList dates;
    for (const QString &line : said.out) {
        if (line.contains(QLatin1String("  made  ")))
            dates << line.left(10);
    }
    return dates;
}

QByteArray Sha256(const QString &path) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(ReadBytes(path));
    return hash.result().toHex();
}

// A broadcast day of four songs: Ukrainian at 8 and 15, English at 9 and 20.
std::vector<pxw::PlaylistRow> Day(const QDate &date) {
    const QString ukrainian = QStringLiteral("Українська");
    const QString english = QStringLiteral("English");
    return {PlaylistItem(date, 8, 1, 180000, false, QStringLiteral("Пісня"), QStringLiteral("Гурт"),
                         ukrainian),
            PlaylistItem(date, 9, 1, 200000, false, QStringLiteral("Song"), QStringLiteral("Band"),
                         english),
            PlaylistItem(date, 15, 1, 190000, false, QStringLiteral("Ранок"),
                         QStringLiteral("Гурт"), ukrainian),
            PlaylistItem(date, 20, 1, 210000, false, QStringLiteral("Night"),
                         QStringLiteral("Band"), english)};
}

} // namespace

class TestArchive : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_demo;
    QString m_ini;

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // A station of the test's own: its table holds the given days, rewritten whole each time, as
    // a table restored from a copy is.
    QString Station(const QString &name, const QList<QDate> &dates) {
        const QString folder = Path(name);
        QDir().mkpath(folder);
        std::vector<pxw::PlaylistRow> rows;
        for (const QDate &date : dates) {
            const std::vector<pxw::PlaylistRow> day = Day(date);
            rows.insert(rows.end(), day.begin(), day.end());
        }
        QFile::remove(folder + QStringLiteral("/PlayList.db"));
        pxw::WritePlaylist(folder + QStringLiteral("/PlayList.db"), rows);
        if (!QFileInfo::exists(folder + QStringLiteral("/UseStyle.db")))
            pxw::WriteStyles(folder + QStringLiteral("/UseStyle.db"),
                             {{3, QStringLiteral("Українська")}, {3, QStringLiteral("English")}});
        const QString ini = folder + QStringLiteral("/velmora.ini");
        if (!QFileInfo::exists(ini))
            WriteStationSettings(ini, folder, QStringLiteral("Радіо Велмора"));
        return ini;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_demo = Path(QStringLiteral("demo"));
        m_ini = Path(QStringLiteral("velmora.ini"));
        const QString made = MakeDemo(m_demo, m_ini);
        QVERIFY2(made.isEmpty(), qPrintable(made));
    }

    void init() { seams::ResetAll(); }

    // Twice over the demo's week: the first run files every day, by month under ISO names, with
    // the whole day's report and the summary of the day, and indexes each with its verdict and
    // its files' hashes; the second makes nothing and touches nothing.
    void twiceOverTheDemo() {
        const QString archive = Path(QStringLiteral("demo archive"));
        const QStringList args{QStringLiteral("--ini"), m_ini, QStringLiteral("--archive"),
                               archive};
        const QDateTime now = Noon(QDate(2006, 6, 21));
        const Said first = Report(args, now);
        QVERIFY2(first.status == 0, qPrintable(first.all()));
        QCOMPARE(first.out.first(), QStringLiteral("to make: 7"));
        QCOMPARE(Made(first), (QStringList{"2006-06-13", "2006-06-14", "2006-06-15", "2006-06-16",
                                           "2006-06-17", "2006-06-18", "2006-06-19"}));
        QVERIFY(first.err.isEmpty()); // no progress where standard error is no terminal

        const QMap<QString, QStringList> rows = IndexRows(archive);
        QCOMPARE(rows.size(), 7);
        const QStringList kinds{" report.xlsx", " summary.xlsx", " summary.csv", " items.csv",
                                " plays.csv"};
        for (const QStringList &row : rows) {
            QCOMPARE(row.size(), int(FirstFile + 2 * kinds.size()));
            QCOMPARE(row.at(State), QStringLiteral("archived"));
            for (int i = 0; i < kinds.size(); ++i) {
                const QString file = row.at(FirstFile + 2 * i);
                QCOMPARE(file, QStringLiteral("2006-06/") + row.at(Date) + kinds.at(i));
                QCOMPARE(row.at(FirstFile + 2 * i + 1).toLatin1(),
                         Sha256(QDir(archive).filePath(file)));
            }
        }
        QStringList expected{QStringLiteral("index.csv")};
        for (const QString &date : rows.keys()) {
            for (const QString &kind : kinds)
                expected << QStringLiteral("2006-06/") + date + kind;
        }
        expected.sort();
        QStringList files = FilesBelow(archive);
        files.removeAll(QStringLiteral(".velmora-archive.lock"));
        QCOMPARE(files, expected);

        const QStringList before = Stamps(archive);
        const Said second = Report(args, now);
        QVERIFY2(second.status == 0, qPrintable(second.all()));
        QCOMPARE(second.out, (QStringList{QStringLiteral("to make: 0"),
                                          QStringLiteral("done: 0 made, 0 failed, 7 archived "
                                                         "before, 0 gaps, 0 files changed or "
                                                         "missing")}));
        QCOMPARE(Stamps(archive), before);
    }

    // What is filed is what the command makes for that date: the report of hours 0-23 as openpyxl
    // reads both, the summary's three CSV files byte for byte; and the index's verdict is the
    // summary's.
    void filedDayIsTheCommandsDay() {
        const QString archive = Path(QStringLiteral("demo archive"));
        const QDateTime now = Noon(QDate(2006, 6, 21));
        if (!QFileInfo::exists(QDir(archive).filePath(QStringLiteral("index.csv"))))
            QVERIFY(Report({"--ini", m_ini, "--archive", archive}, now).status == 0);
        const QString direct = Path(QStringLiteral("direct"));
        const Said made = Report({"--ini", m_ini, "--out", direct, "--hours", "0-23", "--summary",
                                  "2006-06-13..2006-06-19"},
                                 now);
        QVERIFY2(made.status == 0, qPrintable(made.all()));
        const QMap<QString, QStringList> rows = IndexRows(archive);
        QStringList filed, alone;
        for (const QString &line : made.out) {
            const QString date = line.left(10);
            if (!rows.contains(date))
                continue;
            filed << QDir(archive).filePath(rows[date].at(FirstFile));
            alone << line.section(QStringLiteral("file: "), 1);
            // "quota 40% by songs: NOT met in 07-13 (31.0%, 3 songs short), ..." or ": met".
            const QStringList &row = rows[date];
            const bool met = !line.contains(QLatin1String("NOT met"));
            QCOMPARE(row.at(Verdict), met ? QStringLiteral("met") : QStringLiteral("not met"));
            for (const QString &interval : row.at(Missed).split(u' ', Qt::SkipEmptyParts))
                QVERIFY2(line.contains(interval + QStringLiteral(" (")), qPrintable(line));
            if (!met)
                QVERIFY2(
                    line.contains(QStringLiteral("%1 (%2%, %3 song")
                                      .arg(row.at(Worst), row.at(WorstShare), row.at(Lacking))),
                    qPrintable(line + QStringLiteral("\n") + row.join(u',')));
        }
        QCOMPARE(filed.size(), 7);
        for (qsizetype i = 0; i < filed.size(); ++i) {
            const WorkbookDump archived = DumpWorkbook(filed.at(i));
            const WorkbookDump made = DumpWorkbook(alone.at(i));
            QVERIFY2(archived.ok() && made.ok(), qPrintable(archived.error + made.error));
            QCOMPARE(archived.root, made.root);
        }

        const QString day = QStringLiteral("2006-06-16");
        const QString one = Path(QStringLiteral("one day"));
        const Said summary = Report({"--ini", m_ini, "--out", one, "--summary-only", day}, now);
        QVERIFY2(summary.status == 0, qPrintable(summary.all()));
        const QString base =
            summary.out.filter(QStringLiteral("summary: ")).first().mid(9).chopped(5);
        const QStringList &row = rows[day];
        QCOMPARE(ReadBytes(QDir(archive).filePath(row.at(FirstFile + 4))),
                 ReadBytes(base + QStringLiteral(".csv")));
        QCOMPARE(ReadBytes(QDir(archive).filePath(row.at(FirstFile + 6))),
                 ReadBytes(base + QStringLiteral(" - items.csv")));
        QCOMPARE(ReadBytes(QDir(archive).filePath(row.at(FirstFile + 8))),
                 ReadBytes(base + QStringLiteral(" - plays.csv")));
    }

    // A file changed or removed by hand is named by every run until the day is rebuilt; the run
    // leaves it as the user left it.
    void changedAndMissingFilesNamed() {
        const QString archive = Path(QStringLiteral("touched archive"));
        const QStringList args{"--ini", m_ini, "--archive", archive};
        const QDateTime now = Noon(QDate(2006, 6, 21));
        QVERIFY(Report(args, now).status == 0);
        const QString changed = QStringLiteral("2006-06/2006-06-15 summary.csv");
        const QString missing = QStringLiteral("2006-06/2006-06-16 plays.csv");
        const QByteArray edited =
            ReadBytes(QDir(archive).filePath(changed)) + "2006-06-15,edited\n";
        WriteBytes(QDir(archive).filePath(changed), edited);
        QVERIFY(QFile::remove(QDir(archive).filePath(missing)));

        for (int run = 0; run < 2; ++run) {
            const Said said = Report(args, now);
            QVERIFY2(said.status == 0, qPrintable(said.all()));
            QVERIFY2(said.out.contains(QStringLiteral("changed: ") + changed),
                     qPrintable(said.all()));
            QVERIFY2(said.out.contains(QStringLiteral("missing: ") + missing),
                     qPrintable(said.all()));
            QVERIFY(said.out.contains(QStringLiteral("to make: 0")));
            QCOMPARE(ReadBytes(QDir(archive).filePath(changed)), edited);
        }
        const Said rebuilt = Report(args + QStringList{"--rebuild", "2006-06-15..2006-06-16"}, now);
        QVERIFY2(rebuilt.status == 0, qPrintable(rebuilt.all()));
        QCOMPARE(Made(rebuilt), (QStringList{"2006-06-15", "2006-06-16"}));
        const Said after = Report(args, now);
        QVERIFY(
            after.out.filter(QRegularExpression(QStringLiteral("^(changed|missing): "))).isEmpty());
        QVERIFY(QFileInfo::exists(QDir(archive).filePath(missing)));
    }

    // A day added to the table is made alone; a date between the first and the last without a
    // row is a gap in the index until its rows come back; today waits for tomorrow.
    void addedDayAloneAndGapsNamed() {
        const QDate d1(2006, 6, 1), d2(2006, 6, 2), d3(2006, 6, 3), d4(2006, 6, 4), d5(2006, 6, 5);
        const QString archive = Path(QStringLiteral("station archive"));
        QString ini = Station(QStringLiteral("station"), {d1, d2, d4, d5});
        const QStringList args{"--ini", ini, "--archive", archive};
        const Said first = Report(args, Noon(d5));
        QVERIFY2(first.status == 0, qPrintable(first.all()));
        QCOMPARE(Made(first), (QStringList{"2006-06-01", "2006-06-02", "2006-06-04"}));
        QVERIFY(first.out.contains(QStringLiteral("2006-06-03  gap: no rows in the table")));
        QMap<QString, QStringList> rows = IndexRows(archive);
        QCOMPARE(rows.keys(),
                 (QStringList{"2006-06-01", "2006-06-02", "2006-06-03", "2006-06-04"}));
        QCOMPARE(rows["2006-06-03"].at(State), QStringLiteral("gap"));
        QCOMPARE(rows["2006-06-03"].mid(Verdict).join(QString()), QString());
        QCOMPARE(rows["2006-06-04"].at(State), QStringLiteral("archived"));

        const QStringList before = Stamps(archive);
        const Said next = Report(args, Noon(d5.addDays(1)));
        QVERIFY2(next.status == 0, qPrintable(next.all()));
        QCOMPARE(Made(next), QStringList{"2006-06-05"});
        for (const QString &stamp : before) {
            if (!stamp.startsWith(QLatin1String("index.csv")))
                QVERIFY2(Stamps(archive).contains(stamp), qPrintable(stamp));
        }

        ini = Station(QStringLiteral("station"), {d1, d2, d3, d4, d5});
        const Said restored = Report(args, Noon(d5.addDays(1)));
        QCOMPARE(Made(restored), QStringList{"2006-06-03"});
        rows = IndexRows(archive);
        QCOMPARE(rows.size(), 5);
        for (const QStringList &row : rows)
            QCOMPARE(row.at(State), QStringLiteral("archived"));
    }

    // A day that cannot be filed is named, left out of the index and made by the next run; the
    // days after it are made all the same.
    void failedDayRetried() {
        const QDate d1(2006, 6, 30), d2(2006, 7, 1);
        const QString archive = Path(QStringLiteral("failing archive"));
        const QString ini = Station(QStringLiteral("failing"), {d1, d2});
        QVERIFY(QDir().mkpath(archive));
        // A file where June's folder would go.
        WriteBytes(QDir(archive).filePath(QStringLiteral("2006-06")), "not a folder");
        const QStringList args{"--ini", ini, "--archive", archive};
        const Said failed = Report(args, Noon(d2.addDays(1)));
        QCOMPARE(failed.status, 1);
        QCOMPARE(Made(failed), QStringList{"2006-07-01"});
        QVERIFY2(
            !failed.out.filter(QRegularExpression(QStringLiteral("^2006-06-30  FAILED  .*2006-06")))
                 .isEmpty(),
            qPrintable(failed.all()));
        QCOMPARE(IndexRows(archive).keys(), QStringList{"2006-07-01"});
        QVERIFY(QFile::remove(QDir(archive).filePath(QStringLiteral("2006-06"))));
        const Said retried = Report(args, Noon(d2.addDays(1)));
        QVERIFY2(retried.status == 0, qPrintable(retried.all()));
        QCOMPARE(Made(retried), QStringList{"2006-06-30"});
        QStringList left = FilesBelow(archive).filter(QStringLiteral(".making-"));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
    }

    // The index's worst interval is the one furthest under the threshold, not the one that
    // lacks the most songs: the whole day lacks 5 songs at 35%, 07-13 only 2 at 20%.
    void worstIntervalIndexed() {
        const QDate day(2006, 8, 1);
        std::vector<pxw::PlaylistRow> rows;
        const auto songs = [&](int hour, int count, int domestic) {
            for (int i = 0; i < count; ++i)
                rows.push_back(PlaylistItem(
                    day, hour, i + 1, 180000, false, QStringLiteral("Song %1.%2").arg(hour).arg(i),
                    QStringLiteral("Band"),
                    i < domestic ? QStringLiteral("Українська") : QStringLiteral("English")));
        };
        songs(9, 10, 2);  // 07-13: 20%
        songs(16, 10, 5); // 15-21: 50%
        for (int hour : {0, 1, 2, 3, 4, 5, 22, 23})
            songs(hour, 10, hour < 4 ? 4 : 3); // the whole day: 35 of 100
        const QString ini = WriteSmallStation(Path(QStringLiteral("worst")), rows, QByteArray());
        const QString archive = Path(QStringLiteral("worst archive"));
        const Said said = Report({"--ini", ini, "--archive", archive}, Noon(day.addDays(1)));
        QVERIFY2(said.status == 0, qPrintable(said.all()));
        const QStringList row = IndexRows(archive).value(QStringLiteral("2006-08-01"));
        QVERIFY2(row.size() > Near, qPrintable(said.all()));
        QCOMPARE(row.mid(Verdict, Near - Verdict),
                 (QStringList{"not met", "songs", "07-13", "20.0", "2", "00-23 07-13"}));
    }

    // What stops a run before it makes anything: another run holding the archive, an index this
    // program did not write; and what --catch-up does without a folder, and with one written by
    // hand without its path (beside the settings file).
    void refusalsAndCatchUp() {
        const QDateTime now = Noon(QDate(2006, 6, 21));
        const QString held = Path(QStringLiteral("held archive"));
        QVERIFY(QDir().mkpath(held));
        QLockFile lock(QDir(held).filePath(QStringLiteral(".velmora-archive.lock")));
        QVERIFY(lock.tryLock(0));
        const Said busy = Report({"--ini", m_ini, "--archive", held}, now);
        QCOMPARE(busy.status, 1);
        QVERIFY2(busy.err.join(u' ').contains(QLatin1String("another catch-up is running")),
                 qPrintable(busy.all()));
        lock.unlock();

        const QString damaged = Path(QStringLiteral("damaged archive"));
        QVERIFY(QDir().mkpath(damaged));
        WriteBytes(QDir(damaged).filePath(QStringLiteral("index.csv")),
                   "date,what\n2006-06-13,x\n");
        const Said refused = Report({"--ini", m_ini, "--archive", damaged}, now);
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.join(u' ').contains(QLatin1String("line 1")),
                 qPrintable(refused.all()));
        QCOMPARE(FilesBelow(damaged), QStringList{"index.csv"});

        const QString ini = Path(QStringLiteral("catch-up/velmora.ini"));
        QVERIFY(QDir().mkpath(Path(QStringLiteral("catch-up"))));
        QVERIFY(QFile::copy(m_ini, ini));
        const Said unset = Report({"--catch-up", "--ini", ini}, now);
        QCOMPARE(unset.status, 0);
        QCOMPARE(unset.out.size(), 1);
        QVERIFY2(unset.out.first().startsWith(QLatin1String("no archive folder set")),
                 qPrintable(unset.all()));
        QCOMPARE(FilesBelow(Path(QStringLiteral("catch-up"))), QStringList{"velmora.ini"});
        IniFile(ini).WriteString(QStringLiteral("Archive"), QStringLiteral("Folder"),
                                 QStringLiteral("Архів"));
        const Said caught = Report({"--catch-up", "--ini", ini}, now);
        QVERIFY2(caught.status == 0, qPrintable(caught.all()));
        QCOMPARE(Made(caught).size(), 7);
        QVERIFY(QFileInfo::exists(Path(QStringLiteral("catch-up/Архів/index.csv"))));
    }

    // The morning view: with an archive folder in the settings file the window catches up as it
    // starts, in a process of its own while its event loop runs, and the quota tab opens on the
    // archive's days, the newest first, each with the intervals that missed; a file changed by
    // hand since is named there on the next start.
    void windowCatchesUpOnStart() {
        const QString folder = Path(QStringLiteral("window"));
        QVERIFY(QDir().mkpath(folder));
        const QString ini = folder + QStringLiteral("/velmora.ini");
        QVERIFY(QFile::copy(m_ini, ini));
        IniFile(ini).WriteString(QStringLiteral("Archive"), QStringLiteral("Folder"),
                                 QStringLiteral("архів"));
        const QString archive = folder + QStringLiteral("/архів");
        {
            TUVELMORA window(ini);
            window.show();
            QSignalSpy caught(window.Archive, &ArchivePanel::caughtUp);
            QVERIFY(window.Archive->Running());
            QVERIFY(caught.wait(600000));
            QVERIFY(!window.Archive->Running());
            QVERIFY(!window.Archive->isHidden());
            QCOMPARE(window.Archive->DEArchive->text(), QStringLiteral("архів"));
            const QMap<QString, QStringList> rows = IndexRows(archive);
            QCOMPARE(rows.size(), 7);
            QListWidget *days = window.Archive->LBArchive;
            QCOMPARE(days->count(), 7);
            for (int i = 0; i < days->count(); ++i) {
                const QDate date = QDate(2006, 6, 19).addDays(-i);
                const QString text = days->item(i)->text();
                QVERIFY2(text.startsWith(ShortDateText(date) + QStringLiteral(": квота ")),
                         qPrintable(text));
                const QStringList &row = rows[date.toString(Qt::ISODate)];
                for (const QString &interval : row.at(Missed).split(u' ', Qt::SkipEmptyParts))
                    QVERIFY2(text.contains(interval), qPrintable(text));
                for (const QString &interval : row.at(Near).split(u' ', Qt::SkipEmptyParts))
                    QVERIFY2(text.contains(interval), qPrintable(text));
            }
        }
        const QString changed = QStringLiteral("2006-06/2006-06-17 items.csv");
        WriteBytes(QDir(archive).filePath(changed), "edited\n");
        TUVELMORA window(ini);
        QSignalSpy caught(window.Archive, &ArchivePanel::caughtUp);
        QVERIFY(caught.wait(600000));
        QListWidget *days = window.Archive->LBArchive;
        QCOMPARE(days->count(), 8);
        QVERIFY2(days->item(7)->text().endsWith(changed), qPrintable(days->item(7)->text()));
    }

    // The morning view names a date missing from the log as such, not as a day that missed.
    void morningViewNamesAGap() {
        const QDate d1(2006, 9, 1), d2(2006, 9, 2), d3(2006, 9, 3);
        const QString ini = Station(QStringLiteral("gap window"), {d1, d3});
        IniFile(ini).WriteString(QStringLiteral("Archive"), QStringLiteral("Folder"),
                                 QStringLiteral("archive"));
        TUVELMORA window(ini);
        QSignalSpy caught(window.Archive, &ArchivePanel::caughtUp);
        QVERIFY(caught.wait(600000));
        const QListWidget *days = window.Archive->LBArchive;
        QCOMPARE(days->count(), 3);
        QCOMPARE(days->item(1)->text(), ShortDateText(d2) + QStringLiteral(": нет записей"));
    }

    // A window closed while it catches up ends the run and leaves an archive the next run
    // completes: every day indexed, every indexed file as made.
    void windowClosedWhileCatchingUp() {
        const QString folder = Path(QStringLiteral("closed"));
        QVERIFY(QDir().mkpath(folder));
        const QString ini = folder + QStringLiteral("/velmora.ini");
        QVERIFY(QFile::copy(m_ini, ini));
        IniFile(ini).WriteString(QStringLiteral("Archive"), QStringLiteral("Folder"),
                                 QStringLiteral("archive"));
        for (int wait : {0, 300, 900}) {
            auto window = std::make_unique<TUVELMORA>(ini);
            QVERIFY(window->Archive->Running());
            QTest::qWait(wait);
            window.reset();
        }
        const Said after = Report({"--catch-up", "--ini", ini}, Noon(QDate(2006, 6, 21)));
        QVERIFY2(after.status == 0, qPrintable(after.all()));
        QVERIFY(
            after.out.filter(QRegularExpression(QStringLiteral("^(changed|missing): "))).isEmpty());
        QCOMPARE(IndexRows(folder + QStringLiteral("/archive")).size(), 7);
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("error");
        QTest::newRow("a date") << QStringList{"--archive", "a", "2006-06-19"} << "takes no dates";
        QTest::newRow("rebuild alone") << QStringList{"--rebuild", "2006-06-19", "2006-06-19"}
                                       << "--rebuild goes with --archive or --catch-up";
        QTest::newRow("both folders")
            << QStringList{"--archive", "a", "--catch-up"} << "not with --archive";
        QTest::newRow("summary") << QStringList{"--catch-up", "--summary"}
                                 << "--summary does not go";
        QTest::newRow("hours") << QStringList{"--archive", "a", "--hours", "6-9"}
                               << "--hours does not go";
        QTest::newRow("a quota option")
            << QStringList{"--archive", "a", "--threshold", "50"} << "quota's options";
        QTest::newRow("bad rebuild")
            << QStringList{"--archive", "a", "--rebuild", "2006-13-01"} << "--rebuild: not a date";
        QTest::newRow("empty folder") << QStringList{"--archive", ""} << "--archive needs a folder";
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, error);
        const Said said = Report(arguments, Noon(QDate(2006, 6, 21)));
        QCOMPARE(said.status, 2);
        QVERIFY2(said.err.value(0).contains(error), qPrintable(said.all()));
    }
};

QTEST_MAIN(TestArchive)
#include "tst_archive.moc"
