// The headless report command: its options, and what it writes for a date or a range, checked
// against tables written by pxlib and workbooks read back by openpyxl.

#include "app/Main.h"
#include "engine/DateTime.h"
#include "engine/Query.h"
#include "playlist/Statements.h"
#include "settings/StationParms.h"
#include "tests/support/Bytes.h"
#include "tests/support/OwnProcessGroup.h"
#include "tests/support/PlaylistItem.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SmallStation.h"
#include "tests/support/StationSettings.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerRecorder.h"
#include "tests/support/WorkbookDump.h"
#include "tools/pxwrite/PxWriter.h"
#include "tools/report/ReportCommand.h"
#include "tools/report/ReportOptions.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <cstdio>
#include <limits>
#include <memory>

namespace {

// The "today" every parsing test passes to ParseReportArguments, so "today" and "yesterday"
// resolve to fixed dates; it equals Last, so "yesterday" falls on 30 June, across the month's end.
const QDate FixedToday(2006, 7, 1);

// The language names written both into the playlist rows and into UseStyle.db; with the settings
// written here the range test counts Ukrainian songs as domestic and English ones as foreign.
const QString Ukrainian = QStringLiteral("Українська");
const QString English = QStringLiteral("English");
// Three dates over a month's end; the middle one airs only jingles and a song after the hours.
const QDate First(2006, 6, 29), Quiet(2006, 6, 30), Last(2006, 7, 1);
// Songs that last no time at all: no music time to take a share of.
const QDate Soundless(2006, 7, 4);

using Run = ProgramRun;

// Starts the built velmora-report as its own process from BinDir(); env defaults to the test's own
// environment, and the PDF tests pass a copy with HOME, TMPDIR or PATH changed.
Run RunCommand(const QStringList &arguments,
               const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment()) {
    return RunProgram(BinDir() + QStringLiteral("/velmora-report"), arguments, env);
}

// A date as sheet and file names spell it: in the system's short date format, with dots under
// one locale the test command runs this program under and none under the other (C).
QString SystemShortDate(const QDate &date) {
    // The window lists its dates in this form, and the window test finds its item by an exact
    // match on it, so the test works under whichever locale it runs.
    return QLocale::system().toString(date, QLocale::ShortFormat);
}
// Sheet names forbid the slash of some short dates (an English Windows' M/d/yyyy).
QString SheetName(const QDate &date) {
    // For a locale whose short format is M/d/yyyy, 29 June 2006 gives 6/29/2006, and the sheet
    // name ends in 6-29-2006; with dots or dashes the replace changes nothing.
    return QStringLiteral("Отчет за ") + SystemShortDate(date).replace(u'/', u'-');
}
// The workbook's file name a date's sheet gives.
QString FileName(const QDate &date) {
    // The tests add ".xlsx", or " (2).xlsx" when a second file of the same date lands in the same
    // folder.
    return QStringLiteral("Отчет за ") + FileDate(date);
}

// The file a progress line names.
QString FileOf(const QString &line) {
    // A summary line ends in "file: " and the path; "no songs in hours 6-9: no file" has no colon
    // after "file", so it gives an empty string, which demoDatabaseRange uses to skip such lines.
    const qsizetype at = line.indexOf(QLatin1String("file: "));
    // "file: " is six characters long, so mid(at + 6) is the path alone, spaces included.
    return at < 0 ? QString() : line.mid(at + 6);
}

} // namespace

// Runs the command both as a process and in this process, and parses its arguments directly; every
// test reads the one database and settings file written in initTestCase and writes into its own
// folder under m_dir.
class TestReportCommand : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder holding PlayList.db and UseStyle.db that the settings file points at.
    QString m_db;
    // The shared settings file; m_iniBytes holds its bytes as written, which
    // checkSettingsUntouched compares against and errors() edits into broken copies.
    QString m_ini;
    QByteArray m_iniBytes;

    // Distinct names per test keep each run's files apart, which the counts of files in an output
    // folder rely on.
    QString Out(const QString &name) const { return m_dir.filePath(name); }

    // Every run leaves the settings file as it found it.
    void checkSettingsUntouched() { QCOMPARE(ReadBytes(m_ini), m_iniBytes); }

