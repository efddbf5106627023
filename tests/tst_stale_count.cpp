// A playlist table whose header's record count stays behind its data blocks (a writer that
// crashed before writing its header, or keeps it in memory while it holds the table open), and
// nothing else wrong with it: the demo table with its count off by +1, -1 and +7. Once it has held
// still for a while it is read as its blocks hold it, with one warning, through the
// engine, velmora-sql, velmora-report and the window; the results are the untouched table's.
// Blank records past the count at the end of the blocks are left out.

#include "app/Main.h"
#include "engine/ParadoxTable.h"
#include "engine/Query.h"
#include "playlist/Statements.h"
#include "tests/support/Bytes.h"
#include "tests/support/QueryRows.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerRecorder.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/WorkbookDump.h"

#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kCount = 0x06; // the header's record count (4 bytes)

struct ToolRun {
    int exitCode = -1;
    QByteArray out, err;
};

// Runs a program of build/bin with the real pauses, as a user would.
ToolRun Run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(BinDir() + QLatin1Char('/') + program, arguments);
    ToolRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

QString SelectAll(const QString &path) {
    return QStringLiteral("SELECT * FROM \"%1\"").arg(path);
}

QStringList Lines(const QByteArray &text) {
    return QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

WorkbookDump Failed(const QString &why) {
    WorkbookDump dump;
    dump.error = why;
    return dump;
}

// The report workbook a velmora-report run names on its line for the date.
QString ReportFile(const QByteArray &out) {
    for (const QString &line : Lines(out)) {
        const qsizetype at = line.indexOf(QLatin1String("file: "));
        if (at >= 0)
            return line.mid(at + 6);
    }
    return {};
}

} // namespace

class TestStaleCount : public QObject {
    Q_OBJECT
private slots:
    // The demo database, untouched, and what each way of reading makes of it.
    void initTestCase() {
        QVERIFY(m_tmp.isValid());
        m_whole = m_tmp.filePath(QStringLiteral("whole"));
        const QString made = MakeDemo(m_whole, m_tmp.filePath(QStringLiteral("whole.ini")));
        QVERIFY2(made.isEmpty(), qPrintable(made));
        m_wholeBytes = ReadBytes(m_whole + QStringLiteral("/PlayList.db"));
        QVERIFY(LittleEndian(m_wholeBytes, kCount, 4) > 1000);

        Query query;
        query.SQL = DateStatement(m_whole + QStringLiteral("/PlayList.db"));
        query.Open();
        for (; !query.Eof(); query.Next())
            m_dates << query.FieldByName("FDate").AsString();
        QVERIFY(m_dates.size() > 1);
        m_newest =
            QDate::fromString(Run(QStringLiteral("velmora-sql"), {DateStatementText(m_whole)})
                                  .out.split('\n')
                                  .value(1),
                              Qt::ISODate);
        QVERIFY(m_newest.isValid());
        query.SQL = QStringList{SelectAll(m_whole + QStringLiteral("/PlayList.db"))};
        query.Open();
        m_rows = RowTexts(query);

        m_sqlOut = Run(QStringLiteral("velmora-sql"), {SelectAll(m_whole + "/PlayList.db")}).out;
        QVERIFY(Lines(m_sqlOut).size() == m_rows.size() + 1);
        const ToolRun report = RunReport(m_whole, m_tmp.filePath(QStringLiteral("whole-out")));
        QVERIFY2(report.exitCode == 0, report.err.constData());
        m_reportErr = report.err;
        m_reportDump = DumpWorkbook(ReportFile(report.out));
        QVERIFY2(m_reportDump.ok(), qPrintable(m_reportDump.error));
    }

    void init() {
        seams::ResetAll();
        paradox::RetryPause.set([this](unsigned long) { ++m_pauses; });
        m_pauses = 0;
    }

    void off_data() {
        QTest::addColumn<int>("off");
        QTest::newRow("one more") << 1;
        QTest::newRow("one fewer") << -1;
        QTest::newRow("seven more") << 7;
    }

