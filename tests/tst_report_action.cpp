// The report button on the real window (offscreen): what it stores, what it refuses, how the
// check list decides, and how a failed report leaves the window. The viewer is replaced, so a
// finished report hands its file to the test instead of the spreadsheet application.

#include "app/Main.h"
#include "app/SpinEdit.h"
#include "engine/DateTime.h"
#include "engine/Query.h"
#include "playlist/Statements.h"
#include "settings/IniFile.h"
#include "settings/StationParms.h"
#include "tests/support/PlaylistItem.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerRecorder.h"
#include "tests/support/WorkbookDump.h"
#include "tools/pxwrite/PxWriter.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const QDate AirDate(2006, 6, 19);
const QString Ukrainian = QStringLiteral("Українська");
const QString English = QStringLiteral("English");

pxw::PlaylistRow Song(int number, int ms, const QString &name, const QString &language) {
    return PlaylistItem(AirDate, 6, number, ms, false, name, QStringLiteral("Artist"), language);
}

} // namespace

class TestReportAction : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // Shown workbooks go into the temporary folder: keep them inside this test's own.
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
        m_db = m_dir.filePath(QStringLiteral("db"));
        QVERIFY(QDir().mkpath(m_db));
        WritePlaylist();
        // The same language twice: the catalogue ticks both, the user may untick either.
        pxw::WriteStyles(m_db + QStringLiteral("/UseStyle.db"),
                         {{3, Ukrainian}, {3, English}, {3, Ukrainian}});
        m_ini = m_dir.filePath(QStringLiteral("velmora.ini"));
    }

    void init() {
        m_viewer.clear();
        m_seam.clear();
        QFile::remove(m_ini);
        IniFile ini(m_ini);
        ini.WriteString(QStringLiteral("Parms"), QStringLiteral("Path"), m_db);
        ini.WriteString(QStringLiteral("Language"), QStringLiteral("L1"), Ukrainian);
        m_window = std::make_unique<TUVELMORA>(m_ini);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        QCOMPARE(m_seam.errorBoxes, QStringList());
        QCOMPARE(Control<QListWidget>("LBDate")->count(), 1);
        QCOMPARE(Control<QListWidget>("CLBLang")->count(), 3);
    }

    void cleanup() {
        m_window.reset();
        WritePlaylist();
    }

    void noDateSelected() {
        QCOMPARE(Control<QListWidget>("LBDate")->selectedItems().size(), 0);
        Tick({false, true, true});
        Control<SpinEdit>("RxS")->SetValue(5);
        Control<SpinEdit>("RxE")->SetValue(20);
        QTest::mouseClick(Control<QPushButton>("BtnExec"), Qt::LeftButton);

        QCOMPARE(m_seam.errorBoxes, QStringList{QStringLiteral("Выберите дату плейлиста")});
        QCOMPARE(m_seam.applicationErrors, QStringList());
        QCOMPARE(m_viewer.shown, QStringList());
        QVERIFY(m_window->Query1.SQL.isEmpty());
        QVERIFY(!m_window->Query1.Active());

        // The ticks and hours were stored all the same, the unticked first item left out.
        const IniFile ini(m_ini);
        QCOMPARE(ini.ReadString(QStringLiteral("Language"), QStringLiteral("L1"), QString()),
                 English);
        QCOMPARE(ini.ReadString(QStringLiteral("Language"), QStringLiteral("L2"), QString()),
                 Ukrainian);
        QCOMPARE(
            ini.ReadString(QStringLiteral("Language"), QStringLiteral("L3"), QStringLiteral("-")),
            QStringLiteral("-"));
        QCOMPARE(ini.ReadInteger(QStringLiteral("Parms"), QStringLiteral("StartHour"), -1), 5);
        QCOMPARE(ini.ReadInteger(QStringLiteral("Parms"), QStringLiteral("EndHour"), -1), 20);
    }

    // Sheet row 10 is the table's first item row; D holds a domestic duration, E a foreign one.
    void firstEqualItemDecides_data() {
        QTest::addColumn<bool>("firstTicked");
        QTest::addColumn<bool>("secondTicked");
        QTest::addColumn<QString>("bookedIn");
        QTest::newRow("first unticked, second ticked") << false << true << "E10";
        QTest::newRow("first ticked, second unticked") << true << false << "D10";
    }
    void firstEqualItemDecides() {
        QFETCH(bool, firstTicked);
        QFETCH(bool, secondTicked);
        QFETCH(QString, bookedIn);

        SelectDate();
        Tick({firstTicked, false, secondTicked});
        QTest::mouseClick(Control<QPushButton>("BtnExec"), Qt::LeftButton);
        QCOMPARE(m_seam.applicationErrors, QStringList());
        QCOMPARE(m_seam.errorBoxes, QStringList());
        QCOMPARE(m_viewer.shown.size(), 1);

        const WorkbookDump dump = DumpWorkbook(m_viewer.shown.first());
        QVERIFY2(dump.ok(), qPrintable(dump.error));
        QCOMPARE(dump.value(QStringLiteral("C10")).toString(), QStringLiteral("Пісня"));
        const QString other =
            bookedIn == QLatin1String("D10") ? QStringLiteral("E10") : QStringLiteral("D10");
        QCOMPARE(dump.type(bookedIn), QStringLiteral("time"));
        QCOMPARE(dump.value(bookedIn).toInt(), 205); // 3 min 25.4 s
        QCOMPARE(dump.type(other), QStringLiteral("empty"));
    }

    void missingTableAtReportTime() {
        SelectDate();
        const QString table = m_db + QStringLiteral("/PlayList.db");
        QVERIFY(QFile::remove(table));

        // The message the engine itself gives for this statement.
        Query query;
        query.SQL = ReportStatement(PlayListPath, ShortDateText(AirDate), 0, 23);
        QString engineMessage;
        try {
            query.Open();
        } catch (const DbError &error) {
            engineMessage = QString::fromUtf8(error.what());
        }
        QVERIFY(!engineMessage.isEmpty());

        QTest::mouseClick(Control<QPushButton>("BtnExec"), Qt::LeftButton);
        QCOMPARE(m_seam.applicationErrors, QStringList{engineMessage});
        QCOMPARE(m_seam.errorBoxes, QStringList());
        // A failed action never leaves the hourglass up.
        QVERIFY(!m_seam.cursor.isEmpty());
        QCOMPARE(m_seam.cursor.last(), false);
        QCOMPARE(m_viewer.shown, QStringList());
        QVERIFY(m_window->isVisible());
        QVERIFY(Control<QPushButton>("BtnExec")->isEnabled());

        // With the table back, the next press makes the report.
        m_seam.clear();
        WritePlaylist();
        QTest::mouseClick(Control<QPushButton>("BtnExec"), Qt::LeftButton);
        QCOMPARE(m_seam.applicationErrors, QStringList());
        QCOMPARE(m_viewer.shown.size(), 1);
        QVERIFY(m_window->Query1.SQL.isEmpty());
        QVERIFY(!m_window->Query1.Active());
    }

