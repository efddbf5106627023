// Showing a finished workbook: the file written into the user's own report folder, never over an
// earlier one, and handed to the program that opens it. What happens comes back as a value.

#include "tests/support/TestSupport.h"
#include "tests/support/ViewerRecorder.h"
#include "tests/support/WorkbookDump.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using office::ShowOutcome;
using office::Workbook;

namespace {

std::unique_ptr<Workbook> namedWorkbook(const QString &sheetName) {
    auto workbook = std::make_unique<Workbook>();
    workbook->sheet(1)->setName(sheetName);
    return workbook;
}

} // namespace

class TestViewer : public QObject {
    Q_OBJECT

    QTemporaryDir m_tmp;
    ViewerRecorder m_viewer;

private slots:
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        // Shown workbooks go to the temporary folder; keep them inside this test's own.
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    }

    void init() {
        seams::ResetAll();
        m_viewer.clear();
    }

    void showingWritesANewFileEachTime() {
        const auto workbook = namedWorkbook(QStringLiteral("Отчет за 19.06.2006"));
        const ShowOutcome first = viewer::ShowWorkbook(*workbook);
        const ShowOutcome second = viewer::ShowWorkbook(*workbook);
        QCOMPARE(first.status, ShowOutcome::Status::Opened);
        QCOMPARE(second.status, ShowOutcome::Status::Opened);
        const QString folder = viewer::ShowFolder();
        QCOMPARE(m_viewer.shown, (QStringList{first.file, second.file}));
        QCOMPARE(m_viewer.shown.at(0), folder + QStringLiteral("/Отчет за 19.06.2006.xlsx"));
        QCOMPARE(m_viewer.shown.at(1), folder + QStringLiteral("/Отчет за 19.06.2006 (2).xlsx"));
        QVERIFY(DumpWorkbook(m_viewer.shown.at(1)).ok());
        QCOMPARE(QFileInfo(folder).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther |
                      QFile::ExeGroup | QFile::ExeOther),
                 QFile::Permissions());
        QVERIFY(folder.startsWith(m_tmp.path()));
    }

    void nothingToStartStillWritesTheFile() {
        viewer::StartViewer.set([](const QString &) { return false; });
        const ShowOutcome outcome =
            viewer::ShowWorkbook(*namedWorkbook(QStringLiteral("Nothing starts")));
        QCOMPARE(outcome.status, ShowOutcome::Status::NotOpened);
        QCOMPARE(outcome.file, viewer::ShowFolder() + QStringLiteral("/Nothing starts.xlsx"));
        QVERIFY(QFileInfo::exists(outcome.file));
    }

    void aFolderThatIsNotOursIsRefused() {
        const QString folder = viewer::ShowFolder();
        const QString moved = folder + QStringLiteral(".moved");
        QVERIFY(QDir().rename(folder, moved));
        QVERIFY(QFile::link(moved, folder));
        const auto workbook = namedWorkbook(QStringLiteral("Refused"));
        const ShowOutcome refused = viewer::ShowWorkbook(*workbook);
        QCOMPARE(refused.status, ShowOutcome::Status::NotWritten);
        QVERIFY2(refused.error.contains(QDir::toNativeSeparators(folder)),
                 qPrintable(refused.error));
        QVERIFY(refused.file.isEmpty());
        QVERIFY(m_viewer.shown.isEmpty());
        QVERIFY(QFile::remove(folder));
        QVERIFY(QDir().rename(moved, folder));
        QCOMPARE(viewer::ShowWorkbook(*workbook).status, ShowOutcome::Status::Opened);
        QCOMPARE(m_viewer.shown.size(), 1);
    }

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

    void viewerOpensAnUntitledCopy() {
        const viewer::ViewerCommand command =
            viewer::SpreadsheetCommand(QStringLiteral("/tmp/a b.xlsx"));
        QVERIFY2(command.program.endsWith(QStringLiteral("soffice")) ||
                     command.program.endsWith(QStringLiteral("libreoffice")),
                 qPrintable(command.program));
        QCOMPARE(command.arguments, (QStringList{"-n", "/tmp/a b.xlsx"}));
    }
};

QTEST_GUILESS_MAIN(TestViewer)
#include "tst_viewer.moc"
