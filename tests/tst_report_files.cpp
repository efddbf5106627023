// The files velmora-report writes into its output folder: the one workbook of a long range
// against the workbooks of its dates, the permissions its files get, and what it says when the
// file system refuses them. Tables written by pxlib, workbooks read back by openpyxl.

#include "tests/support/LinuxProgram.h"
#include "tests/support/PlaylistItem.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/StationSettings.h"
#include "tests/support/TestSupport.h"
#include "tools/pxwrite/PxWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString Ukrainian = QStringLiteral("Українська");
const QString English = QStringLiteral("English");
const QDate YearStart(2005, 1, 1), YearEnd(2005, 12, 31);

using Run = ProgramRun;

QString Report() {
    return BinDir() + QStringLiteral("/velmora-report");
}

// The files the lines of a run name, in their order.
QStringList FilesOf(const Run &run) {
    static const QRegularExpression named(
        QStringLiteral("(?:file|summary|csv|items|plays|pdf): (.+)$"));
    QStringList files;
    for (const QString &line : run.out) {
        if (const auto match = named.match(line); match.hasMatch())
            files.append(match.captured(1));
    }
    files.removeDuplicates();
    return files;
}

// The workbook a run's line of the date names; empty when it names none.
QString FileOfDate(const Run &run, const QDate &date) {
    static const QRegularExpression named(QStringLiteral("file: (.+)$"));
    for (const QString &line : run.out) {
        if (!line.startsWith(date.toString(Qt::ISODate)))
            continue;
        if (const auto match = named.match(line); match.hasMatch())
            return match.captured(1);
    }
    return {};
}

// The lines of a summary's CSV file that begin with the date.
QByteArrayList CsvLinesOf(const Run &run, const QDate &date) {
    QByteArrayList lines;
    for (const QString &file : FilesOf(run)) {
        if (!file.endsWith(QLatin1String(".csv")))
            continue;
        QFile csv(file);
        if (!csv.open(QIODevice::ReadOnly))
            return {"cannot read " + file.toUtf8()};
        for (const QByteArray &line : csv.readAll().split('\n'))
            if (line.startsWith(date.toString(Qt::ISODate).toUtf8() + ','))
                lines.append(line);
    }
    return lines;
}