    // Read twice in one run (the date list, then every row): the rows are the blocks', the
    // warning comes once and names the table and both counts.
    void throughTheEngine_data() { off_data(); }
    void throughTheEngine() {
        QFETCH(int, off);
        const QString folder = StaleCopy(off);
        const QString path = folder + QStringLiteral("/PlayList.db");
        QStringList warnings;
        paradox::ReadWarning.set([&warnings](const QString &message) { warnings << message; });
        Query query;
        query.SQL = DateStatement(path);
        query.Open();
        QStringList dates;
        for (; !query.Eof(); query.Next())
            dates << query.FieldByName("FDate").AsString();
        QCOMPARE(dates, m_dates);
        query.SQL = QStringList{SelectAll(path)};
        query.Open();
        QCOMPARE(RowTexts(query), m_rows);
        QCOMPARE(warnings.size(), 1);
        const qint64 counted = qint64(m_rows.size()) + off;
        QVERIFY2(warnings.first().contains(path) &&
                     warnings.first().contains(
                         QStringLiteral("its header counts %1 records, its data blocks hold %2")
                             .arg(counted)
                             .arg(m_rows.size())),
                 qPrintable(warnings.first()));
        // Each read waited until the table had read the same for the still time, no longer.
        const paradox::ReadPatience patience = paradox::CurrentReadPatience();
        int perRead = 0;
        for (unsigned long pause = patience.firstPauseMs, waited = 0; waited < patience.stillMs;
             pause *= 2, ++perRead)
            waited += pause;
        QCOMPARE(m_pauses, 2 * perRead);
    }

    // Records a writer made room for past the header's count, still blank at the end of the
    // blocks: left out of the rows, and the warning's count of records read leaves them out too.
    void blankRecordsPastTheCountAreLeftOut() {
        constexpr int kBlank = 2;
        const QString path = StaleCopy(-kBlank, kBlank) + QStringLiteral("/PlayList.db");
        QStringList warnings;
        paradox::ReadWarning.set([&warnings](const QString &message) { warnings << message; });
        Query query;
        query.SQL = QStringList{SelectAll(path)};
        query.Open();
        const qint64 kept = qint64(m_rows.size()) - kBlank;
        QCOMPARE(RowTexts(query), m_rows.mid(0, kept));
        QCOMPARE(warnings,
                 QStringList{QStringLiteral("Table \"%1\": its header counts %2 records, its data "
                                            "blocks hold %3; read as its blocks hold it (%2 "
                                            "records read, %4 blank ones past the header's count "
                                            "left out)")
                                 .arg(path)
                                 .arg(kept)
                                 .arg(m_rows.size())
                                 .arg(kBlank)});
    }

    // velmora-sql with the real pauses: the untouched table's output, one warning line, exit 0.
    void throughVelmoraSql_data() { off_data(); }
    void throughVelmoraSql() {
        QFETCH(int, off);
        const QString path = StaleCopy(off) + QStringLiteral("/PlayList.db");
        const ToolRun run = Run(QStringLiteral("velmora-sql"), {SelectAll(path)});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, m_sqlOut);
        const QStringList lines = Lines(run.err);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(QStringLiteral("velmora-sql: warning: Table \"") + path +
                                          QLatin1Char('"')),
                 run.err.constData());
    }

    // velmora-report with its summary, which reads the table twice: one warning line about it
    // beside what the untouched table's run says, exit 0 and the same workbook.
    void throughVelmoraReport_data() { off_data(); }
    void throughVelmoraReport() {
        QFETCH(int, off);
        const QString folder = StaleCopy(off);
        const QString out = folder + QStringLiteral("-out");
        const ToolRun run = RunReport(folder, out);
        QVERIFY2(run.exitCode == 0, run.err.constData());
        QStringList lines = Lines(run.err);
        const QStringList warnings =
            lines.filter(QStringLiteral("velmora-report: warning: Table \""));
        QCOMPARE(warnings.size(), 1);
        QVERIFY2(warnings.first().contains(QDir::toNativeSeparators(folder + "/PlayList.db")),
                 qPrintable(warnings.first()));
        lines.removeAll(warnings.first());
        QCOMPARE(lines, Lines(m_reportErr));
        const WorkbookDump dump = DumpWorkbook(ReportFile(run.out));
        QVERIFY2(dump.ok(), qPrintable(dump.error));
        QCOMPARE(dump.root, m_reportDump.root);
    }

    // The window: both lists filled, no box, and the newest date's report the untouched table's.
    void throughTheWindow_data() { off_data(); }
    void throughTheWindow() {
        QFETCH(int, off);
        const WorkbookDump whole = WindowReport(m_whole, QStringLiteral("whole-%1").arg(off));
        QVERIFY2(whole.ok(), qPrintable(whole.error));
        const WorkbookDump stale =
            WindowReport(StaleCopy(off), QStringLiteral("stale-%1").arg(off));
        QVERIFY2(stale.ok(), qPrintable(stale.error));
        QCOMPARE(stale.root, whole.root);
    }

