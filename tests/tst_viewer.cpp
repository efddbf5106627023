// Showing a finished workbook: the file written into the user's own report folder, never over an
// earlier one, and handed to the program that opens it. What happens comes back as a value.

#include "office/XlsxWriter.h"
#include "tests/support/Bytes.h"
#include "tests/support/OwnProcessGroup.h"
#include "tests/support/StandInFixture.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerRecorder.h"
#include "tests/support/WorkbookDump.h"
#include "viewer/PdfConversion.h"
#include "viewer/Template.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

using office::Workbook;

namespace {

// Builds an otherwise empty workbook whose first sheet carries the given name. The expected paths
// below are that name plus ".xlsx", so the sheet name is what decides the shown file's name.
std::unique_ptr<Workbook> namedWorkbook(const QString &sheetName) {
    auto workbook = std::make_unique<Workbook>();
    workbook->sheet(1)->setName(sheetName);
    return workbook;
}

} // namespace

// The tests rely on init() leaving m_fix.viewer->shown empty before each test function.
// aFolderThatIsNotOursIsRefused expects it empty even though an earlier test showed two files.
// m_fix.tmp is the temporary tree that the report folder must lie under.
class TestViewer : public QObject {
    Q_OBJECT

    StandInFixture m_fix{StandInFixture::Viewer};

private slots:
    // Qt Test calls initTestCase once before all tests, and init before every test function and
    // every data row.
    void initTestCase() { m_fix.initTestCase(); }
    void init() { m_fix.init(); }

    // Showing the same workbook twice must not overwrite the first file. The second call gets "
    // (2)" before the extension: "Отчет за 19.06.2006.xlsx", then "Отчет за 19.06.2006 (2).xlsx".
    void showingWritesANewFileEachTime() {
        const auto workbook = namedWorkbook(QStringLiteral("Отчет за 19.06.2006"));
        const Result<ShownWorkbook> first = viewer::ShowWorkbook(*workbook);
        const Result<ShownWorkbook> second = viewer::ShowWorkbook(*workbook);
        QVERIFY(first && first->opened);
        QVERIFY(second && second->opened);
        const QString folder = viewer::ShowFolder().value();
        // The viewer receives the files in call order, and each path it gets is the one that
        // ShowWorkbook returned.
        QCOMPARE(m_fix.viewer->shown, (QStringList{first->file, second->file}));
        QCOMPARE(m_fix.viewer->shown.at(0), folder + QStringLiteral("/Отчет за 19.06.2006.xlsx"));
        QCOMPARE(m_fix.viewer->shown.at(1),
                 folder + QStringLiteral("/Отчет за 19.06.2006 (2).xlsx"));
        // The second file is a workbook that can be read back, not just a reserved name.
        QVERIFY(DumpWorkbook(m_fix.viewer->shown.at(1)).ok());
#ifdef Q_OS_UNIX
        // On Windows the folder lies in the user's profile, whose access list keeps others out.
        QCOMPARE(QFileInfo(folder).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther |
                      QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
#endif
        // The report folder must be under the fixture's temporary directory, so the test never
        // writes into the real user folder.
        QVERIFY(folder.startsWith(m_fix.tmp.path()));
    }

    // A viewer that cannot be started is not an error: the outcome succeeds with opened false, and
    // the file is still on disk.
    void nothingToStartStillWritesTheFile() {
        // StartViewer is a settable hook; returning false stands for a program that does not
        // start.
        viewer::StartViewer.set([](const QString &) { return false; });
        const Result<ShownWorkbook> outcome =
            viewer::ShowWorkbook(*namedWorkbook(QStringLiteral("Nothing starts")));
        QVERIFY(outcome && !outcome->opened);
        QCOMPARE(outcome->file,
                 viewer::ShowFolder().value() + QStringLiteral("/Nothing starts.xlsx"));
        QVERIFY(QFileInfo::exists(outcome->file));
    }

    // While LinkedShowFolder holds the show folder, showing fails with nothing handed to the
    // viewer. Once restored, the same workbook shows normally.
    void aFolderThatIsNotOursIsRefused() {
        LinkedShowFolder linked;
        QVERIFY(linked.linked());
        const QString &folder = linked.folder;
        const auto workbook = namedWorkbook(QStringLiteral("Refused"));
        const Result<ShownWorkbook> refused = viewer::ShowWorkbook(*workbook);
        QVERIFY(!refused);
        // The message names the folder with the platform's separators, so on Windows it carries
        // backslashes.
        QVERIFY2(refused.error().contains(QDir::toNativeSeparators(folder)),
                 qPrintable(refused.error()));
        QVERIFY(m_fix.viewer->shown.isEmpty());
        QVERIFY(linked.restore());
        // Exactly one file reaches the viewer, so the refused call left nothing recorded.
        QVERIFY(viewer::ShowWorkbook(*workbook)->opened);
        QCOMPARE(m_fix.viewer->shown.size(), 1);
    }

    // Worked cases: each of < > " | becomes '-'; trailing dots are dropped; a leading dot becomes
    // '-'; the device name "con" gets '_' appended; a name that empties completely falls back to
    // "Workbook".
    void fileNames_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("file");
        QTest::newRow("report") << "Отчет за 19.06.2006"
                                << "Отчет за 19.06.2006";
        QTest::newRow("forbidden in files") << "a<b>c\"d|e"
                                            << "a-b-c-d-e";
        QTest::newRow("trailing dots") << "name.."
                                       << "name";
        QTest::newRow("hidden") << ".name"
                                << "-name";
        QTest::newRow("device") << "con"
                                << "con_";
        QTest::newRow("nothing left") << "..."
                                      << "Workbook";
    }
    void fileNames() {
        QFETCH(QString, sheet);
        QFETCH(QString, file);
        QCOMPARE(viewer::FileNameForSheet(sheet), file);
    }