private slots:
    // Builds the shared fixture once: the playlist and style tables through pxlib, then a settings
    // file naming the folder; the tests after it read these and must leave them unchanged.
    void initTestCase() {
        // Every path below lives in this folder; without it the rest would write nowhere valid.
        QVERIFY(m_dir.isValid());
        m_db = m_dir.filePath(QStringLiteral("db"));
        QVERIFY(QDir().mkpath(m_db));
        // Durations are given in seconds and stored as milliseconds (180 becomes 180000); the
        // artist's name is built from the song's, and the false is the flag the jingle row sets to
        // true.
        const auto song = [](const QDate &date, int hour, int number, int seconds,
                             const QString &name, const QString &language) {
            // Gives a song row of the given date, hour and number, with the given language.
            return PlaylistItem(date, hour, number, seconds * 1000, false, name,
                                QStringLiteral("Виконавець ") + name, language);
        };
        // The rows are not in date or hour order; the range test still finds Перша in row 10 and
        // Третя in row 12 of 29 June, so the report orders them itself. 30 June has only a jingle
        // and a song at hour 12, outside hours 6-9; the rows of 4 July last 0 ms.
        pxw::WritePlaylist(
            m_db + QStringLiteral("/PlayList.db"),
            {song(Last, 7, 1, 200, QStringLiteral("Last one"), English),
             song(First, 6, 1, 180, QStringLiteral("Перша"), Ukrainian),
             song(First, 6, 2, 120, QStringLiteral("Second"), English),
             PlaylistItem(Quiet, 7, 1, 30000, true, QStringLiteral("jingle"), {}, {}),
             song(Quiet, 12, 1, 100, QStringLiteral("Too late"), English),
             song(First, 7, 1, 60, QStringLiteral("Третя"), Ukrainian),
             song(Last, 9, 1, 100, QStringLiteral("Остання"), Ukrainian),
             song(QDate(2006, 7, 2), 7, 1, 100, QStringLiteral("After"), English),
             song(Soundless, 6, 1, 0, QStringLiteral("Тиша"), Ukrainian),
             song(Soundless, 8, 1, 0, QStringLiteral("Silence"), English)});
        // Two of the names are the songs' languages; the third is one no song carries.
        pxw::WriteStyles(m_db + QStringLiteral("/UseStyle.db"),
                         {{3, Ukrainian}, {3, English}, {1, QStringLiteral("not a language")}});

        // The settings file sits next to the database folder in the same temporary folder.
        m_ini = m_dir.filePath(QStringLiteral("velmora.ini"));
        // The station name has spaces at both ends; the range test reads it in cell B5 without
        // them. errors() edits the lines StartHour=6 and EndHour=9 in these bytes, so the settings
        // give hours 6 to 9.
        WriteStationSettings(m_ini, m_db, QStringLiteral(" Радіо Велмора "));
        // Read once here: each later comparison is against exactly these bytes.
        m_iniBytes = ReadBytes(m_ini);
        // An empty read would make every later "settings untouched" comparison pass against
        // nothing.
        QVERIFY(!m_iniBytes.isEmpty());
    }

    // For the same settings and date, the command's workbook is the window's report, cell for
    // cell and format for format.
    void sameWorkbookAsTheWindow() {
        // The window stores its ticks and hours when it reports: it gets a copy of the settings.
        const QString windowIni = Out(QStringLiteral("window.ini"));
        // The window gets its own copy, so the command's run below still reads m_ini as
        // initTestCase left it, and checkSettingsUntouched keeps holding.
        QVERIFY(QFile::copy(m_ini, windowIni));
        // The window's workbook is written under this folder while `temporary` lives, away from
        // the command's output.
        const QString shownDir = Out(QStringLiteral("shown"));
        QVERIFY(QDir().mkpath(shownDir));
        const TemporaryFilesIn temporary(shownDir);
        // seam gathers error boxes and application errors raised while the window reports, and
        // viewer gathers the files the window asks to show; the window's workbook is read through
        // viewer.shown.
        SeamRecorder seam;
        ViewerRecorder viewer;
        // The window reads the copied settings, so its list of dates comes from the same database
        // as the command's.
        TUVELMORA window(windowIni);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The date list and the run button are found by object name; exactly one item must match
        // 29 June in the short date form.
        auto *dates = window.findChild<QListWidget *>(QStringLiteral("LBDate"));
        const QList<QListWidgetItem *> items =
            dates->findItems(SystemShortDate(First), Qt::MatchExactly);
        QCOMPARE(items.size(), 1);
        dates->setCurrentItem(items.first());
        QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("BtnExec")),
                          Qt::LeftButton);
        // Comparing the joined lists to an empty one prints any error text on failure, not just a
        // count.
        QCOMPARE(seam.errorBoxes + seam.applicationErrors, QStringList());
        // One shown file: the window wrote one workbook for the one date.
        QCOMPARE(viewer.shown.size(), 1);

        // The same date given to the command in ISO form, into a fresh folder.
        const Run run =
            RunCommand({QStringLiteral("--ini"), m_ini, QStringLiteral("--out"),
                        Out(QStringLiteral("as window")), QStringLiteral("2006-06-29")});
        // Exit 0 and one summary line: one date, one workbook.
        QVERIFY2(run.status == 0 && run.out.size() == 1, qPrintable(Describe(run)));
        // Equal file names show the command names its workbook as the window does.
        QCOMPARE(QFileInfo(FileOf(run.out.first())).fileName(),
                 QFileInfo(viewer.shown.first()).fileName());
        // Both workbooks are read back by openpyxl through DumpWorkbook into JSON.
        const WorkbookDump ours = DumpWorkbook(FileOf(run.out.first()));
        const WorkbookDump windows = DumpWorkbook(viewer.shown.first());
        QVERIFY2(ours.ok() && windows.ok(), qPrintable(ours.error + windows.error));
        // A floor of 50 cells keeps two empty or half-read dumps from passing the equality below.
        QVERIFY(ours.root.value(QStringLiteral("cells")).toObject().size() > 50);
        // The whole dump is compared, cell values and formats together.
        QCOMPARE(ours.root, windows.root);
        checkSettingsUntouched();
    }

    // Four dates: 28 June has no rows, 30 June none in hours 6 to 9, 29 June and 1 July have
    // songs, so only two files are expected.
    void rangeOverAMonthsEnd() {
        const QString out = Out(QStringLiteral("range"));
        const QStringList arguments = {QStringLiteral("--ini"), m_ini, QStringLiteral("--out"), out,
                                       QStringLiteral("2006-06-28..2006-07-01")};
        const Run run = RunCommand(arguments);
        // An empty stderr means no warnings either, not only a clean exit.
        QVERIFY2(run.status == 0 && run.err.isEmpty(), qPrintable(Describe(run)));
        const QString first = QDir(out).filePath(FileName(First) + QStringLiteral(".xlsx"));
        const QString last = QDir(out).filePath(FileName(Last) + QStringLiteral(".xlsx"));
        // 29 June: Перша 180 s and Третя 60 s are domestic, 240 s = 00:04:00; Second is 120 s
        // foreign; 240 of 360 is 66.7%. 1 July: Остання 100 s against Last one 200 s gives
        // 00:01:40, 00:03:20 and 100 of 300, 33.3%.
        QCOMPARE(run.out,
                 (QStringList{
                     QStringLiteral("2006-06-28  no songs in hours 6-9: no file"),
                     QStringLiteral("2006-06-29  songs: 3  domestic: 00:04:00  foreign: 00:02:00  "
                                    "domestic share: 66.7%  file: ") +
                         first,
                     QStringLiteral("2006-06-30  no songs in hours 6-9: no file"),
                     QStringLiteral("2006-07-01  songs: 2  domestic: 00:01:40  foreign: 00:03:20  "
                                    "domestic share: 33.3%  file: ") +
                         last}));
        // Dates without songs leave no file, so two files for four dates.
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 2);
        QVERIFY(QFileInfo::exists(first) && QFileInfo::exists(last));

        const WorkbookDump d = DumpWorkbook(first);
        QVERIFY2(d.ok(), qPrintable(d.error));
        // The sheet's title follows the system's short date, as SheetName builds it.
        QCOMPARE(d.title(), SheetName(First));
        QCOMPARE(d.value(QStringLiteral("B5")).toString(), QStringLiteral("Радіо Велмора"));
        // Songs start at row 10 in hour and number order: Перша (hour 6, number 1), Second in row
        // 11, Третя (hour 7) in row 12.
        QCOMPARE(d.value(QStringLiteral("C10")).toString(), QStringLiteral("Перша"));
        QCOMPARE(d.value(QStringLiteral("C12")).toString(), QStringLiteral("Третя"));
        // Durations are stored as times, not text.
        QCOMPARE(d.type(QStringLiteral("D12")), QStringLiteral("time"));
        // The totals row follows the last song; 240 and 120 are the seconds of the summary line's
        // 00:04:00 and 00:02:00.
        QCOMPARE(d.value(QStringLiteral("D13")).toInt(), 240); // the domestic total
        QCOMPARE(d.value(QStringLiteral("E13")).toInt(), 120);
        // One page wide, as many pages tall as the rows need, on A4.
        const QJsonObject page = Part(d.root, "page");
        QVERIFY(page.value(QStringLiteral("fitToPage")).toBool());
        // toInt(1) makes a missing key read as 1; for fitToHeight that default would fail, so the
        // key must be written and be 0.
        QCOMPARE(page.value(QStringLiteral("fitToWidth")).toInt(1), 1);
        QCOMPARE(page.value(QStringLiteral("fitToHeight")).toInt(1), 0);
        QCOMPARE(page.value(QStringLiteral("paperSize")).toInt(), 9);

        // Again into the same folder: new names, the earlier files as they were.
        const QByteArray before = ReadBytes(first);
        const Run again = RunCommand(arguments);
        QVERIFY2(again.status == 0, qPrintable(Describe(again)));
        // out.at(1) is 29 June's line; its first name is taken, so the file gets " (2)".
        QCOMPARE(FileOf(again.out.at(1)),
                 QDir(out).filePath(FileName(First) + QStringLiteral(" (2).xlsx")));
        QCOMPARE(ReadBytes(first), before);
        // Four files: two from each run, none overwritten.
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), 4);
        checkSettingsUntouched();
    }

    // The line a date's report is told with.
    void summaryLine_data() {
        // Each row gives the arguments after --ini and --out, and the line expected up to and
        // including "file: ", since the path depends on the folder.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("line"); // up to the file
        // Hours 7 to 7 leave one song of 1 July; English as the one domestic language.
        QTest::newRow("options over the settings")
            << QStringList{"--hours", "7-7", "--domestic", English, "2006-07-01"}
            << "2006-07-01  songs: 1  domestic: 00:03:20  foreign: 00:00:00  domestic share: "
               "100.0%  file: ";
        // Two songs of 0 ms: no music time, so the share is "-" instead of a division by zero, and
        // a file is still written.
        QTest::newRow("songs that last no time")
            << QStringList{"2006-07-04"}
            << "2006-07-04  songs: 2  domestic: 00:00:00  foreign: 00:00:00  domestic share: -  "
               "file: ";
    }
    void summaryLine() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, line);
        // The data tag in the folder name keeps each row's output apart.
        const QString out = Out(QStringLiteral("summary ") + QTest::currentDataTag());
        const Run run = RunCommand(
            QStringList{QStringLiteral("--ini"), m_ini, QStringLiteral("--out"), out} + arguments);
        QVERIFY2(run.status == 0 && run.out.size() == 1, qPrintable(Describe(run)));
        // Only the prefix through "file: " is compared; the path that follows varies.
        QCOMPARE(run.out.at(0).left(line.size()), line);
        // The named file exists, so a line with "file: " means a file was written.
        QVERIFY(QFileInfo::exists(FileOf(run.out.at(0))));
        checkSettingsUntouched();
    }

    // Writes the range once as separate workbooks and once as one, then compares each sheet of the
    // one with its separate workbook.
    void oneWorkbook() {
        const QString out = Out(QStringLiteral("one"));
        // The separate workbooks go into a subfolder, out of the entries the one-workbook run
        // writes.
        const Run single =
            RunCommand({QStringLiteral("--ini"), m_ini, QStringLiteral("--out"),
                        out + QStringLiteral("/single"), QStringLiteral("2006-06-29..2006-07-01")});
        QVERIFY2(single.status == 0, qPrintable(Describe(single)));
        const Run run = RunCommand({QStringLiteral("--ini"), m_ini, QStringLiteral("--out"), out,
                                    QStringLiteral("--one-workbook"),
                                    QStringLiteral("2006-06-29..2006-07-01")});
        QVERIFY2(run.status == 0 && run.err.isEmpty(), qPrintable(Describe(run)));
        // The combined file is named from the first date's name, " - " and the last date.
        const QString file = QDir(out).filePath(FileName(First) + QStringLiteral(" - ") +
                                                FileDate(Last) + QStringLiteral(".xlsx"));
        // One line per date; 29 June and 1 July both name the one workbook, 30 June has no songs
        // and no sheet.
        QCOMPARE(run.out.size(), 3);
        QCOMPARE(FileOf(run.out.at(0)), file);
        QCOMPARE(run.out.at(1), QStringLiteral("2006-06-30  no songs in hours 6-9: no file"));
        QCOMPARE(FileOf(run.out.at(2)), file);

        // Each sheet is the single-date workbook's sheet, cell for cell and format for format.
        const QStringList singles = {FileOf(single.out.at(0)), FileOf(single.out.at(2))};
        for (int sheet = 0; sheet < 2; ++sheet) {
            // The second argument picks the sheet the dump reads from the combined workbook.
            const WorkbookDump combined = DumpWorkbook(file, sheet);
            const WorkbookDump alone = DumpWorkbook(singles.at(sheet));
            QVERIFY2(combined.ok() && alone.ok(), qPrintable(combined.error + alone.error));
            // The combined workbook lists both sheets, in date order.
            QCOMPARE(combined.root.value(QStringLiteral("sheets")).toArray(),
                     (QJsonArray{SheetName(First), SheetName(Last)}));
            // "sheets" differs by design, one name against two, so it is taken out before
            // comparing all else.
            QJsonObject a = combined.root, b = alone.root;
            a.remove(QStringLiteral("sheets"));
            b.remove(QStringLiteral("sheets"));
            QCOMPARE(a, b);
        }
        checkSettingsUntouched();
    }

    // The PDFs of a range, made while a LibreOffice of the user's runs, under the test's locale
    // (the test command runs this program under one whose dates have dots and under C), into a
    // folder whose name is not ASCII and with a temporary folder whose name is not either.
    void pdfUnderAnyLocale() {
        // Not run on Windows, where the Unix script and process group it needs are not there.
        SKIP_ON_WINDOWS("a Unix script stands in for LibreOffice, in a process group");
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A fresh HOME gives LibreOffice an empty profile in a temporary folder; the running
        // instance and the command share it because both get env.
        env.insert(QStringLiteral("HOME"), home.path());
        // The user's LibreOffice, on the user's own profile.
        const QString launcher = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        // An empty result from findExecutable means soffice is not on PATH.
        QVERIFY2(!launcher.isEmpty(), "LibreOffice is installed by the set-up");
        QProcess running;
        running.setProcessEnvironment(env);
        OwnProcessGroup runningGroup(running);
        // The pipe name carries the test's process id, so concurrent test runs do not meet on one
        // pipe.
        QVERIFY2(runningGroup.start(launcher,
                                    {QStringLiteral("--headless"), QStringLiteral("--norestore"),
                                     QStringLiteral("--accept=pipe,name=velmora-test-%1;urp;")
                                         .arg(QCoreApplication::applicationPid())}),
                 "LibreOffice is installed by the set-up");
        // The profile folder appears once the instance has started; the command's conversion then
        // runs beside it on the same profile, up to two minutes away.
        QTRY_VERIFY_WITH_TIMEOUT(
            QFileInfo::exists(home.filePath(QStringLiteral(".config/libreoffice"))), 120000);

        // TMPDIR is set only after the instance is up, so the command alone gets the non-ASCII
        // temporary folder.
        const QString temporary = home.filePath(QStringLiteral("тимчасові"));
        QVERIFY(QDir().mkpath(temporary));
        env.insert(QStringLiteral("TMPDIR"), temporary);
        const QString out = Out(QStringLiteral("звіти pdf"));
        const Run run =
            RunCommand({QStringLiteral("--ini"), m_ini, QStringLiteral("--out"), out,
                        QStringLiteral("--pdf"), QStringLiteral("2006-06-29..2006-07-01")},
                       env);
        QVERIFY2(run.status == 0 && run.err.isEmpty(), qPrintable(Describe(run)));
        // Two workbooks: 29 June and 1 July.
        const QStringList workbooks = QDir(out).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        QCOMPARE(workbooks.size(), 2);
        for (const QString &workbook : workbooks) {
            // Each PDF takes its workbook's base name and sits beside it.
            const QString pdf =
                QDir(out).filePath(QFileInfo(workbook).completeBaseName() + QStringLiteral(".pdf"));
            // The command names each PDF in its own "pdf: " line.
            QVERIFY2(run.out.contains(QStringLiteral("pdf: ") + pdf), qPrintable(Describe(run)));
            const QByteArray bytes = ReadBytes(pdf);
            QVERIFY(bytes.startsWith("%PDF"));
            // The seven columns fit one page: a report that did not would take two pages side
            // by side even for these few rows.
            static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s\\w])"));
            // Latin-1 maps each byte to one character, so the binary file can be searched as text.
            QCOMPARE(QString::fromLatin1(bytes).count(page), 1);
        }

        // With the workbooks gone and their PDFs kept, the next PDFs take new names.
        QStringList earlier;
        for (const QString &workbook : workbooks) {
            QVERIFY(QFile::remove(QDir(out).filePath(workbook)));
            earlier << QDir(out).filePath(QFileInfo(workbook).completeBaseName());
        }
        // Kept to show the second run leaves the first PDF as it was.
        const QByteArray kept = ReadBytes(earlier.first() + QStringLiteral(".pdf"));
        const Run again =
            RunCommand({QStringLiteral("--ini"), m_ini, QStringLiteral("--out"), out,
                        QStringLiteral("--pdf"), QStringLiteral("2006-06-29..2006-07-01")},
                       env);
        QVERIFY2(again.status == 0 && again.err.isEmpty(), qPrintable(Describe(again)));
        for (const QString &base : earlier)
            QVERIFY2(
                again.out.contains(QStringLiteral("pdf: ") + base + QStringLiteral(" (2).pdf")),
                qPrintable(Describe(again)));
        QCOMPARE(ReadBytes(earlier.first() + QStringLiteral(".pdf")), kept);
        checkSettingsUntouched();
    }

    void pdfWithoutLibreOffice() {
        QTemporaryDir emptyPath;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // With PATH set to an empty folder, soffice cannot be found.
        env.insert(QStringLiteral("PATH"), emptyPath.path());
        const QString out = Out(QStringLiteral("no office"));
        const Run run = RunCommand({QStringLiteral("--ini"), m_ini, QStringLiteral("--out"), out,
                                    QStringLiteral("--pdf"), QStringLiteral("2006-06-29")},
                                   env);
        // Exit status 1 and one line on stderr, as the other runtime errors.
        QCOMPARE(run.status, 1);
        QCOMPARE(run.err.count(u'\n'), 1);
        QVERIFY2(run.err.contains(QStringLiteral("LibreOffice is not installed")),
                 qPrintable(run.err));
        // The workbook stays.
        QCOMPARE(QDir(out).entryList(QDir::Files),
                 QStringList{FileName(First) + QStringLiteral(".xlsx")});
        // The date's summary line is still printed.
        QCOMPARE(run.out.size(), 1);
        checkSettingsUntouched();
    }

    // A range written as one workbook keeps a file open per sheet until it is complete, and the
    // command may open as many as the system allows meanwhile; LibreOffice, started afterwards
    // for the PDF, gets the limit of open files the shell gave the command. The stand-in records
    // the limits it was started with and writes no PDF.
    void pdfOfOneWorkbookGetsTheShellsLimits() {
        // Runs the command under a soft limit of 256 open files, with a script named soffice first
        // on PATH that records the limits it starts with.
        SKIP_ON_WINDOWS("the Unix shell's limits");
        QProcess probe;
        probe.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -Hn")});
        QVERIFY(probe.waitForFinished(60000));
        const QByteArray hard = probe.readAllStandardOutput().trimmed();
        // "unlimited" maps to the largest qint64, so the comparison with kSoft below works.
        const qint64 hardLimit =
            hard == "unlimited" ? std::numeric_limits<qint64>::max() : hard.toLongLong();
        constexpr int kSoft = 256;
        // With a hard limit of 256 or less the command could not raise the soft limit, so nothing
        // would show.
        if (hardLimit <= kSoft)
            QSKIP("the hard limit of open files leaves no room above the soft one");
        QTemporaryDir bin;
        const QString recorded = bin.filePath(QStringLiteral("limits"));
        QFile office(bin.filePath(QStringLiteral("soffice")));
        QVERIFY(office.open(QIODevice::WriteOnly));
        // The script writes its soft limit and its hard limit, one per line, into the file named
        // recorded, and writes no PDF.
        office.write("#!/bin/sh\n{ ulimit -Sn; ulimit -Hn; } > \"" + QFile::encodeName(recorded) +
                     "\"\n");
        office.close();
        // The script must be executable to be found and run through PATH.
        QVERIFY(office.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // bin comes first, so this script is found before any installed soffice.
        env.insert(QStringLiteral("PATH"), bin.path() + u':' + env.value(QStringLiteral("PATH")));
        QProcess command;
        command.setProcessEnvironment(env);
        // sh lowers the soft limit and then execs the command in the same process; the lone "sh"
        // becomes $0, the rest becomes "$@".
        command.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("ulimit -Sn %1 && exec \"$@\"").arg(kSoft),
                       QStringLiteral("sh"), BinDir() + QStringLiteral("/velmora-report"),
                       QStringLiteral("--ini"), m_ini, QStringLiteral("--out"),
                       Out(QStringLiteral("limits")), QStringLiteral("--one-workbook"),
                       QStringLiteral("--pdf"), QStringLiteral("2006-06-29..2006-07-01")});
        // Up to ten minutes for the whole run.
        QVERIFY(command.waitForFinished(600000));
        // If the script never ran, the command's stderr is shown.
        QVERIFY2(QFileInfo::exists(recorded), command.readAllStandardError().constData());
        // With a hard limit of 4096, the file must read "256\n4096\n": the soft limit the shell
        // gave, not the one the command raised; hard is the probe's raw text, "unlimited"
        // included.
        QCOMPARE(ReadBytes(recorded), QByteArray::number(kSoft) + '\n' + hard + '\n');
    }

    // One workbook of more dates than the soft limit of open files lets the command hold (it
    // keeps a file open per sheet until the workbook is complete): the command raises the
    // soft limit to the hard one meanwhile and writes every date.
    void oneWorkbookOfMoreDatesThanTheSoftLimit() {
        // Eighty dates against a soft limit of 64 open files: one file per sheet would exceed it.
        constexpr int kSoft = 64;
        constexpr int kDays = 80;
        SKIP_ON_WINDOWS("the Unix shell's limits");
        QProcess probe;
        probe.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("ulimit -Hn")});
        QVERIFY(probe.waitForFinished(60000));
        const QByteArray hard = probe.readAllStandardOutput().trimmed();
        // Each date is allowed four open files, 320 in all; a lower hard limit skips the test.
        if (hard != "unlimited" && hard.toLongLong() < 4 * kDays)
            QSKIP("the hard limit of open files leaves no room for the dates");
        QTemporaryDir dir;
        const QDate first(2006, 5, 1);
        std::vector<pxw::PlaylistRow> rows;
        // One Ukrainian song a day at hour 9, 200 s long, from 1 May for 80 days.
        for (int day = 0; day < kDays; ++day)
            rows.push_back(PlaylistItem(first.addDays(day), 9, 1, 200000, false,
                                        QStringLiteral("Song"), QStringLiteral("Artist"),
                                        QStringLiteral("Українська")));
        // WriteSmallStation writes the tables and a settings file, and gives the settings file's
        // path.
        const QString ini = WriteSmallStation(dir.filePath(QStringLiteral("db")), rows, {});
        const QString out = dir.filePath(QStringLiteral("out"));
        // The second argument is a shell command applied before the command, here lowering the
        // soft limit to 64.
        const ReportRun run =
            RunVelmoraReport({QStringLiteral("--ini"), ini, QStringLiteral("--out"), out,
                              QStringLiteral("--one-workbook"),
                              first.toString(Qt::ISODate) + QStringLiteral("..") +
                                  first.addDays(kDays - 1).toString(Qt::ISODate)},
                             QStringLiteral("ulimit -Sn %1").arg(kSoft));
        QVERIFY2(run.status == 0,
                 qPrintable(QStringLiteral("%1 dates in one workbook under a soft limit of %2 "
                                           "open files: %3")
                                .arg(kDays)
                                .arg(kSoft)
                                .arg(run.describe())));
        const QStringList written = QDir(out).entryList({QStringLiteral("*.xlsx")}, QDir::Files);
        QCOMPARE(written.size(), 1);
        const WorkbookDump d = DumpWorkbook(QDir(out).filePath(written.first()));
        QVERIFY2(d.ok(), qPrintable(d.error));
        // One sheet per date, all 80.
        QCOMPARE(d.root.value(QStringLiteral("sheets")).toArray().size(), kDays);
    }

    // Ended while it converts (a scheduled job stopped, Ctrl+C), the command takes the spreadsheet
    // application and everything that started with it along, and ends as it was asked to. The
    // stand-in launcher's program proper never finishes, as a LibreOffice that hangs would not.
    void interruptedPdfLeavesNothingRunning() {
        // Not run on Windows, where the Unix script and process group it needs are not there.
        SKIP_ON_WINDOWS("a Unix script stands in for LibreOffice, in a process group");
        QTemporaryDir bin;
        const QString pidFile = bin.filePath(QStringLiteral("program-proper.pid"));
        // WriteStandInOffice writes a launcher under bin whose program records its process id in
        // pidFile and never finishes.
        QVERIFY(WriteStandInOffice(bin.path(), pidFile));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin.path() + u':' + env.value(QStringLiteral("PATH")));
        const QString out = Out(QStringLiteral("interrupted"));
        QProcess command;
        command.setProcessEnvironment(env);
        command.start(BinDir() + QStringLiteral("/velmora-report"),
                      {QStringLiteral("--ini"), m_ini, QStringLiteral("--out"), out,
                       QStringLiteral("--pdf"), QStringLiteral("2006-06-29")});
        // The id file appears once the command has started the conversion; the wait allows two
        // minutes.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(pidFile), 120000);
        const qint64 programProper = ReadBytes(pidFile).trimmed().toLongLong();
        // Kills the recorded program when the test returns, so a failed check leaves nothing
        // running.
        const auto leaveNothing = qScopeGuard([programProper] { KillProcess(programProper); });
        QVERIFY(ProcessRunning(programProper));

        // On Unix, terminate sends SIGTERM, as a stopped job or a shell would.
        command.terminate();
        QVERIFY(command.waitForFinished(120000));
        // CrashExit means the process ended by the signal, not by a normal return.
        QCOMPARE(command.exitStatus(), QProcess::CrashExit); // ended by the signal it was sent
        // The program started for the conversion went down with the command.
        QVERIFY(!ProcessRunning(programProper));
        // The workbook written before the conversion stays.
        QCOMPARE(QDir(out).entryList({QStringLiteral("*.xlsx")}, QDir::Files).size(), 1);
    }

    // As a new user would: the demo database and its settings file, every date of it in one
    // range, each workbook read back whole.
    void demoDatabaseRange() {
        const QString demo = Out(QStringLiteral("demo"));
        const QString ini = Out(QStringLiteral("demo.ini"));
        // MakeDemo writes the demo database and its settings file, and gives an empty string on
        // success or the error text.
        const QString failed = MakeDemo(demo, ini);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));

        Query query;
        // DateStatement gives the playlist's dates; FDate is read through DaysToDate.
        query.SQL = DateStatement(demo + QStringLiteral("/PlayList.db"));
        query.Open();
        QList<QDate> dates;
        for (; !query.Eof(); query.Next())
            dates.prepend(DaysToDate(query.FieldByName(QStringLiteral("FDate")).AsDateTime()));
        query.Close();
        // At least two dates, so the run is a real range.
        QVERIFY(dates.size() > 1);

        const QString out = Out(QStringLiteral("demo reports"));
        const Run run = RunCommand({QStringLiteral("--ini"), ini, QStringLiteral("--out"), out,
                                    dates.first().toString(Qt::ISODate) + QStringLiteral("..") +
                                        dates.last().toString(Qt::ISODate)});
        QVERIFY2(run.status == 0 && run.err.isEmpty(), qPrintable(Describe(run)));
        // One line per calendar day from the first date to the last, days without rows included.
        QCOMPARE(run.out.size(), int(dates.first().daysTo(dates.last())) + 1);
        int files = 0;
        for (const QString &line : run.out) {
            const QString file = FileOf(line);
            if (file.isEmpty())
                continue;
            ++files;
            // The first ten characters of a line are its ISO date.
            const QDate date = QDate::fromString(line.left(10), Qt::ISODate);
            QVERIFY(dates.contains(date));
            static const QRegularExpression songsText(QStringLiteral("songs: (\\d+)"));
            // The song count from the summary line gives the rows to expect.
            const int songs = songsText.match(line).captured(1).toInt();
            QVERIFY(songs > 0);
            const WorkbookDump d = DumpWorkbook(file);
            QVERIFY2(d.ok(), qPrintable(d.error));
            QCOMPARE(d.title(), SheetName(date));
            // G5 holds the date in ISO form.
            QCOMPARE(d.value(QStringLiteral("G5")).toString(), date.toString(Qt::ISODate));
            // The ordinals run 1 to songs from row 10, and the totals row follows.
            QCOMPARE(d.value(QStringLiteral("A%1").arg(9 + songs)).toInt(), songs);
            QCOMPARE(d.value(QStringLiteral("A%1").arg(10 + songs)).toString(),
                     QStringLiteral("Загальний хронометраж муз. творiв з урахуванням виробництва"));
            // The demo's settings give the station name.
            QCOMPARE(d.value(QStringLiteral("B5")).toString(), QStringLiteral("Радіо Хвиля"));
        }
        // Every file in the folder is named by a summary line.
        QCOMPARE(files, QDir(out).entryList(QDir::Files).size());
        QVERIFY(files > 0);
    }

    // Each row breaks the copied fixture one way, runs the command and expects a status and a
    // phrase on stderr.
    void errors_data() {
        QTest::addColumn<QString>("setup"); // what the fixture breaks
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        // Without a folder the run fails before the date matters, so "today" by the real clock
        // does.
        QTest::newRow("missing folder") << "folder" << QStringList{"today"} << 1 << "is not there";
        QTest::newRow("missing table")
            << "table" << QStringList{"today"} << 1 << "no playlist table";
        // A date that has rows, so the run reads the cut table.
        QTest::newRow("damaged table")
            << "damaged" << QStringList{"2006-06-29"} << 1 << "PlayList.db";
        // FILE is replaced by the path of an existing file, which cannot become a folder.
        QTest::newRow("output cannot be made")
            << "" << QStringList{"--out", "FILE", "today"} << 1 << "cannot make the output folder";
        QTest::newRow("hours backwards in the settings")
            << "hours" << QStringList{"today"} << 1 << "StartHour 9 comes after EndHour 6";
        QTest::newRow("no such settings file")
            << "" << QStringList{"--ini", "/nonexistent/velmora.ini", "today"} << 1
            << "/nonexistent/velmora.ini";
        // A bad option exits with 2 and the usage text; the other errors exit with 1.
        QTest::newRow("bad option")
            << "" << QStringList{"--hourz", "6-9", "today"} << 2 << "Usage: velmora-report";
    }

    void errors() {
        QFETCH(QString, setup);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, says);
        QTemporaryDir dir;
        const QString db = dir.filePath(QStringLiteral("db"));
        QVERIFY(QDir().mkpath(db));
        // Each row gets its own copies of both tables, so breaking them leaves m_db alone.
        for (const char *table : {"PlayList.db", "UseStyle.db"})
            QVERIFY(QFile::copy(m_db + QLatin1Char('/') + QLatin1String(table),
                                db + QLatin1Char('/') + QLatin1String(table)));
        const QString ini = dir.filePath(QStringLiteral("velmora.ini"));
        QByteArray settings = m_iniBytes;
        // The settings hold the folder in Cp1251 bytes, so the path is replaced in that encoding
        // too.
        settings.replace(Cp1251(m_db), Cp1251(db));
        if (setup == QLatin1String("folder"))
            settings.replace(Cp1251(db), Cp1251(db + QStringLiteral("/gone")));
        if (setup == QLatin1String("table"))
            QVERIFY(QFile::remove(db + QStringLiteral("/PlayList.db")));
        if (setup == QLatin1String("damaged")) {
            QFile table(db + QStringLiteral("/PlayList.db"));
            // Cuts the last 1000 bytes off the table.
            QVERIFY(table.resize(table.size() - 1000));
        }
        if (setup == QLatin1String("hours"))
            settings.replace("StartHour=6", "StartHour=9").replace("EndHour=9", "EndHour=6");
        WriteBytes(ini, settings);
        const QString file = dir.filePath(QStringLiteral("a file"));
        // An existing file whose path stands for FILE in the arguments.
        WriteBytes(file, "not a folder");

        QStringList args = {QStringLiteral("--ini"), ini, QStringLiteral("--out"),
                            dir.filePath(QStringLiteral("out"))};
        for (const QString &a : arguments)
            args << (a == QLatin1String("FILE") ? file : a);
        const Run run = RunCommand(args);
        QVERIFY2(run.status == status, qPrintable(Describe(run)));
        QVERIFY2(run.err.contains(says), qPrintable(Describe(run)));
        // A status-1 error is a single line; usage text may run longer.
        if (status == 1)
            QCOMPARE(run.err.count(u'\n'), 1); // one line
        // Nothing on stdout: a failing run prints no summary line.
        QVERIFY(run.out.isEmpty());
        // The failing run leaves its settings file as written.
        QCOMPARE(ReadBytes(ini), settings);
        // The output folder is either not made or left empty.
        QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("out"))) ||
                QDir(dir.filePath(QStringLiteral("out"))).isEmpty());
    }

    // "today" and "yesterday" are the clock's dates as the station's calendar has them: just
    // before and at midnight (in a zone two hours ahead of UTC, so a date taken by UTC is a day
    // off), over a year's end and a leap day.
    void todayAndYesterdayByTheClock_data() {
        // Each row gives a moment in the station's zone and the dates expected for "yesterday" and
        // "today".
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDate>("yesterday");
        QTest::addColumn<QDate>("today");
        // A fixed offset of two hours ahead of UTC.
        const QTimeZone station(2 * 3600);
        // 23:59:59.999 there is 21:59:59.999 UTC, the same date.
        QTest::newRow("just before midnight, 31 December")
            << QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 999), station)
            << QDate(2023, 12, 30) << QDate(2023, 12, 31);
        // Midnight there is 22:00 UTC on 31 December, so a date taken by UTC would give 31
        // December as today.
        QTest::newRow("midnight, 1 January") << QDateTime(QDate(2024, 1, 1), QTime(0, 0), station)
                                             << QDate(2023, 12, 31) << QDate(2024, 1, 1);
        // In 2024, the day before 1 March is 29 February.
        QTest::newRow("1 March of a leap year")
            << QDateTime(QDate(2024, 3, 1), QTime(0, 0, 0, 1), station) << QDate(2024, 2, 29)
            << QDate(2024, 3, 1);
        QTest::newRow("1 March of another year")
            << QDateTime(QDate(2023, 3, 1), QTime(0, 30), station) << QDate(2023, 2, 28)
            << QDate(2023, 3, 1);
    }
    void todayAndYesterdayByTheClock() {
        QFETCH(QDateTime, now);
        QFETCH(QDate, yesterday);
        QFETCH(QDate, today);
        // Clock is set to the row's moment; the scope guard resets it even when a check fails.
        Clock.set([now] { return now; });
        const auto resetClock = qScopeGuard([] { Clock.reset(); });
        const QStringList arguments{QStringLiteral("--ini"), m_ini, QStringLiteral("--out"),
                                    Out(QStringLiteral("clock")),
                                    QStringLiteral("yesterday..today")};
        // RunHere runs RunReportProgram in this process with out and err captured, so the
        // overridden Clock reaches it; a separate process would read the real clock.
        const Run run =
            RunHere([&](FILE *out, FILE *err) { return RunReportProgram(arguments, out, err); });
        QVERIFY2(run.status == 0, qPrintable(Describe(run)));
        // The database has no rows in 2023 or 2024, so each date gives a "no songs" line.
        const auto line = [](const QDate &date) {
            return date.toString(Qt::ISODate) + QStringLiteral("  no songs in hours 6-9: no file");
        };
        QCOMPARE(run.out, (QStringList{line(yesterday), line(today)}));
    }

    void datesAndRanges_data() {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        // Parsing only: nothing is run, so "today" resolves through FixedToday.
        QTest::newRow("a date") << "2006-06-19" << QDate(2006, 6, 19) << QDate(2006, 6, 19);
        QTest::newRow("today") << "today" << FixedToday << FixedToday;
        // FixedToday is 1 July, so "yesterday" is 30 June.
        QTest::newRow("yesterday, over a month's end")
            << "yesterday" << QDate(2006, 6, 30) << QDate(2006, 6, 30);
        QTest::newRow("range") << "2006-06-28..2006-07-02" << QDate(2006, 6, 28)
                               << QDate(2006, 7, 2);
        // Words can make up a range: "yesterday..today" spans 30 June to 1 July.
        QTest::newRow("range of words") << "yesterday..today" << QDate(2006, 6, 30) << FixedToday;
        QTest::newRow("range of one day")
            << "2006-06-19..2006-06-19" << QDate(2006, 6, 19) << QDate(2006, 6, 19);
    }

    void datesAndRanges() {
        QFETCH(QString, when);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        // A date alone parses, and every option keeps its default.
        const auto options = ParseReportArguments({when}, FixedToday);
        QVERIFY2(options, qPrintable(options.error()));
        QCOMPARE(options->from, from);
        QCOMPARE(options->to, to);
        // The output defaults to ".", the working folder; hours, domestic languages and the flags
        // stay unset.
        QCOMPARE(options->outDir, QStringLiteral("."));
        QVERIFY(!options->startHour && !options->domestic && !options->oneWorkbook &&
                !options->pdf && options->iniFile.isEmpty());
    }

    void everyOption() {
        // Both forms, "--opt value" and "--opt=value", are used; --domestic given twice keeps both
        // names in the order given.
        const auto options = ParseReportArguments(
            {"--ini", "/etc/v.ini", "--hours=6-9", "--domestic", "Українська", "--out", "/tmp/r",
             "--domestic=English", "--one-workbook", "--pdf", "2006-06-01..2006-06-30"},
            FixedToday);
        QVERIFY2(options, qPrintable(options.error()));
        QCOMPARE(options->iniFile, QStringLiteral("/etc/v.ini"));
        QCOMPARE(options->startHour, 6);
        QCOMPARE(options->endHour, 9);
        QCOMPARE(*options->domestic, (QStringList{"Українська", "English"}));
        QCOMPARE(options->outDir, QStringLiteral("/tmp/r"));
        QVERIFY(options->oneWorkbook && options->pdf && !options->help);

        // As the hour boxes take them: an hour past 23 is 23.
        const auto clamped = ParseReportArguments({"--hours", "20-99", "today"}, FixedToday);
        QVERIFY2(clamped, qPrintable(clamped.error()));
        QCOMPARE(clamped->startHour, 20);
        QCOMPARE(clamped->endHour, 23);

        // The summary's options; of a value given twice the last counts.
        const auto summary = ParseReportArguments(
            {"--summary", "--threshold", "35", "--interval", "7-13", "--basis", "time",
             "--threshold=45.5", "--min-song-seconds", "60", "--interval=15-21", "today"},
            FixedToday);
        QVERIFY2(summary, qPrintable(summary.error()));
        QVERIFY(summary->summary.summary && !summary->summary.only &&
                !summary->summary.pdfEvidence);
        // over() puts the given values over a default QuotaRule.
        const QuotaRule given = summary->summary.overrides.over(QuotaRule());
        // 45.5 is stored in tenths, 455; the later --threshold=45.5 wins over 35.
        QCOMPARE(given.thresholdTenths, 455);
        // Both --interval values are kept, in the order given, after the list's first entry, which
        // mid(1) leaves out of the comparison.
        QCOMPARE(given.intervals.mid(1), (QList<HourInterval>{{7, 13}, {15, 21}}));
        QCOMPARE(given.basis, QuotaBasis::Time);
        QCOMPARE(given.minSongSeconds, 60);

        // The summary's PDF with its evidence's sheets.
        const auto evidence = ParseReportArguments(
            {"--summary-only", "--pdf", "--pdf-evidence", "today"}, FixedToday);
        QVERIFY2(evidence, qPrintable(evidence.error()));
        QVERIFY(evidence->summary.only && evidence->pdf && evidence->summary.pdfEvidence);

        // --help needs nothing else; a date after -- may look like an option.
        QVERIFY(ParseReportArguments({"--help"}, FixedToday)->help);
        // "--" ends the options, so what follows is read as the date.
        QVERIFY(ParseReportArguments({"--", "today"}, FixedToday));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("says");
        // Each row expects parsing to fail with the phrase in its error.
        QTest::newRow("nothing") << QStringList{} << "a date";
        QTest::newRow("two dates") << QStringList{"today", "yesterday"} << "one date";
        QTest::newRow("another date format") << QStringList{"19.06.2006"} << "not a date";
        QTest::newRow("one-digit month") << QStringList{"2006-6-19"} << "not a date";
        QTest::newRow("no such day") << QStringList{"2006-02-30"} << "not a date";
        // A range must have both ends.
        QTest::newRow("open range") << QStringList{"2006-06-01.."} << "not a date";
        QTest::newRow("range backwards")
            << QStringList{"2006-06-30..2006-06-01"} << "starts after it ends";
        QTest::newRow("unknown option") << QStringList{"--pfd", "today"} << "unknown option --pfd";
        QTest::newRow("missing value") << QStringList{"today", "--out"} << "--out needs a value";
        QTest::newRow("empty language") << QStringList{"--domestic=", "today"} << "language name";
        QTest::newRow("hours backwards") << QStringList{"--hours", "9-6", "today"} << "comes after";
        QTest::newRow("hours not numbers") << QStringList{"--hours", "six-9", "today"} << "FROM-TO";
        QTest::newRow("one hour") << QStringList{"--hours", "6", "today"} << "FROM-TO";
        // A negative hour fails the FROM-TO form.
        QTest::newRow("negative hour") << QStringList{"--hours", "-1-5", "today"} << "FROM-TO";
        QTest::newRow("flag with a value") << QStringList{"--pdf=yes", "today"} << "takes no value";
        // The quota's options mean nothing without a summary: a slip, not something to ignore.
        for (const char *option :
             {"--threshold=40", "--interval=7-13", "--basis=time", "--min-song-seconds=60"})
            QTest::addRow("%s without a summary", option)
                << QStringList{option, "today"} << "go with --summary";
        // The evidence's pages are a summary's PDF's.
        QTest::newRow("evidence without a PDF")
            << QStringList{"--summary", "--pdf-evidence", "today"}
            << "--pdf-evidence goes with --pdf";
        QTest::newRow("evidence without a summary")
            << QStringList{"--pdf", "--pdf-evidence", "today"}
            << "--pdf-evidence goes with --summary or --summary-only";
        // The shortest song's length must be whole seconds.
        QTest::newRow("shortest song not whole")
            << QStringList{"--summary", "--min-song-seconds", "89.5", "today"}
            << "--min-song-seconds 89.5: ";
    }

    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, says);
        const auto options = ParseReportArguments(arguments, FixedToday);
        // The result converts to false on failure, and error() holds the text.
        QVERIFY(!options);
        QVERIFY2(options.error().contains(says), qPrintable(options.error()));
    }
};

// QTEST_MAIN builds the application object, which the window test needs to show its window.
QTEST_MAIN(TestReportCommand)
#include "tst_report_command.moc"