private:
    // The demo folder again, its table's header counting `off` records more than it holds, and
    // its last `blank` records made blank.
    QString StaleCopy(int off, int blank = 0) {
        const QString folder = m_tmp.filePath(QStringLiteral("off%1-%2").arg(off).arg(++m_copies));
        QDir().mkpath(folder);
        QByteArray bytes = m_wholeBytes;
        const int records = int(LittleEndian(bytes, kCount, 4));
        PutLittleEndian(bytes, kCount, quint32(records + off), 4);
        const int recordSize = int(LittleEndian(bytes, 0, 2));
        for (int i = records - blank; i < records; ++i)
            bytes.replace(RecordOffset(bytes, i), recordSize, QByteArray(recordSize, '\0'));
        WriteBytes(folder + QStringLiteral("/PlayList.db"), bytes);
        QFile::copy(m_whole + QStringLiteral("/UseStyle.db"),
                    folder + QStringLiteral("/UseStyle.db"));
        return folder;
    }

    // Opens the window on the demo settings for folder, checks that it opened with its lists
    // filled and no box, and makes the newest date's report.
    WorkbookDump WindowReport(const QString &folder, const QString &name) {
        seams::ResetAll();
        paradox::RetryPause.set([](unsigned long) {});
        SeamRecorder seam;
        const QString ini = m_tmp.filePath(name + QStringLiteral(".ini"));
        if (const QString failed = WriteDemoSettings(ini, folder); !failed.isEmpty())
            return Failed(failed);
        QDir().mkpath(m_tmp.filePath(name));
        const TemporaryFilesIn temporary(m_tmp.filePath(name));
        WindowDriver window;
        window.open(ini, false);
        if (!seam.errorBoxes.isEmpty())
            return Failed(QStringLiteral("boxes: ") + seam.errorBoxes.join('\n'));
        if (window->LBDate->count() != m_dates.size() || window->CLBLang->count() == 0)
            return Failed(QStringLiteral("the lists are not filled"));
        ViewerRecorder viewer;
        window->LBDate->setCurrentRow(0);
        window->BtnExec->click();
        if (!seam.applicationErrors.isEmpty() || !seam.errorBoxes.isEmpty())
            return Failed((seam.applicationErrors + seam.errorBoxes).join('\n'));
        if (viewer.shown.size() != 1)
            return Failed(QStringLiteral("no report shown"));
        return DumpWorkbook(viewer.shown.first());
    }

    // The newest date's report with the summary of that date, on the demo's settings.
    ToolRun RunReport(const QString &folder, const QString &out) {
        const QString ini = folder + QStringLiteral(".ini");
        if (!WriteDemoSettings(ini, folder).isEmpty())
            return {};
        const QString date = m_newest.toString(Qt::ISODate);
        return Run(QStringLiteral("velmora-report"),
                   {QStringLiteral("--ini"), ini, QStringLiteral("--out"), out,
                    QStringLiteral("--summary"), date});
    }

    static QString DateStatementText(const QString &folder) {
        return QStringLiteral("SELECT DISTINCT FDate FROM \"%1/PlayList.db\" ORDER BY FDate DESC")
            .arg(folder);
    }

    QTemporaryDir m_tmp;
    QString m_whole;
    QByteArray m_wholeBytes;
    QStringList m_dates; // as the date statement gives them, newest first
    QDate m_newest;
    QStringList m_rows;
    QByteArray m_sqlOut;
    QByteArray m_reportErr;
    WorkbookDump m_reportDump;
    int m_pauses = 0;
    int m_copies = 0;
};

QTEST_MAIN(TestStaleCount)
#include "tst_stale_count.moc"