    // The path is a single list element and is never passed through a shell, so the space in "a b"
    // stays inside one argument after "-n".
    void viewerOpensAnUntitledCopy() {
        SKIP_ON_WINDOWS("the program Windows has for templates comes first: the setup test");
        const viewer::ViewerCommand command =
            viewer::SpreadsheetCommand(QStringLiteral("/tmp/a b.xlsx"));
        QVERIFY2(command.program.endsWith(QStringLiteral("soffice")) ||
                     command.program.endsWith(QStringLiteral("libreoffice")),
                 qPrintable(command.program));
        QCOMPARE(command.arguments, (QStringList{"-n", "/tmp/a b.xlsx"}));
    }

    // Under C, or a locale the system lacks, the spreadsheet application gets a UTF-8 character
    // type; a UTF-8 locale that is there stays as the user set it.
    void viewerEnvironment_data() {
        QTest::addColumn<QStringList>("variables");
        QTest::addColumn<QStringList>("expected"); // the variables that differ afterwards
        // LC_ALL=C outranks LANG, so LC_ALL itself is rewritten and LANG is left as it was.
        QTest::newRow("LC_ALL=C") << QStringList{"LC_ALL=C", "LANG=C.UTF-8"}
                                  << QStringList{"LC_ALL=C.UTF-8"};
        // LC_ALL outranks a UTF-8 character type beneath it.
        QTest::newRow("LC_ALL=C over LC_CTYPE=C.UTF-8")
            << QStringList{"LC_ALL=C", "LC_CTYPE=C.UTF-8"} << QStringList{"LC_ALL=C.UTF-8"};
        // Only LC_CTYPE is added. LANG keeps the name the system lacks, and LC_MESSAGES is not
        // touched.
        QTest::newRow("a locale the system lacks")
            << QStringList{"LANG=xx_XX.UTF-8", "LC_MESSAGES=uk_UA.UTF-8"}
            << QStringList{"LC_CTYPE=C.UTF-8"};
        QTest::newRow("nothing set") << QStringList() << QStringList{"LC_CTYPE=C.UTF-8"};
        // LC_CTYPE outranks LANG, so a single-byte LC_CTYPE is replaced even though LANG is UTF-8.
        QTest::newRow("single-byte character type")
            << QStringList{"LANG=C.UTF-8", "LC_CTYPE=POSIX"} << QStringList{"LC_CTYPE=C.UTF-8"};
        // LANG=C does not matter here, because LC_CTYPE already names a UTF-8 character type and
        // outranks it.
        QTest::newRow("UTF-8 already")
            << QStringList{"LANG=C", "LC_CTYPE=C.UTF-8"} << QStringList();
    }
    // Collects each variable that is new or changed as "name=value". Every expected list holds at
    // most one entry, so the order of keys() never affects the comparison.
    void viewerEnvironment() {
        QFETCH(QStringList, variables);
        QFETCH(QStringList, expected);
        SKIP_ON_WINDOWS("the locale's variables are Linux's");
        QProcessEnvironment given;
        given.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin"));
        // section('=', 1) keeps everything after the first '=', so a value that itself contains
        // '=' stays whole.
        for (const QString &variable : variables)
            given.insert(variable.section('=', 0, 0), variable.section('=', 1));
        const QProcessEnvironment environment =
            viewer::SpreadsheetCommand(QStringLiteral("/tmp/a.xlsx"), given).environment;
        QStringList changed;
        for (const QString &name : environment.keys())
            if (environment.value(name) != given.value(name) || !given.contains(name))
                changed << name + '=' + environment.value(name);
        QCOMPARE(changed, expected);
    }