private:
    template <class T> T *Control(const char *name) const {
        T *control = m_window->findChild<T *>(QLatin1String(name));
        if (!control)
            qFatal("no control %s", name);
        return control;
    }

    void SelectDate() {
        auto *dates = Control<QListWidget>("LBDate");
        const auto found = dates->findItems(ShortDateText(AirDate), Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        QTest::mouseClick(dates->viewport(), Qt::LeftButton, {},
                          dates->visualItemRect(found.first()).center());
        QCOMPARE(dates->selectedItems(), found);
    }

    void Tick(const QList<bool> &ticks) {
        auto *languages = Control<QListWidget>("CLBLang");
        QCOMPARE(languages->count(), ticks.size());
        for (int i = 0; i < ticks.size(); ++i)
            languages->item(i)->setCheckState(ticks.at(i) ? Qt::Checked : Qt::Unchecked);
    }

    void WritePlaylist() {
        const QString path = m_db + QStringLiteral("/PlayList.db");
        QFile::remove(path);
        pxw::WritePlaylist(path, {Song(1, 205400, QStringLiteral("Пісня"), Ukrainian)});
    }

    QTemporaryDir m_dir;
    QString m_db;
    QString m_ini;
    ViewerRecorder m_viewer;
    SeamRecorder m_seam;
    std::unique_ptr<TUVELMORA> m_window;
};

QTEST_MAIN(TestReportAction)
#include "tst_report_action.moc"