int ModeOf(const QString &file) {
    struct stat info {};
    if (stat(QFile::encodeName(file).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

} // namespace

class TestReportFiles : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_ini;
    int m_fullRuns = 0;

    QStringList Args(const QString &out, const QStringList &more) const {
        return QStringList{QStringLiteral("--ini"), m_ini, QStringLiteral("--out"), out} + more;
    }

    // Runs the command in a mount namespace of its own on a tmpfs of so many bytes mounted at
    // out (read-only when asked), holding a file of fill bytes while it runs. The listing of out
    // once it ended follows its standard output after a line "--". Skips where no tmpfs can be
    // mounted: neither root nor allowed a user namespace.
    Run RunOnTmpfs(const QString &out, qint64 size, qint64 fill, bool readOnly,
                   const QStringList &arguments) {
        const QString script = QStringLiteral(
            "out=$1; size=$2; fill=$3; options=$4; shift 4\n"
            "mount -t tmpfs -o \"size=$size$options\" velmora-test \"$out\" || exit 97\n"
            "if [ \"$fill\" -gt 0 ]; then head -c \"$fill\" /dev/zero >\"$out/fill\" || exit 98; "
            "fi\n"
            "\"$@\"; status=$?\n"
            "rm -f \"$out/fill\"\n"
            "echo --; ls -A \"$out\"\n"
            "exit $status\n");
        QDir().mkpath(out);
#ifdef Q_OS_WIN
        const bool root = false; // skipped under Windows
#else
        const bool root = geteuid() == 0;
#endif
        const QStringList namespaceOptions =
            root ? QStringList{QStringLiteral("--mount")}
                 : QStringList{QStringLiteral("--map-root-user"), QStringLiteral("--mount")};
        return RunProgram(QStringLiteral("unshare"),
                          namespaceOptions +
                              QStringList{QStringLiteral("sh"), QStringLiteral("-c"), script,
                                          QStringLiteral("sh"), out, QString::number(size),
                                          QString::number(fill),
                                          readOnly ? QStringLiteral(",ro") : QString(), Report()} +
                              Args(out, arguments));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const QString db = m_dir.filePath(QStringLiteral("db"));
        QVERIFY(QDir().mkpath(db));
        // A year of short days: one to three songs in the morning, every seventh day only a
        // jingle there and a song in the afternoon.
        std::vector<pxw::PlaylistRow> rows;
        for (QDate date = YearStart; date <= YearEnd; date = date.addDays(1)) {
            const int day = int(YearStart.daysTo(date));
            if (day % 7 == 3) {
                rows.push_back(
                    PlaylistItem(date, 7, 1, 30000, true, QStringLiteral("jingle"), {}, {}));
                rows.push_back(PlaylistItem(date, 14, 1, 200000, false, QStringLiteral("Пізно"),
                                            QStringLiteral("Хтось"), English));
                continue;
            }
            for (int n = 0; n <= day % 3; ++n)
                rows.push_back(PlaylistItem(
                    date, 6 + n, n + 1, 60000 + 1000 * ((day * 37 + n * 11) % 240), false,
                    QStringLiteral("Пісня %1-%2").arg(day).arg(n),
                    QStringLiteral("Виконавець %1").arg(day % 11), n % 2 ? English : Ukrainian));
        }
        pxw::WritePlaylist(db + QStringLiteral("/PlayList.db"), rows);
        pxw::WriteStyles(db + QStringLiteral("/UseStyle.db"), {{3, Ukrainian}, {3, English}});

        m_ini = m_dir.filePath(QStringLiteral("velmora.ini"));
        WriteStationSettings(m_ini, db, QStringLiteral("Радіо Велмора"));
    }

    // A year in one workbook, written a sheet at a time, is its dates' own workbooks, sheet for
    // sheet and cell for cell.
    void aYearInOneWorkbookIsItsDates() {
        const QString range = QStringLiteral("2005-01-01..2005-12-31");
        const QString perDate = m_dir.filePath(QStringLiteral("year/dates"));
        const Run dates = RunProgram(Report(), Args(perDate, {range}));
        QVERIFY2(dates.status == 0 && dates.err.isEmpty(), qPrintable(Describe(dates)));
        const QString oneFolder = m_dir.filePath(QStringLiteral("year/one"));
        const Run one =
            RunProgram(Report(), Args(oneFolder, {QStringLiteral("--one-workbook"), range}));
        QVERIFY2(one.status == 0 && one.err.isEmpty(), qPrintable(Describe(one)));
        QCOMPARE(one.out.size(), 365);
        const QStringList singles = FilesOf(dates);
        QCOMPARE(singles.size(),
                 365 - 52); // every seventh date from the fourth has no songs in the hours
        const QStringList combined = FilesOf(one);
        QCOMPARE(combined.size(), 1);
        // Nothing but the workbook is left in the folder.
        QCOMPARE(QDir(oneFolder).entryList(QDir::Files | QDir::Hidden).size(), 1);

        QStringList arguments{SourceDir() + QStringLiteral("/tests/support/same_sheets.py"),
                              LinuxPath(combined.first())};
        for (const QString &single : singles)
            arguments << LinuxPath(single);
        const LinuxProgramRun python =
            RunLinuxProgram(QStringLiteral("/usr/bin/python3"), arguments);
        QVERIFY(python.finished);
        const QString said = QString::fromUtf8(python.out).trimmed();
        QVERIFY2(python.exitCode == 0, python.err.constData());
        QCOMPARE(said, QStringLiteral("same %1").arg(singles.size()));
    }

    // A year read with one statement makes what each of its dates makes alone: the date's
    // workbook cell for cell (as openpyxl reads its report sheet), and its lines of the summary's
    // CSV byte for byte.
    void aYearIsItsDatesOneAtATime() {
        const Run year = RunProgram(Report(), Args(m_dir.filePath(QStringLiteral("alone/year")),
                                                   {QStringLiteral("--summary"),
                                                    QStringLiteral("2005-01-01..2005-12-31")}));
        QVERIFY2(year.status == 0, qPrintable(Describe(year)));
        for (const QDate &date : {YearStart, QDate(2005, 6, 15), YearEnd}) {
            const QString iso = date.toString(Qt::ISODate);
            const Run alone =
                RunProgram(Report(), Args(m_dir.filePath(QStringLiteral("alone/") + iso),
                                          {QStringLiteral("--summary"), iso}));
            QVERIFY2(alone.status == 0, qPrintable(Describe(alone)));
            const QString inYear = FileOfDate(year, date);
            const QString byItself = FileOfDate(alone, date);
            QVERIFY2(!inYear.isEmpty() && !byItself.isEmpty(),
                     qPrintable(Describe(year) + Describe(alone)));
            const auto dump = [](const QString &file) {
                const LinuxProgramRun python = RunLinuxProgram(
                    QStringLiteral("/usr/bin/python3"),
                    {SourceDir() + QStringLiteral("/tests/support/dump_workbook.py"),
                     LinuxPath(file)});
                return python.exitCode == 0 ? python.out : python.err;
            };
            const QByteArray sheet = dump(byItself);
            QVERIFY2(sheet.startsWith('{'), sheet.constData());
            QCOMPARE(dump(inYear), sheet);

            const QByteArrayList lines = CsvLinesOf(alone, date);
            QVERIFY(!lines.isEmpty());
            QCOMPARE(CsvLinesOf(year, date), lines);
        }
    }

    // Workbooks, the one workbook, PDFs, the summary and its CSV get the permissions the umask
    // gives a new file, as any file the user makes.
    void filesTakeTheUmask_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<int>("mode");
        QTest::newRow("022") << QStringLiteral("022") << 0644;
        QTest::newRow("077") << QStringLiteral("077") << 0600;
    }
    void filesTakeTheUmask() {
        SKIP_ON_WINDOWS("the Unix umask");
        QFETCH(QString, mask);
        QFETCH(int, mode);
        const QString out = m_dir.filePath(QStringLiteral("umask-") + mask);
        const QString script = QStringLiteral("umask %1; exec \"$@\"").arg(mask);
        const auto run = [&](const QStringList &arguments) {
            return RunProgram(QStringLiteral("sh"), QStringList{QStringLiteral("-c"), script,
                                                                QStringLiteral("sh"), Report()} +
                                                        Args(out, arguments));
        };
        const Run reports = run({QStringLiteral("--summary"), QStringLiteral("--pdf"),
                                 QStringLiteral("2005-06-01..2005-06-02")});
        QVERIFY2(reports.status == 0, qPrintable(Describe(reports)));
        const Run one =
            run({QStringLiteral("--one-workbook"), QStringLiteral("2005-06-01..2005-06-02")});
        QVERIFY2(one.status == 0, qPrintable(Describe(one)));
        const QStringList files = FilesOf(reports) + FilesOf(one);
        // Two reports and their PDFs, the summary, its three CSVs and its PDF, the one workbook.
        QCOMPARE(files.size(), 10);
        for (const QString &file : files)
            QVERIFY2(ModeOf(file) == mode,
                     qPrintable(QStringLiteral("%1: %2").arg(file).arg(ModeOf(file), 0, 8)));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Hidden).size(), 10);
    }

    // A file system that refuses a file: the error says what the system said, for the
    // workbook, the PDF and the CSV alike; what was written before stays whole, and nothing
    // half-written is left.
    void refusedFilesSaySo_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<int>("roomPages"); // pages left beside the whole size of what fits
        QTest::addColumn<QString>("said");
        QTest::addColumn<int>("left"); // files left in the folder
        const QString date = QStringLiteral("2005-06-01");
        QTest::newRow("workbook, no room")
            << QStringList{date} << false << 0
            << QStringLiteral("Cannot write the workbook to \"%1/") << 0;
        QTest::newRow("one workbook, no room")
            << QStringList{QStringLiteral("--one-workbook"),
                           QStringLiteral("2005-06-01..2005-06-09")}
            << false << 0 << QStringLiteral("Cannot write the workbook to \"%1/") << 0;
        QTest::newRow("PDF, room for the workbook")
            << QStringList{QStringLiteral("--pdf"), date} << false << -1
            << QStringLiteral("Cannot write the PDF of \"%1/") << 1;
        QTest::newRow("CSV, room for the summary")
            << QStringList{QStringLiteral("--summary-only"), date} << false << -1
            << QStringLiteral("Cannot write the CSV file \"%1/") << 0;
        QTest::newRow("read-only") << QStringList{date} << true << 4
                                   << QStringLiteral("Cannot write the workbook to \"%1/") << 0;
    }
    void refusedFilesSaySo() {
        SKIP_ON_WINDOWS("a Linux tmpfs");
        QFETCH(QStringList, arguments);
        QFETCH(bool, readOnly);
        QFETCH(int, roomPages);
        QFETCH(QString, said);
        QFETCH(int, left);
        const qint64 page = 4096;
        qint64 size = page * 4;
        if (roomPages < 0) {
            // Room for exactly the workbooks the run writes first, measured on a real folder,
            // with the evidence's CSV files that are written while the summary's workbook is.
            const QString measure = m_dir.filePath(QStringLiteral("measure-") +
                                                   QString::fromLatin1(QTest::currentDataTag()));
            QStringList first = arguments;
            first.removeAll(QStringLiteral("--pdf"));
            const Run measured = RunProgram(Report(), Args(measure, first));
            QVERIFY2(measured.status == 0, qPrintable(Describe(measured)));
            qint64 pages = 0;
            for (const QString &file : FilesOf(measured)) {
                if (file.endsWith(QLatin1String(".xlsx")) ||
                    file.endsWith(QLatin1String(" - items.csv")) ||
                    file.endsWith(QLatin1String(" - plays.csv")))
                    pages += (QFileInfo(file).size() + page - 1) / page;
            }
            size = pages * page;
        }
        const qint64 fill = roomPages >= 0 && !readOnly ? size - roomPages * page : 0;
        const QString out = m_dir.filePath(QStringLiteral("full-%1").arg(++m_fullRuns));
        const Run run = RunOnTmpfs(out, size, fill, readOnly, arguments);
        if (run.status == 97 || run.err.contains(QLatin1String("unshare:")))
            QSKIP(qPrintable(QStringLiteral("no tmpfs can be mounted here: ") + run.err));
        QVERIFY2(run.status == 1, qPrintable(Describe(run)));
        // A refused open is worded by the C library, in the test's locale as in the command's
        // (Russian where the C library has that locale); a full disk, met while writing, in the
        // program's own words.
        const QString reason = readOnly ? QString::fromLocal8Bit(std::strerror(EROFS))
                                        : QStringLiteral("No space left on device");
        // One line, in the program's words, that ends with the system's.
        const QStringList errLines = run.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(errLines.size(), 1);
        QVERIFY2(errLines.first().startsWith(QStringLiteral("velmora-report: ") + said.arg(out)),
                 qPrintable(run.err));
        QVERIFY2(errLines.first().endsWith(QStringLiteral(": ") + reason), qPrintable(run.err));
        const qsizetype listed = run.out.indexOf(QStringLiteral("--"));
        QVERIFY2(listed >= 0, qPrintable(Describe(run)));
        const QStringList remaining = run.out.mid(listed + 1);
        QVERIFY2(remaining.size() == left, qPrintable(remaining.join(u'\n')));
        for (const QString &name : remaining)
            QVERIFY2(name.endsWith(QLatin1String(".xlsx")) && !name.startsWith(u'.'),
                     qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(TestReportFiles)
#include "tst_report_files.moc"