    // The environment the viewer would get under a locale the system lacks really lets the
    // spreadsheet application open a report named in Cyrillic.
    void viewerEnvironmentOpensCyrillicFiles() {
        // Converting the Cyrillic-named file to CSV with the real spreadsheet program shows that
        // the adjusted environment lets it open that name.
        SKIP_ON_WINDOWS("a Unix script stands in for the viewer, in a process group");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Отчет за 19.06.2006.xlsx"));
        Workbook workbook(1);
        workbook.sheet(1)->cellForWrite(1, 1).value =
            office::CellValue::makeText(QStringLiteral("Звіт"));
        office::WriteXlsx(workbook, file);
        QProcessEnvironment given = QProcessEnvironment::systemEnvironment();
        // LC_CTYPE is removed so that the character type comes only from LC_ALL, which names a
        // locale the system lacks.
        given.remove(QStringLiteral("LC_CTYPE"));
        given.insert(QStringLiteral("LC_ALL"), QStringLiteral("xx_XX.UTF-8"));
        const viewer::ViewerCommand command = viewer::SpreadsheetCommand(file, given);
        QVERIFY(!command.program.isEmpty());
        QProcess office;
        office.setProcessChannelMode(QProcess::MergedChannels);
        office.setProcessEnvironment(command.environment);
        OwnProcessGroup group(office);
        // UserInstallation points at a profile inside the temporary folder, so the run never uses
        // the user's own profile. The CSV is written to the same folder under the file's base
        // name.
        QVERIFY(group.start(
            command.program,
            {QStringLiteral("-env:UserInstallation=") +
                 QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
             QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("csv"),
             QStringLiteral("--outdir"), dir.path(), file}));
        // Allows five minutes, since a fresh profile is set up on the first start.
        QVERIFY(office.waitForFinished(300000));
        QVERIFY2(QFile::exists(dir.filePath(QStringLiteral("Отчет за 19.06.2006.csv"))),
                 office.readAll().constData());
    }

    // Handed to Excel on Windows, the report is a template: the same workbook, cell for cell, as
    // openpyxl and LibreOffice read it, with the template's content type, written beside the
    // report and never over an earlier one.
    void templateIsTheSameWorkbook() {
        // Only LibreOffice's reading of the template is checked; Excel is never run.
        SKIP_ON_WINDOWS("LibreOffice reads it");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Отчет за 19.06.2006.xlsx"));
        Workbook workbook(1);
        workbook.sheet(1)->setName(QStringLiteral("Отчет за 19.06.2006"));
        workbook.sheet(1)->cellForWrite(1, 1).value =
            office::CellValue::makeText(QStringLiteral("Звіт"));
        // Row 2, column 3 is C2, which is the cell read back below with its bold font.
        workbook.sheet(1)->cellForWrite(2, 3).value =
            office::CellValue::makeNumber(0.0023148148148148147, office::NumberFormat::General);
        workbook.sheet(1)->cellForWrite(2, 3).style.bold = true;
        office::WriteXlsx(workbook, file);

        // Two templates from one report: ".xltx" beside it, and the second gets " (2)" instead of
        // replacing the first.
        const Result<QString> first = viewer::WriteTemplateBeside(file);
        const Result<QString> second = viewer::WriteTemplateBeside(file);
        QVERIFY2(first && second, qPrintable(first.error() + second.error()));
        QCOMPARE(*first, dir.filePath(QStringLiteral("Отчет за 19.06.2006.xltx")));
        QCOMPARE(*second, dir.filePath(QStringLiteral("Отчет за 19.06.2006 (2).xltx")));
        // The content types are stored, not packed: their text stands in the file.
        const QByteArray bytes = ReadBytes(*first);
        QVERIFY(bytes.contains("spreadsheetml.template.main+xml"));
        // The sheet content type is gone, so the template type replaced it rather than being added
        // next to it.
        QVERIFY(!bytes.contains("spreadsheetml.sheet.main+xml"));

        const WorkbookDump written = DumpWorkbook(file);
        const WorkbookDump handed = DumpWorkbook(*first);
        QVERIFY2(written.ok() && handed.ok(), qPrintable(written.error + handed.error));
        // The whole cell map of the template equals the report's, so cell values and styles came
        // across unchanged.
        QCOMPARE(handed.root.value(QStringLiteral("cells")),
                 written.root.value(QStringLiteral("cells")));
        QCOMPARE(handed.title(), QStringLiteral("Отчет за 19.06.2006"));
        QCOMPARE(handed.value(QStringLiteral("A1")).toString(), QStringLiteral("Звіт"));
        QVERIFY(
            Part(handed.cell(QStringLiteral("C2")), "font").value(QStringLiteral("bold")).toBool());

        const QString converted = dir.filePath(QStringLiteral("csv"));
        QVERIFY(QDir().mkpath(converted));
        // An empty string means success; anything else is the failure text shown by QVERIFY2.
        const QString failure = ConvertWithLibreOffice(
            *first, QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"), converted);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        const QByteArray csv = ReadBytes(converted + QStringLiteral("/Отчет за 19.06.2006.csv"));
        // The CSV takes the template's base name. A1 followed by a comma shows the Cyrillic text
        // came back whole, as a field of its own.
        QVERIFY2(csv.startsWith(QStringLiteral("Звіт,").toUtf8()), csv.constData());
    }

    // What is no workbook of ours is refused with a message, and nothing is written.
    void templateOfWhatIsNoWorkbook_data() {
        QTest::addColumn<QByteArray>("bytes");
        // An empty file, then plain text long enough that a search for a ZIP end record has bytes
        // to scan.
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("no zip at all, but long enough to be searched");
        // A ZIP end-of-central-directory record of 22 bytes: the signature plus 18 zero bytes.
        // PutLittleEndian then writes a count that no entry in the file matches.
        QByteArray cut = "PK\x05\x06" + QByteArray(18, '\0');
        PutLittleEndian(cut, 10, 1, 2);
        QTest::newRow("directory that counts an entry it lacks") << cut;
    }
    void templateOfWhatIsNoWorkbook() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("broken.xlsx"));
        WriteBytes(file, bytes);
        const Result<QString> made = viewer::WriteTemplateBeside(file);
        QVERIFY(!made);
        QVERIFY2(made.error().startsWith(QStringLiteral("The workbook cannot be made a template")),
                 qPrintable(made.error()));
        // A refused conversion leaves only the broken input; no partial template stays behind.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 QStringList{QStringLiteral("broken.xlsx")});
    }

    // A conversion still running at its time limit is ended with everything it started: here a
    // stand-in launcher whose program proper never finishes, as a LibreOffice that hangs would not.
    void pdfTimeLimitEndsEverythingStarted() {
        SKIP_ON_WINDOWS("a Unix script stands in for LibreOffice, in a process group");
        QTemporaryDir dir;
        const QString pidFile = dir.filePath(QStringLiteral("program-proper.pid"));
        QVERIFY(WriteStandInOffice(dir.path(), pidFile));
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(dir.path()) + ':' + path);
        // QVERIFY returns from the function on failure, so the guard restores PATH on every exit.
        const auto restorePath = qScopeGuard([path] { qputenv("PATH", path); });
        const QString file = dir.filePath(QStringLiteral("Отчет за 19.06.2006.xlsx"));
        office::WriteXlsx(Workbook(1), file);

        QStringList placed;
        // The callback records each PDF placed; none may arrive, because the run exceeds its
        // 10-second limit.
        const Result<void> converted = viewer::ConvertToPdf(
            {file}, [&placed](const QString &pdf) { placed << pdf; }, std::chrono::seconds(10));
        QVERIFY(!converted);
        QVERIFY2(converted.error().contains(QStringLiteral("did not finish within 10 s")),
                 qPrintable(converted.error()));
        QVERIFY(placed.isEmpty());
        QVERIFY2(QFileInfo::exists(pidFile),
                 "the stand-in started its program proper within the time limit");
        const qint64 programProper = ReadBytes(pidFile).trimmed().toLongLong();
        // Kills that process on any exit, so a failed check leaves nothing running.
        const auto leaveNothing = qScopeGuard([programProper] { KillProcess(programProper); });
        QVERIFY(!ProcessRunning(programProper));
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestViewer)
#include "tst_viewer.moc"
