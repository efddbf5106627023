#include "app/DirectoryEdit.h"
#include "app/Main.h"
#include "app/SpinEdit.h"
#include "engine/DateTime.h"
#include "report/QuotaKeys.h"
#include "settings/SettingsPath.h"
#include "settings/StationParms.h"
#include "tests/support/Bytes.h"
#include "tests/support/PlaylistItem.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerRecorder.h"
#include "tests/support/WindowDriver.h"
#include "tests/support/WorkbookDump.h"
#include "tools/pxwrite/PxWriter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolButton>
#include <QtTest>

#include <memory>
#include <tuple>

namespace {

const QString kListsNotBuilt =
    QStringLiteral("Не могу сформировать список дат. Проверьте путь к базам");
const QString kNoDate = QStringLiteral("Выберите дату плейлиста");

// A playlist database: every date aired twice (the list shows it once), in no particular order,
// and a style table whose language rows (type 3) are mixed with other styles.
void WriteDatabase(const QString &folder, const QList<QDate> &dates, const QStringList &languages,
                   const QString &playlistName = QStringLiteral("PlayList.db"),
                   const QString &styleName = QStringLiteral("UseStyle.db")) {
    QDir().mkpath(folder);
    std::vector<pxw::PlaylistRow> rows;
    const QString language = languages.isEmpty() ? QString() : languages.first();
    int number = 0;
    for (const QDate &date : dates) {
        for (int i = 0; i < 2; ++i, ++number)
            rows.push_back(PlaylistItem(date, 6 + i, number, 180000, false,
                                        QStringLiteral("Song %1").arg(number + 1),
                                        QStringLiteral("Artist"), language));
    }
    pxw::WritePlaylist(folder + QLatin1Char('/') + playlistName, rows);
    if (styleName.isEmpty())
        return;
    std::vector<pxw::StyleRow> styles;
    styles.push_back({1, QStringLiteral("Поп")});
    for (const QString &language : languages) {
        styles.push_back({3, language});
        styles.push_back({2, QStringLiteral("Рок")});
    }
    pxw::WriteStyles(folder + QLatin1Char('/') + styleName, styles);
}

QStringList Items(const QListWidget *list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

QList<bool> Ticks(const QListWidget *list) {
    QList<bool> ticks;
    for (int i = 0; i < list->count(); ++i)
        ticks << (list->item(i)->checkState() == Qt::Checked);
    return ticks;
}

QStringList DateTexts(const QList<QDate> &dates) {
    QStringList texts;
    for (const QDate &date : dates)
        texts << ShortDateText(date);
    return texts;
}

// The settings file with the folder and the languages given, in Windows-1251 with CR LF.
QByteArray Settings(const QString &folder, const QStringList &languages = {},
                    const QByteArray &extraParms = {}) {
    QByteArray ini = "[Parms]\r\nPath=" + Cp1251(folder) + "\r\nTRK=Radio\r\nFreq=101.5\r\n" +
                     "Town=" + Cp1251("Київ") + "\r\nFIO=" + Cp1251("Петренко") + "\r\n" +
                     extraParms + "[Language]\r\n";
    for (int i = 0; i < languages.size(); ++i)
        ini += "L" + QByteArray::number(i + 1) + "=" + Cp1251(languages.at(i)) + "\r\n";
    return ini;
}

const QDate kJan1(2024, 1, 1);
const QDate kJan2(2024, 1, 2);
const QDate kJan3(2024, 1, 3);
const QDate kFeb1(2024, 2, 1);

// The suite's folder, which the window offers on its first start, as the test makes it. On this
// platform it is a name relative to the current folder, made there; on Windows C:\ is no test's
// to write, and a temporary folder stands in for it.
QString SuiteFolderIn(const QTemporaryDir &tmp) {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(tmp.filePath(QStringLiteral("Orvantis")));
#else
    Q_UNUSED(tmp);
    return settings::kSuiteFolder;
#endif
}

// Debian's fonts-wine keeps an outline "MS Sans Serif" outside the system's font list, which the
// window loads on Linux; Windows has its own faces.
bool HasDebiansOutlineFace() {
#ifdef Q_OS_WIN
    return false;
#else
    return QFileInfo::exists(QStringLiteral("/usr/share/wine/fonts/ms_sans_serif.ttf"));
#endif
}

// A share as the window writes it, with the system's decimal separator (a comma in Russian).
QString Share(double percent) {
    return QLocale::system().toString(percent, 'f', 1) + QLatin1Char('%');
}

} // namespace

class TestWindow : public WindowTestCase {
    Q_OBJECT

private slots:
    void init() {
        if (!startWindowTest())
            return;
        m_ini = m_tmp->filePath(QStringLiteral("velmora.ini"));
        PlayListPath.clear();
        PlaylistDates.clear();
        StyleLanguages.clear();
        DomesticLanguages.clear();
        m_oldCurrent = QDir::currentPath();
    }

    void cleanup() {
        finishWindowTest();
        QDir::setCurrent(m_oldCurrent);
    }

    void firstStartWithoutSettingsFile_data() {
        QTest::addColumn<bool>("withTable");
        QTest::newRow("default folder holds the tables") << true;
        QTest::newRow("no playlist table") << false;
    }

    void firstStartWithoutSettingsFile() {
        QFETCH(bool, withTable);
        const QString suite = SuiteFolderIn(*m_tmp);
        settings::WindowDefaultFolder.set([suite] { return suite; });
        QDir::setCurrent(m_tmp->path());
        if (withTable)
            WriteDatabase(QDir(m_tmp->path()).filePath(suite), {kJan1, kJan3, kJan2},
                          {QStringLiteral("Українська"), QStringLiteral("English")});
        Create();
        QCOMPARE(W()->PC->currentIndex(), 1);
        QCOMPARE(W()->DEPath->text(), suite);
        QCOMPARE(W()->DEPath->InitialDir(), suite);
        for (QLineEdit *edit : {W()->TRK, W()->Freq, W()->Town, W()->FIO})
            QCOMPARE(edit->text(), QString());
        QCOMPARE(W()->RxS->text(), QStringLiteral("0"));
        QCOMPARE(W()->RxE->text(), QStringLiteral("23"));
        QVERIFY(m_seam->applicationErrors.isEmpty());
        QVERIFY(!QFile::exists(m_ini)); // nothing is written at start
        if (withTable) {
            QVERIFY(m_seam->errorBoxes.isEmpty());
            QCOMPARE(Items(W()->LBDate), DateTexts({kJan3, kJan2, kJan1}));
            QCOMPARE(Items(W()->CLBLang), QStringList({"Українська", "English"}));
            QCOMPARE(Ticks(W()->CLBLang), QList<bool>({false, false}));
            QCOMPARE(PlaylistDates,
                     QList<double>({DateToDays(kJan3), DateToDays(kJan2), DateToDays(kJan1)}));
            QCOMPARE(W()->SelectedDateIndex(), -1);
        } else {
            QCOMPARE(m_seam->errorBoxes, QStringList({kListsNotBuilt}));
            QCOMPARE(W()->LBDate->count(), 0);
            QCOMPARE(W()->CLBLang->count(), 0);
        }
    }

    void startWithSettingsFile_data() {
        QTest::addColumn<bool>("withTable");
        QTest::newRow("folder holds the tables") << true;
        QTest::newRow("folder without playlist table") << false;
    }

    void startWithSettingsFile() {
        QFETCH(bool, withTable);
        const QString folder = m_tmp->filePath(QStringLiteral("db"));
        QDir().mkpath(folder);
        if (withTable)
            WriteDatabase(folder, {kJan1, kJan2}, {"Українська", "English", "Русский"});
        WriteBytes(m_ini,
                   Settings(folder, {"Русский", "Українська"}, "StartHour=6\r\nEndHour=9\r\n"));
        Create();
        QCOMPARE(W()->DEPath->text(), folder);
        QCOMPARE(W()->TRK->text(), QStringLiteral("Radio"));
        QCOMPARE(W()->Freq->text(), QStringLiteral("101.5"));
        QCOMPARE(W()->Town->text(), QStringLiteral("Київ"));
        QCOMPARE(W()->FIO->text(), QStringLiteral("Петренко"));
        QCOMPARE(W()->RxS->Value(), 6);
        QCOMPARE(W()->RxE->Value(), 9);
        QCOMPARE(DomesticLanguages, QStringList({"Русский", "Українська"}));
        QVERIFY(m_seam->applicationErrors.isEmpty());
        if (withTable) {
            QCOMPARE(W()->PC->currentIndex(), 0);
            QVERIFY(m_seam->errorBoxes.isEmpty());
            QCOMPARE(Items(W()->LBDate), DateTexts({kJan2, kJan1}));
            QCOMPARE(Ticks(W()->CLBLang), QList<bool>({true, false, true}));
            QCOMPARE(QDir::fromNativeSeparators(PlayListPath),
                     folder + QStringLiteral("/PlayList.db"));
        } else {
            QCOMPARE(W()->PC->currentIndex(), 1);
            QCOMPARE(m_seam->errorBoxes, QStringList({kListsNotBuilt}));
        }
    }

    void startWithFailingRebuild() {
        // An error while building the lists at start: its box, then the window on the tab
        // that the settings chose, without the list message.
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        WriteDatabase(a, {kJan1, kJan2}, {}, QStringLiteral("PlayList.db"), QString());
        WriteBytes(m_ini, Settings(a));
        Create();
        QCOMPARE(m_seam->applicationErrors.size(), 1);
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QCOMPARE(W()->PC->currentIndex(), 0);
        QCOMPARE(Items(W()->LBDate), DateTexts({kJan2, kJan1}));
        QCOMPARE(W()->CLBLang->count(), 0);
    }

    // The settings record reaches the controls: hours out of range land inside the spin edits'
    // bounds, and an empty folder looks for the tables in the current folder. The key rules
    // themselves are tst_settings' table.
    void settingsReachTheControls() {
        QDir::setCurrent(m_tmp->path()); // an empty Path looks for the table here
        WriteBytes(m_ini, "[Parms]\r\nPath=\r\nStartHour=-4\r\nEndHour=99\r\n"
                          "[Language]\r\nL1=a\r\nL2=b\r\nL4=d\r\n");
        Create();
        QCOMPARE(W()->PC->currentIndex(), 1); // no playlist table anywhere
        QCOMPARE(m_seam->errorBoxes, QStringList({kListsNotBuilt}));
        QVERIFY(m_seam->applicationErrors.isEmpty());
        QCOMPARE(W()->DEPath->text(), QString());
        QCOMPARE(W()->RxS->text(), QStringLiteral("0"));
        QCOMPARE(W()->RxE->text(), QStringLiteral("23"));
        QCOMPARE(DomesticLanguages, QStringList({"a", "b"}));
        QCOMPARE(PlayListPath, QStringLiteral("PlayList.db"));
    }

    void saveWithValidFolder() {
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        const QString b = m_tmp->filePath(QStringLiteral("b"));
        WriteDatabase(a, {kJan1, kJan2}, {"Українська", "English"});
        WriteDatabase(b, {kFeb1, kJan3}, {"English", "Українська", "Deutsch"});
        WriteBytes(m_ini, Settings(a, {"English"}, "StartHour=6\r\nEndHour=9\r\n"));
        Create();
        QCOMPARE(Ticks(W()->CLBLang), QList<bool>({false, true}));

        // Changes the save discards, and the new folder and texts it stores.
        W()->CLBLang->item(0)->setCheckState(Qt::Checked);
        W()->RxS->setText(QStringLiteral("12"));
        W()->LBDate->setCurrentRow(1);
        W()->DEPath->setText(b + QStringLiteral(" "));
        W()->TRK->setText(QStringLiteral(" \t Radio  One \x01"));
        W()->FIO->setText(QStringLiteral("  Іван  "));
        W()->PC->setCurrentIndex(1);
        W()->BtnSave->click();

        QVERIFY(m_seam->errorBoxes.isEmpty());
        QVERIFY(m_seam->applicationErrors.isEmpty());
        QCOMPARE(W()->PC->currentIndex(), 0);
        QCOMPARE(W()->DEPath->text(), b); // blanks around a value are no part of it
        QCOMPARE(W()->TRK->text(), QStringLiteral("Radio  One"));
        QCOMPARE(W()->FIO->text(), QStringLiteral("Іван"));
        QCOMPARE(W()->RxS->Value(), 6);
        QCOMPARE(Items(W()->LBDate), DateTexts({kFeb1, kJan3}));
        QCOMPARE(W()->SelectedDateIndex(), -1);
        QCOMPARE(Ticks(W()->CLBLang), QList<bool>({true, false, false}));
        const QByteArray file = ReadBytes(m_ini);
        QVERIFY(file.contains("\r\nPath=" + Cp1251(b) + "\r\n"));
        QVERIFY(file.contains("\r\nTRK=Radio  One\r\n"));
        QVERIFY(file.contains("\r\nFIO=" + Cp1251("Іван") + "\r\n"));
        QVERIFY(file.contains("\r\nStartHour=6\r\n"));
        QVERIFY(file.contains("\r\nL1=English\r\n"));
        QVERIFY(!file.contains("L2="));
    }

    void saveWithFolderWithoutTable() {
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        WriteDatabase(a, {kJan1, kJan2}, {"Українська", "English"});
        WriteBytes(m_ini, Settings(a, {"English"}));
        Create();
        W()->LBDate->setCurrentRow(1);
        W()->CLBLang->item(0)->setCheckState(Qt::Checked);
        const QString missing = m_tmp->filePath(QStringLiteral("missing"));
        W()->DEPath->setText(missing);
        W()->BtnSave->click();

        QCOMPARE(m_seam->errorBoxes, QStringList({kListsNotBuilt}));
        QCOMPARE(W()->PC->currentIndex(), 1);
        QCOMPARE(QDir::fromNativeSeparators(PlayListPath),
                 missing + QStringLiteral("/PlayList.db"));
        // Both lists as they were, the chosen date still chosen, the tick still set.
        QCOMPARE(Items(W()->LBDate), DateTexts({kJan2, kJan1}));
        QCOMPARE(W()->SelectedDateIndex(), 1);
        QCOMPARE(Ticks(W()->CLBLang), QList<bool>({true, true}));
        QCOMPARE(PlaylistDates.size(), 2);
        QVERIFY(ReadBytes(m_ini).contains("Path=" + Cp1251(missing) + "\r\n"));

        // A folder of that name is no table.
        QDir().mkpath(missing + QStringLiteral("/PlayList.db"));
        m_seam->clear();
        W()->BtnSave->click();
        QCOMPARE(m_seam->errorBoxes, QStringList({kListsNotBuilt}));
    }

    void saveWhenSettingsCannotBeWritten() {
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        WriteDatabase(a, {kJan1}, {"English"});
        WriteBytes(m_ini, Settings(a));
        Create();
        // Tests run as root, who may write a read-only file's folder: a path under a file is
        // refused to everyone.
        const QString file = m_tmp->filePath(QStringLiteral("a file"));
        WriteBytes(file, "no folder");
        const QString unwritable = file + QStringLiteral("/velmora.ini");
        W()->SettingsFile = unwritable;
        W()->TRK->setText(QStringLiteral("  New  "));
        W()->RxS->setText(QStringLiteral("7"));
        W()->LBDate->setCurrentRow(0);
        W()->PC->setCurrentIndex(1);
        W()->BtnSave->click();
        QCOMPARE(m_seam->applicationErrors,
                 QStringList({"Unable to write to " + QDir::toNativeSeparators(unwritable)}));
        QVERIFY(m_seam->errorBoxes.isEmpty());
        // Nothing reloaded, nothing rebuilt.
        QCOMPARE(W()->TRK->text(), QStringLiteral("  New  "));
        QCOMPARE(W()->RxS->text(), QStringLiteral("7"));
        QCOMPARE(W()->PC->currentIndex(), 1);
        QCOMPARE(W()->SelectedDateIndex(), 0);
        // The window goes on working.
        m_seam->clear();
        W()->BtnExec->click();
        QCOMPARE(m_seam->applicationErrors,
                 QStringList({"Unable to write to " + QDir::toNativeSeparators(unwritable)}));
    }

    void reportStoresTicksAndHoursBeforeRefusing() {
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        const QStringList five = {"A", "B", "C", "D", "E"};
        WriteDatabase(a, {kJan1}, five);
        WriteBytes(m_ini, Settings(a, {"A", "Z", "Y", "X", "W", "V"}));
        Create();
        for (int i : {0, 1, 3})
            W()->CLBLang->item(i)->setCheckState(i == 0 ? Qt::Unchecked : Qt::Checked);
        W()->CLBLang->item(4)->setCheckState(Qt::Checked);
        W()->RxS->setText(QStringLiteral("9"));
        W()->RxE->setText(QStringLiteral("6"));
        W()->BtnExec->click();
        QCOMPARE(m_seam->errorBoxes, QStringList({kNoDate}));
        QVERIFY(m_seam->applicationErrors.isEmpty());
        const QByteArray file = ReadBytes(m_ini);
        const qsizetype at = file.indexOf("[Language]\r\n");
        QVERIFY(at >= 0);
        QCOMPARE(file.mid(at), QByteArray("[Language]\r\nL1=B\r\nL2=D\r\nL3=E\r\n"));
        QVERIFY(file.contains("\r\nStartHour=9\r\nEndHour=6\r\n"));

        // Nothing ticked: the section is erased and stays empty; a save then ticks nothing.
        for (int i = 0; i < W()->CLBLang->count(); ++i)
            W()->CLBLang->item(i)->setCheckState(Qt::Unchecked);
        W()->BtnExec->click();
        QVERIFY(!ReadBytes(m_ini).contains("Language"));
        W()->CLBLang->item(2)->setCheckState(Qt::Checked);
        W()->BtnSave->click();
        QCOMPARE(Ticks(W()->CLBLang), QList<bool>({false, false, false, false, false}));
    }

    void enterStartsNothing() {
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        WriteDatabase(a, {kJan1}, {"English"});
        WriteBytes(m_ini, Settings(a));
        Create();
        Show();
        const QByteArray before = ReadBytes(m_ini);
        for (QWidget *target : std::initializer_list<QWidget *>{W()->BtnExec, W()->LBDate, W()->RxS,
                                                                W()->BtnSave, W()->TRK}) {
            W()->PC->setCurrentWidget(
                target->parentWidget() == W()->Panel1 ? W()->TabSheet1 : target->parentWidget());
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            QTest::keyClick(target, Qt::Key_Enter);
            QTest::keyClick(target, Qt::Key_Escape);
        }
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QCOMPARE(ReadBytes(m_ini), before);
        QVERIFY(W()->isVisible());
        // Space on the focused report button starts the report.
        W()->PC->setCurrentIndex(0);
        W()->BtnExec->setFocus();
        QTest::keyClick(W()->BtnExec, Qt::Key_Space);
        QCOMPARE(m_seam->errorBoxes, QStringList({kNoDate}));
    }

    void spinEditTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("value");
        QTest::newRow("30") << "30"
                            << "23" << 23;
        QTest::newRow("-5") << "-5"
                            << "0" << 0;
        QTest::newRow("in range") << "17"
                                  << "17" << 17;
        QTest::newRow("empty stays empty") << ""
                                           << "" << 0;
        QTest::newRow("no number stays as typed") << "abc"
                                                  << "abc" << 0;
        QTest::newRow("fraction is no whole number") << "5.5"
                                                     << "5.5" << 0;
        QTest::newRow("huge") << "99999999999999999999"
                              << "23" << 23;
    }

    void spinEditTyping() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, value);
        Create();
        Show();
        W()->PC->setCurrentIndex(0);
        W()->RxE->setFocus();
        W()->RxE->selectAll();
        QTest::keyClick(W()->RxE, Qt::Key_Backspace);
        QTest::keyClicks(W()->RxE, typed);
        QCOMPARE(W()->RxE->text(), typed); // nothing moves while typing
        QCOMPARE(W()->RxE->Value(), value);
        W()->RxS->setFocus(); // leaving the edit
        QCOMPARE(W()->RxE->text(), shown);
        QCOMPARE(W()->RxE->Value(), value);
    }

    void spinEditSteps() {
        SpinEdit spin;
        QCOMPARE(spin.text(), QStringLiteral("0")); // before anything sets it
        spin.SetBounds(0, 23);
        spin.SetValue(99);
        QCOMPARE(spin.text(), QStringLiteral("23"));
        spin.SetValue(-1);
        QCOMPARE(spin.text(), QStringLiteral("0"));

        QTest::keyClick(&spin, Qt::Key_Down);
        QCOMPARE(spin.text(), QStringLiteral("0"));
        QTest::keyClick(&spin, Qt::Key_Up);
        QCOMPARE(spin.text(), QStringLiteral("1"));
        spin.DownButton()->click();
        spin.DownButton()->click();
        QCOMPARE(spin.text(), QStringLiteral("0"));
        spin.SetValue(22);
        spin.UpButton()->click();
        spin.UpButton()->click();
        QCOMPARE(spin.text(), QStringLiteral("23"));
        QTest::keyClick(&spin, Qt::Key_Up);
        QCOMPARE(spin.Value(), 23);
        spin.setText(QString());
        QTest::keyClick(&spin, Qt::Key_Up); // empty reads as 0
        QCOMPARE(spin.text(), QStringLiteral("1"));
    }

    void folderPicker() {
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        QDir().mkpath(a);
        WriteBytes(m_ini, Settings(a));
        Create();
        DirectoryEdit *edit = W()->DEPath;

        m_picked.clear(); // cancel
        edit->Button()->click();
        QCOMPARE(m_pickerStarts.last(), a);
        QCOMPARE(edit->text(), a);

        const QString chosen = m_tmp->filePath(QStringLiteral("chosen"));
        m_picked = chosen;
        edit->Button()->click();
        // Shown as the system writes folders.
        QCOMPARE(edit->text(), QDir::toNativeSeparators(chosen));
        QCOMPARE(edit->InitialDir(), QDir::toNativeSeparators(chosen));

        edit->setText(QString()); // empty text: the starting folder, if it exists
        m_picked.clear();
        edit->Button()->click();
        QCOMPARE(m_pickerStarts.last(), QDir::rootPath());
        QDir().mkpath(chosen);
        edit->Button()->click();
        QCOMPARE(m_pickerStarts.last(), QDir::toNativeSeparators(chosen));
        edit->SetInitialDir(QString());
        edit->Button()->click();
        QCOMPARE(m_pickerStarts.last(), QDir::rootPath());
        edit->setText(m_tmp->filePath(QStringLiteral("nowhere")));
        edit->Button()->click();
        QCOMPARE(m_pickerStarts.last(), QDir::rootPath());
        QCOMPARE(m_pickerStarts.size(), 6);
    }

    void catalogueLanguages_data() {
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QStringList>("domestic");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QList<bool>>("ticks");

        const QString long70 = QString(60, QChar(0x0416)) + QStringLiteral("0123456789");
        const QString cut = long70.left(64);
        // The settings file gives no name blanks at its ends, but a table's name may have them.
        QTest::newRow("letter case and blanks count")
            << QStringList({"English", "Deutsch ", " Polski", "Eesti"})
            << QStringList({"english", "Deutsch", "Polski", "Eesti"})
            << QStringList({"English", "Deutsch ", " Polski", "Eesti"})
            << QList<bool>({false, false, false, true});
        QTest::newRow("70 characters compared as 64")
            << QStringList({long70, cut + "x"}) << QStringList({long70}) << QStringList({cut, cut})
            << QList<bool>({true, true});
        QTest::newRow("64 characters do not match a shorter name")
            << QStringList({long70}) << QStringList({long70.left(63)}) << QStringList({cut})
            << QList<bool>({false});
        QTest::newRow("duplicate names both ticked")
            << QStringList({"Українська", "English", "Українська"})
            << QStringList({"Українська", "Українська"})
            << QStringList({"Українська", "English", "Українська"})
            << QList<bool>({true, false, true});
        QTest::newRow("no domestic languages")
            << QStringList({"A", "B"}) << QStringList() << QStringList({"A", "B"})
            << QList<bool>({false, false});
        QTest::newRow("no language rows")
            << QStringList() << QStringList({"A"}) << QStringList() << QList<bool>();
    }

    void catalogueLanguages() {
        QFETCH(QStringList, languages);
        QFETCH(QStringList, domestic);
        QFETCH(QStringList, listed);
        QFETCH(QList<bool>, ticks);
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        WriteDatabase(a, {kJan1}, languages);
        WriteBytes(m_ini, Settings(a, domestic));
        Create();
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QVERIFY(m_seam->applicationErrors.isEmpty());
        QCOMPARE(Items(W()->CLBLang), listed);
        QCOMPARE(StyleLanguages, listed);
        QCOMPARE(Ticks(W()->CLBLang), ticks);
    }

    void catalogueDates() {
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        // Written out of order and each twice: listed once each, newest first.
        WriteDatabase(a, {kJan2, QDate(2023, 12, 31), kFeb1, kJan2, kJan1}, {"A"});
        WriteBytes(m_ini, Settings(a));
        Create();
        QCOMPARE(Items(W()->LBDate), DateTexts({kFeb1, kJan2, kJan1, QDate(2023, 12, 31)}));
        QCOMPARE(PlaylistDates.size(), 4);
        QCOMPARE(PlaylistDates.first(), DateToDays(kFeb1));

        // An empty playlist table: an empty date list, and the rebuild succeeds.
        const QString empty = m_tmp->filePath(QStringLiteral("empty"));
        WriteDatabase(empty, {}, {});
        W()->DEPath->setText(empty);
        W()->BtnSave->click();
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QCOMPARE(W()->PC->currentIndex(), 0);
        QCOMPARE(W()->LBDate->count(), 0);
        QCOMPARE(W()->CLBLang->count(), 0);
        QVERIFY(PlaylistDates.isEmpty());
    }

    void catalogueFolderTexts() {
        // A trailing separator is not doubled; table names are found whatever their letter
        // case; a quote in the folder name stays part of the name.
        const QString folder = m_tmp->filePath(QStringLiteral("Radio %1One%1").arg(NameQuote()));
        WriteDatabase(folder, {kJan1}, {"A"}, QStringLiteral("PLAYLIST.DB"),
                      QStringLiteral("usestyle.db"));
        WriteBytes(m_ini, Settings(folder + QStringLiteral("/"), {"A"}));
        Create();
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QVERIFY(m_seam->applicationErrors.isEmpty());
        QCOMPARE(QDir::fromNativeSeparators(PlayListPath), folder + QStringLiteral("/PlayList.db"));
        QCOMPARE(Items(W()->LBDate), DateTexts({kJan1}));
        QCOMPARE(Ticks(W()->CLBLang), QList<bool>({true}));
    }

    void missingStyleTable() {
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        const QString b = m_tmp->filePath(QStringLiteral("b"));
        WriteDatabase(a, {kJan1}, {"A", "B"});
        WriteDatabase(b, {kFeb1, kJan3}, {}, QStringLiteral("PlayList.db"), QString());
        WriteBytes(m_ini, Settings(a, {"B"}));
        Create();
        W()->DEPath->setText(b);
        W()->BtnSave->click();
        // The date list is new, the error reaches the user, and the language list is as it was.
        QCOMPARE(m_seam->applicationErrors.size(), 1);
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QCOMPARE(Items(W()->LBDate), DateTexts({kFeb1, kJan3}));
        QCOMPARE(Items(W()->CLBLang), QStringList({"A", "B"}));
        QCOMPARE(StyleLanguages, QStringList({"A", "B"}));
        QCOMPARE(W()->PC->currentIndex(), 0); // no switch and no list message
        QVERIFY(!W()->Query1.Active());
        QVERIFY(!W()->Query1.SQL.isEmpty()); // the failed statement is still in the list

        // The next rebuild is not thrown off by what the failure left in the statement list.
        W()->DEPath->setText(a);
        m_seam->clear();
        W()->BtnSave->click();
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QVERIFY(m_seam->applicationErrors.isEmpty());
        QCOMPARE(Items(W()->LBDate), DateTexts({kJan1}));
        QVERIFY(W()->Query1.SQL.isEmpty());
    }

    void playlistTableWithoutDates() {
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        WriteDatabase(a, {kJan1}, {"A"});
        const QString b = m_tmp->filePath(QStringLiteral("b"));
        QDir().mkpath(b);
        pxw::WriteTable(b + QStringLiteral("/PlayList.db"),
                        {{"FHour", pxw::Type::Short}, {"FName", pxw::Type::Alpha, 20}},
                        {{qint64(6), QStringLiteral("x")}});
        pxw::WriteStyles(b + QStringLiteral("/UseStyle.db"), {{3, QStringLiteral("B")}});
        WriteBytes(m_ini, Settings(a));
        Create();
        W()->DEPath->setText(b);
        W()->BtnSave->click();
        // The statement names a column the table lacks: it does not open, so the folder is
        // no playlist database and both lists stay as they were.
        QCOMPARE(m_seam->errorBoxes, QStringList({kListsNotBuilt}));
        QVERIFY(m_seam->applicationErrors.isEmpty());
        QCOMPARE(W()->PC->currentIndex(), 1);
        QCOMPARE(Items(W()->LBDate), DateTexts({kJan1}));
        QCOMPARE(Items(W()->CLBLang), QStringList({"A"}));
        W()->DEPath->setText(a);
        m_seam->clear();
        W()->BtnSave->click();
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QVERIFY(m_seam->applicationErrors.isEmpty());
        QCOMPARE(Items(W()->LBDate), DateTexts({kJan1}));
    }

    void failureWhileReadingDates() {
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        WriteDatabase(a, {kJan1}, {"A"});
        const QString b = m_tmp->filePath(QStringLiteral("b"));
        QDir().mkpath(b);
        // FDate as text that no date can be read from.
        pxw::WriteTable(b + QStringLiteral("/PlayList.db"), {{"FDate", pxw::Type::Alpha, 10}},
                        {{QStringLiteral("x")}, {QStringLiteral("y")}});
        pxw::WriteStyles(b + QStringLiteral("/UseStyle.db"), {{3, QStringLiteral("B")}});
        WriteBytes(m_ini, Settings(a));
        Create();
        W()->DEPath->setText(b);
        W()->BtnSave->click();
        // The error reaches the user; the date list holds what was read before it (nothing),
        // the dates their new length, the query stays open and the languages are untouched.
        QCOMPARE(m_seam->applicationErrors.size(), 1);
        QVERIFY(m_seam->applicationErrors.first().contains(QStringLiteral("FDate")));
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QCOMPARE(W()->LBDate->count(), 0);
        QCOMPARE(PlaylistDates.size(), 2);
        QVERIFY(W()->Query1.Active());
        QCOMPARE(Items(W()->CLBLang), QStringList({"A"}));
        QCOMPARE(StyleLanguages, QStringList({"A"}));

        W()->DEPath->setText(a);
        m_seam->clear();
        W()->BtnSave->click();
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QVERIFY(m_seam->applicationErrors.isEmpty());
        QCOMPARE(Items(W()->LBDate), DateTexts({kJan1}));
        QVERIFY(!W()->Query1.Active());
    }

    void damagedPlaylistTable() {
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        QDir().mkpath(a);
        WriteBytes(a + QStringLiteral("/PlayList.db"), QByteArray(100, '\x07'));
        WriteBytes(m_ini, Settings(a));
        Create();
        QCOMPARE(m_seam->errorBoxes, QStringList({kListsNotBuilt}));
        QCOMPARE(W()->PC->currentIndex(), 1);
        QVERIFY(W()->Query1.SQL.isEmpty());
    }

    void searchLang() {
        Create();
        W()->AppendLanguage(QStringLiteral("A"), false);
        W()->AppendLanguage(QStringLiteral("B"), true);
        W()->AppendLanguage(QStringLiteral("A"), true);
        QVERIFY(!W()->SearchLang(QStringLiteral("A"))); // the first equal item decides
        QVERIFY(W()->SearchLang(QStringLiteral("B")));
        QVERIFY(!W()->SearchLang(QStringLiteral("b")));
        QVERIFY(!W()->SearchLang(QStringLiteral("B ")));
        QVERIFY(!W()->SearchLang(QStringLiteral("C")));
    }

    void actionErrorsAreShown() {
        SeamRecorder &seam = *m_seam;
        TUVELMORA::RunAction([]() { throw std::runtime_error("Ошибка базы"); });
        TUVELMORA::RunAction([]() { throw 42; });
        QCOMPARE(seam.applicationErrors.size(), 2);
        QCOMPARE(seam.applicationErrors.first(), QStringLiteral("Ошибка базы"));
        QVERIFY(!seam.applicationErrors.last().isEmpty());
    }

    void reportRun() {
        const QString a = m_tmp->filePath(QStringLiteral("a"));
        WriteDatabase(a, {kJan1, kJan2}, {"Українська", "English"});
        WriteBytes(m_ini, Settings(a, {"Українська"}));
        Create();
        ViewerRecorder viewer;
        const TemporaryFilesIn shownWorkbooks(m_tmp->path());
        W()->LBDate->setCurrentRow(1);
        W()->BtnExec->click();
        QVERIFY2(m_seam->applicationErrors.isEmpty(),
                 qPrintable(m_seam->applicationErrors.join('\n')));
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QCOMPARE(viewer.shown.size(), 1);
        QVERIFY(QFileInfo(viewer.shown.first()).fileName().contains(FileDate(kJan1)));
        QVERIFY(!W()->Query1.Active());
        QVERIFY(W()->Query1.SQL.isEmpty());
    }

    // The demo start's settings file on the demo database: the report tab opens with Ukrainian
    // ticked and the demo's hours, and the first report has the whole station row and footer.
    void demoStart() {
        const QString demo = m_tmp->filePath(QStringLiteral("demo"));
        const QString made = MakeDemo(demo, m_ini);
        QVERIFY2(made.isEmpty(), qPrintable(made));

        Create();
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QCOMPARE(W()->PC->currentIndex(), 0);
        QVERIFY(W()->LBDate->count() > 0);
        QStringList ticked;
        for (int i = 0; i < W()->CLBLang->count(); ++i) {
            if (W()->CLBLang->item(i)->checkState() == Qt::Checked)
                ticked << W()->CLBLang->item(i)->text();
        }
        QCOMPARE(ticked, QStringList{QStringLiteral("Українська")});
        QCOMPARE(W()->RxS->Value(), 6);
        QCOMPARE(W()->RxE->Value(), 9);

        ViewerRecorder viewer;
        const TemporaryFilesIn shownWorkbooks(m_tmp->path());
        W()->LBDate->setCurrentRow(0);
        W()->BtnExec->click();
        QVERIFY2(m_seam->applicationErrors.isEmpty(),
                 qPrintable(m_seam->applicationErrors.join('\n')));
        QCOMPARE(viewer.shown.size(), 1);
        const WorkbookDump dump = DumpWorkbook(viewer.shown.first());
        QVERIFY2(dump.ok(), qPrintable(dump.error));
        // Every text of the sheet, to find the station's fields wherever the layout puts them.
        QStringList texts;
        for (int row = 1; row <= 200; ++row) {
            for (char column = 'A'; column <= 'G'; ++column) {
                const QJsonValue value = dump.value(QStringLiteral("%1%2").arg(column).arg(row));
                if (!value.isNull() && !value.isUndefined())
                    texts << value.toVariant().toString();
            }
        }
        for (const char *field : {"Радіо Хвиля", "104.5", "Львів", "Петренко О.І."})
            QVERIFY2(texts.contains(QString::fromUtf8(field)), field);
    }

    // The first start on this platform: no settings file, and the window's folder is the demo
    // database beside the program (the build's demo beside its bin), so it opens quietly.
    void firstStartOnTheDemo() {
        SKIP_ON_WINDOWS(
            "no demo beside the test programs: the zip's first start is the setup test's");
        Create();
        const QString demo = QDir::toNativeSeparators(QDir::cleanPath(BinDir() + "/../demo"));
        QCOMPARE(W()->DEPath->text(), demo);
        QVERIFY2(m_seam->errorBoxes.isEmpty(), qPrintable(m_seam->errorBoxes.join('\n')));
        QCOMPARE(W()->PC->currentIndex(), 1);
        QCOMPARE(W()->LBDate->count(), 7);
        QVERIFY(W()->CLBLang->count() > 0);
        QVERIFY(!QFile::exists(m_ini));
        // The quota tab's period: the demo week holds no whole month, so all of it.
        QCOMPARE(W()->TabSheet3->CBFrom->currentText(), ShortDateText(QDate(2006, 6, 13)));
        QCOMPARE(W()->TabSheet3->CBTo->currentText(), ShortDateText(QDate(2006, 6, 19)));
    }

    void demoFolderFromTheProgramsPath() {
        const QString root = m_tmp->path();
        QDir().mkpath(root + "/usr/bin");
        QDir().mkpath(root + "/usr/share/velmora/demo");
        QDir().mkpath(root + "/build/bin");
        QDir().mkpath(root + "/build/demo");
        QDir().mkpath(root + "/bare/bin");
        QCOMPARE(settings::DemoFolderFor(root + "/usr/bin"),
                 QDir::toNativeSeparators(root + "/usr/share/velmora/demo"));
        QCOMPARE(settings::DemoFolderFor(root + "/build/bin"),
                 QDir::toNativeSeparators(root + "/build/demo"));
        QCOMPARE(settings::DemoFolderFor(root + "/bare/bin"), QString());
    }

    void quotaTabShowsTheFileRule_data() {
        QTest::addColumn<QByteArray>("quota");
        QTest::addColumn<QStringList>("shown"); // threshold, basis, intervals, seconds, EU share
        QTest::addColumn<QStringList>("withoutWords");
        QTest::addColumn<QStringList>("eu");
        QTest::newRow("no section: the law's defaults")
            << QByteArray() << QStringList{"40", "по песням", "7-13,15-21", "90", "60"}
            << QStringList() << QStringList();
        QTest::newRow("the licence's default threshold")
            << QByteArray("[Quota]\r\nEuLanguages=English\r\n")
            << QStringList{"25", "по песням", "7-13,15-21", "90", "60"} << QStringList()
            << QStringList{"English"};
        QTest::newRow("every key")
            << QByteArray("[Quota]\r\nThreshold=35.5\r\nIntervals=8-12, 16-20\r\nBasis=Time\r\n"
                          "MinSongSeconds=60\r\nWithoutWords=" +
                          Cp1251("Без слів") + "\r\nEuLanguages=English,Polski\r\nEuShare=70\r\n")
            << QStringList{"35.5", "по времени звучания", "8-12, 16-20", "60", "70"}
            << QStringList{"Без слів"} << QStringList{"English", "Polski"};
        QTest::newRow("an unusable basis shown as written")
            << QByteArray("[Quota]\r\nBasis=minutes\r\n")
            << QStringList{"40", "minutes", "7-13,15-21", "90", "60"} << QStringList()
            << QStringList();
    }

    void quotaTabShowsTheFileRule() {
        QFETCH(QByteArray, quota);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, withoutWords);
        QFETCH(QStringList, eu);
        const QString db = m_tmp->filePath("db");
        WriteDatabase(db, {kJan1, kFeb1}, {"Українська", "English", "Без слів"});
        WriteBytes(m_ini, Settings(db, {"Українська"}) + quota);
        Create();
        QCOMPARE(QStringList(
                     {Edit(QuotaKeyId::Threshold)->text(), Choice(QuotaKeyId::Basis)->currentText(),
                      Edit(QuotaKeyId::Intervals)->text(), Edit(QuotaKeyId::MinSongSeconds)->text(),
                      Edit(QuotaKeyId::EuShare)->text()}),
                 shown);
        const auto ticked = [](const QListWidget *list) {
            QStringList names;
            for (int i = 0; i < list->count(); ++i) {
                if (list->item(i)->checkState() == Qt::Checked)
                    names << list->item(i)->text();
            }
            return names;
        };
        QCOMPARE(ticked(List(QuotaKeyId::WithoutWords)), withoutWords);
        QCOMPARE(ticked(List(QuotaKeyId::EuLanguages)), eu);
        // The language list's names first; a name the list lacks after them.
        QCOMPARE(Items(List(QuotaKeyId::EuLanguages)).mid(0, 3),
                 QStringList({"Українська", "English", "Без слів"}));
        QCOMPARE(W()->TabSheet3->CBFrom->count(), 2);
        QCOMPARE(W()->TabSheet3->CBFrom->currentText(), ShortDateText(kJan1));
        QCOMPARE(W()->TabSheet3->CBTo->currentText(), ShortDateText(kFeb1));
    }

    // The default period is the last whole month among the dates.
    void quotaPeriodIsTheLastWholeMonth() {
        QList<QDate> dates;
        for (QDate d(2024, 1, 1); d <= QDate(2024, 3, 5); d = d.addDays(1))
            dates << d;
        const QString db = m_tmp->filePath("db");
        WriteDatabase(db, dates, {"Українська"});
        WriteBytes(m_ini, Settings(db));
        Create();
        QCOMPARE(W()->TabSheet3->CBFrom->currentData().toDate(), QDate(2024, 2, 1));
        QCOMPARE(W()->TabSheet3->CBTo->currentData().toDate(), QDate(2024, 2, 29));
    }

    // A save writes a key only where it differs from its default, removes a key set back to its
    // default, and keeps what the tab does not show; the report command then reads that rule.
    void quotaSaveWritesTheKeysAndKeepsOthers() {
        const QString db = m_tmp->filePath("db");
        WriteDatabase(db, {kJan1}, {"Українська", "English", "Без слів"});
        WriteBytes(m_ini, Settings(db, {"Українська"}) +
                              "[Quota]\r\nThreshold=35\r\nBasis=time\r\nNote=kept\r\n");
        Create();
        Edit(QuotaKeyId::Threshold)->setText("40");    // back to the default: the key goes
        Choice(QuotaKeyId::Basis)->setCurrentIndex(0); // songs, the default: the key goes
        Edit(QuotaKeyId::MinSongSeconds)->setText("60");
        Edit(QuotaKeyId::Intervals)->setText("7-13,15-21");
        List(QuotaKeyId::WithoutWords)->item(2)->setCheckState(Qt::Checked);
        W()->TabSheet3->BtnQuotaSave->click();
        QVERIFY2(m_seam->errorBoxes.isEmpty(), qPrintable(m_seam->errorBoxes.join('\n')));
        QVERIFY(m_seam->applicationErrors.isEmpty());
        const QByteArray saved = ReadBytes(m_ini);
        QVERIFY2(saved.endsWith("[Quota]\r\nNote=kept\r\nMinSongSeconds=60\r\nWithoutWords=" +
                                Cp1251("Без слів") + "\r\n"),
                 saved.constData());
        QVERIFY(saved.startsWith(Settings(db, {"Українська"})));

        // Ticking an EU language moves a threshold that shows the default along with it, and
        // unticking it before a save moves it back: a station without the licence gets no
        // threshold of 25 written.
        List(QuotaKeyId::EuLanguages)->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(Edit(QuotaKeyId::Threshold)->text(), QStringLiteral("25"));
        List(QuotaKeyId::EuLanguages)->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(Edit(QuotaKeyId::Threshold)->text(), QStringLiteral("40"));
        W()->TabSheet3->BtnQuotaSave->click();
        QVERIFY(!ReadBytes(m_ini).contains("Threshold"));
        QCOMPARE(ReadQuotaRule(LoadParms(m_ini)).thresholdTenths, 400);
        // So that the key stays unwritten and follows the licence.
        List(QuotaKeyId::EuLanguages)->item(1)->setCheckState(Qt::Checked);
        QCOMPARE(Edit(QuotaKeyId::Threshold)->text(), QStringLiteral("25"));
        W()->TabSheet3->BtnQuotaSave->click();
        const QuotaRule rule = ReadQuotaRule(LoadParms(m_ini));
        QCOMPARE(rule.thresholdTenths, 250);
        QCOMPARE(rule.euLanguages, QStringList{"English"});
        QCOMPARE(rule.minSongSeconds, 60);
        QCOMPARE(rule.withoutWords, QStringList{"Без слів"});
        QCOMPARE(rule.basis, QuotaBasis::Songs);
        QVERIFY(!ReadBytes(m_ini).contains("Threshold"));
        // A threshold typed by the user is written, and stays when the licence goes.
        Edit(QuotaKeyId::Threshold)->setText("30,5");
        List(QuotaKeyId::EuLanguages)->item(1)->setCheckState(Qt::Unchecked);
        QCOMPARE(Edit(QuotaKeyId::Threshold)->text(), QStringLiteral("30,5"));
        W()->TabSheet3->BtnQuotaSave->click();
        QCOMPARE(ReadQuotaRule(LoadParms(m_ini)).thresholdTenths, 305);
        QVERIFY(ReadBytes(m_ini).contains("Threshold=30.5\r\n"));
    }

    void quotaBadValueWritesNothing_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        QTest::newRow("threshold not a number") << "EdThreshold"
                                                << "сорок"
                                                << "Порог";
        QTest::newRow("threshold over 100") << "EdThreshold"
                                            << "100.5"
                                            << "Порог";
        QTest::newRow("threshold two decimals") << "EdThreshold"
                                                << "40.25"
                                                << "Порог";
        QTest::newRow("an hour past 23") << "EdIntervals"
                                         << "7-13,15-24"
                                         << "Интервалы, часы";
        QTest::newRow("an interval backwards") << "EdIntervals"
                                               << "13-7"
                                               << "Интервалы, часы";
        QTest::newRow("seconds with a fraction") << "EdMinSongSeconds"
                                                 << "1.5"
                                                 << "Песня от, секунд";
        QTest::newRow("seconds past an hour") << "EdMinSongSeconds"
                                              << "3601"
                                              << "Песня от, секунд";
        QTest::newRow("EU share") << "EdEuShare"
                                  << "-1"
                                  << "Доля языков ЕС";
    }

    void quotaBadValueWritesNothing() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, caption);
        const QString db = m_tmp->filePath("db");
        WriteDatabase(db, {kJan1}, {"Українська", "English"});
        const QByteArray before = Settings(db) + "[Quota]\r\nThreshold=35\r\n";
        WriteBytes(m_ini, before);
        Create();
        Edit(QuotaKeyId::MinSongSeconds)
            ->setText("60"); // a good change beside the bad one is not written either
        W()->findChild<QLineEdit *>(field)->setText(value);
        ViewerRecorder viewer;
        const TemporaryFilesIn shownWorkbooks(m_tmp->path());
        for (QPushButton *button : {W()->TabSheet3->BtnQuotaSave, W()->TabSheet3->BtnSummary}) {
            m_seam->clear();
            button->click();
            QCOMPARE(m_seam->errorBoxes.size(), 1);
            const QString box = m_seam->errorBoxes.first();
            QVERIFY2(box.contains("«" + value + "»") && box.contains(caption), qPrintable(box));
            QVERIFY(m_seam->applicationErrors.isEmpty());
        }
        QCOMPARE(ReadBytes(m_ini), before);
        QVERIFY(viewer.shown.isEmpty());
    }

    // The tab's summary is the command's, cell for cell and with its chart, for the same period
    // and rule; the tab's rule, saved, is the one the command reads.
    void summaryEqualsTheCommands() {
        const QString demo = m_tmp->filePath(QStringLiteral("demo"));
        const QString demoMade = MakeDemo(demo, m_ini);
        QVERIFY2(demoMade.isEmpty(), qPrintable(demoMade));
        Create();
        QCOMPARE(W()->TabSheet3->CBFrom->currentData().toDate(), QDate(2006, 6, 13));
        W()->TabSheet3->CBTo->setCurrentIndex(W()->TabSheet3->CBTo->findData(QDate(2006, 6, 17)));
        Edit(QuotaKeyId::Intervals)->setText("6-9,18-21");
        Edit(QuotaKeyId::MinSongSeconds)->setText("120");
        W()->TabSheet3->BtnQuotaSave->click();

        ViewerRecorder viewer;
        const TemporaryFilesIn shownWorkbooks(m_tmp->path());
        // Unasked, the summary alone: its sheet prints the summary and the chart, no evidence.
        QVERIFY(!W()->TabSheet3->CBEvidence->isChecked());
        W()->TabSheet3->BtnSummary->click();
        QCOMPARE(viewer.shown.size(), 1);
        const WorkbookDump alone = DumpWorkbook(viewer.shown.takeFirst());
        QVERIFY2(alone.ok(), qPrintable(alone.error));
        QCOMPARE(alone.root.value(QStringLiteral("sheets")).toArray(),
                 QJsonArray{QStringLiteral("Квота")});
        // Asked for, the items and the plays follow, as the command's workbook has them.
        W()->TabSheet3->CBEvidence->setChecked(true);
        m_seam->clear();
        W()->TabSheet3->BtnSummary->click();
        QVERIFY2(m_seam->applicationErrors.isEmpty(),
                 qPrintable(m_seam->applicationErrors.join('\n')));
        QVERIFY(m_seam->errorBoxes.isEmpty());
        QCOMPARE(m_seam->cursor, QList<bool>({true, false}));
        QCOMPARE(viewer.shown.size(), 1);

        const QString out = m_tmp->filePath(QStringLiteral("out"));
        QProcess command;
        command.start(BinDir() + QStringLiteral("/velmora-report"),
                      {QStringLiteral("--ini"), m_ini, QStringLiteral("--out"), out,
                       QStringLiteral("--summary-only"), QStringLiteral("2006-06-13..2006-06-17")});
        QVERIFY(command.waitForFinished(600000));
        QVERIFY2(command.exitCode() == 0, command.readAllStandardError().constData());
        const QString made =
            out + QStringLiteral("/Квота за %1 - %2.xlsx")
                      .arg(FileDate(QDate(2006, 6, 13)), FileDate(QDate(2006, 6, 17)));
        const WorkbookDump window = DumpWorkbook(viewer.shown.first());
        const WorkbookDump byCommand = DumpWorkbook(made);
        QVERIFY2(window.ok() && byCommand.ok(), qPrintable(window.error + byCommand.error));
        QVERIFY(!window.root.value("charts").toArray().isEmpty());
        QCOMPARE(window.root, byCommand.root);
        // The rule the tab set: the shortest song and the intervals, in the sheet's own text.
        const QString all = QString::fromUtf8(QJsonDocument(window.root).toJson());
        QVERIFY(all.contains("120"));
        QVERIFY(all.contains("06-09") || all.contains("6-9"));
    }

    // A date of the period without a row in the table is a gap in the log, not a day without
    // songs: the quota tab's days say so, and tell it from a day of a jingle alone.
    void quotaTabNamesAGap() {
        const QString db = m_tmp->filePath("db");
        QDir().mkpath(db);
        const QDate jan4(2024, 1, 4);
        pxw::WritePlaylist(
            db + "/PlayList.db",
            {PlaylistItem(kJan1, 8, 1, 180000, false, "Song 1", "Artist", "Українська"),
             PlaylistItem(kJan2, 8, 1, 30000, true, "jingle", {}, {}),
             PlaylistItem(jan4, 8, 1, 180000, false, "Song 2", "Artist", "Українська")});
        pxw::WriteStyles(db + "/UseStyle.db", {{3, "Українська"}});
        WriteBytes(m_ini, Settings(db, {"Українська"}));
        Create();
        Show();
        W()->PC->setCurrentWidget(W()->TabSheet3); // its list laid out as the user sees it
        const QListWidget *days = W()->TabSheet3->LBDays;
        QCOMPARE(days->count(), 4);
        // Fitted to the list's width once the layout has given it one.
        QTRY_COMPARE(days->item(2)->text(), ShortDateText(kJan3) + ": нет записей");
        QVERIFY2(days->item(2)->toolTip().startsWith(ShortDateText(kJan3) + ": нет записей"),
                 qPrintable(days->item(2)->toolTip()));
        QCOMPARE(days->item(1)->text(), ShortDateText(kJan2) + ": нет песен");
        QCOMPARE(days->item(3)->text(), ShortDateText(jan4) + ": выполнена");
    }

    // The short verdict names the interval furthest under the threshold and what it lacks,
    // not the first that missed nor the one that lacks the most songs: the whole day lacks 5
    // songs at 35%, 07-13 only 2 at 20%.
    void shortVerdictNamesTheWorstInterval() {
        const QString db = m_tmp->filePath("db");
        QDir().mkpath(db);
        std::vector<pxw::PlaylistRow> rows;
        const auto songs = [&](int hour, int count, int domestic) {
            for (int i = 0; i < count; ++i)
                rows.push_back(PlaylistItem(kJan1, hour, i + 1, 180000, false,
                                            QStringLiteral("Song %1.%2").arg(hour).arg(i), "Artist",
                                            i < domestic ? "Українська" : "English"));
        };
        songs(9, 10, 2);
        songs(16, 10, 5);
        for (int hour : {0, 1, 2, 3, 4, 5, 22, 23})
            songs(hour, 10, hour < 4 ? 4 : 3);
        pxw::WritePlaylist(db + "/PlayList.db", rows);
        pxw::WriteStyles(db + "/UseStyle.db", {{3, "Українська"}, {3, "English"}});
        WriteBytes(m_ini, Settings(db, {"Українська"}));
        Create();
        Show();
        ViewerRecorder viewer;
        const TemporaryFilesIn shownWorkbooks(m_tmp->path());
        W()->LBDate->setCurrentRow(0);
        W()->BtnExec->click();
        QCOMPARE(viewer.shown.size(), 1);
        QTRY_VERIFY2(
            W()->StatusBar->currentMessage().contains("не выполнена в 07-13, не хватает песен: 2"),
            qPrintable(W()->StatusBar->currentMessage()));
    }

    // After a report the status bar gives the date's verdict over the whole day and each
    // interval, whatever hours the report took, with the songs that lack a listed language.
    void verdictAfterTheReport() {
        const QString db = m_tmp->filePath("db");
        QDir().mkpath(db);
        std::vector<pxw::PlaylistRow> rows;
        int n = 0;
        const auto song = [&](int hour, const QString &language) {
            rows.push_back(PlaylistItem(kJan1, hour, n, 180000, false,
                                        QStringLiteral("Song %1").arg(n), "Artist", language));
            ++n;
        };
        // 07-13: one domestic song of four (25%, one song short); 15-21: three of three; the
        // whole day four of eight with the untagged song at 3 o'clock.
        song(3, QString());
        song(8, "Українська");
        for (int i = 0; i < 3; ++i)
            song(9, "English");
        for (int i = 0; i < 3; ++i)
            song(16, "Українська");
        pxw::WritePlaylist(db + "/PlayList.db", rows);
        pxw::WriteStyles(db + "/UseStyle.db", {{3, "Українська"}, {3, "English"}});
        WriteBytes(m_ini, Settings(db, {"Українська"}));
        Create();
        Show(); // the bar's room is its width once the window is laid out
        ViewerRecorder viewer;
        const TemporaryFilesIn shownWorkbooks(m_tmp->path());
        // Only hour 16 in the report; the verdict is the whole day's and each interval's.
        const auto report = [this]() {
            W()->LBDate->setCurrentRow(0);
            W()->RxS->SetValue(16);
            W()->RxE->SetValue(16);
            W()->BtnExec->click();
        };
        report();
        QVERIFY2(m_seam->applicationErrors.isEmpty(),
                 qPrintable(m_seam->applicationErrors.join('\n')));
        QCOMPARE(viewer.shown.size(), 1);
        // The whole verdict in the bar's hint; the bar shows what fits its width.
        QCOMPARE(W()->StatusBar->toolTip(),
                 ShortDateText(kJan1) +
                     QStringLiteral(": квота 40% по песням не выполнена: 07-13 — %1, не хватает "
                                    "песен: 1. Песен без языка из списка: 1")
                         .arg(Share(25.0)));
        QVERIFY2(W()->StatusBar->currentMessage().startsWith(ShortDateText(kJan1) + ": "),
                 qPrintable(W()->StatusBar->currentMessage()));
        // Shortened, it names the interval that missed and what it lacks.
        QTRY_VERIFY2(
            W()->StatusBar->currentMessage().contains("не выполнена в 07-13, не хватает песен: 1"),
            qPrintable(W()->StatusBar->currentMessage()));

        // Under an EU-language licence: the threshold follows it (25%), and the licence's verdict
        // is told by its own share (60%), not the threshold. English is 3 of the 8 songs.
        WriteBytes(m_ini, Settings(db, {"Українська"}) + "[Quota]\r\nEuLanguages=English\r\n");
        report();
        QCOMPARE(W()->StatusBar->toolTip(),
                 ShortDateText(kJan1) +
                     QStringLiteral(": квота 25% по песням выполнена, на грани: 07-13 — %1; языки "
                                    "ЕС 60%: не выполнено: сутки — %2; 15-21 — %3. Песен без "
                                    "языка из списка: 1")
                         .arg(Share(25.0), Share(37.5), Share(0.0)));

        // An unusable key: the report is made all the same, and the status bar names the key.
        WriteBytes(m_ini, Settings(db, {"Українська"}) + "[Quota]\r\nMinSongSeconds=abc\r\n");
        report();
        QCOMPARE(viewer.shown.size(), 3);
        QVERIFY2(W()->StatusBar->toolTip().contains("MinSongSeconds \"abc\""),
                 qPrintable(W()->StatusBar->toolTip()));
        QVERIFY(m_seam->errorBoxes.isEmpty());

        // A report refused for want of a date leaves no verdict of an earlier one.
        W()->LBDate->clearSelection();
        W()->BtnExec->click();
        QCOMPARE(W()->StatusBar->currentMessage(), QString());
        QCOMPARE(W()->StatusBar->toolTip(), QString());
    }

    void windowAndControls() {
        Create();
        QCOMPARE(W()->objectName(), QStringLiteral("UVELMORA"));
        QCOMPARE(W()->windowTitle(), QStringLiteral("Вывод информации из плейлиста"));
        QCOMPARE(W()->font().pointSize(), 8);
        // The outline face that fonts-wine keeps outside the system's font list is found.
        if (HasDebiansOutlineFace())
            QCOMPARE(W()->font().family(), QStringLiteral("MS Sans Serif"));
        QCOMPARE(W()->windowIcon().availableSizes().size(), 8);
        QVERIFY(W()->windowIcon().availableSizes().contains(QSize(32, 32)));
        Show();
        SKIP_ON_WINDOWS("the original's pixels are this platform's, in fonts-wine's face: "
                        "Windows' style draws frames and lines its own way");
        // The original's client area, grown by the quota tab's row of the summary's evidence check
        // box, and the status bar of the quota's verdict below it.
        const int status = W()->StatusBar->height();
        QVERIFY(status > 0 && status <= 30);
        QCOMPARE(W()->size(), QSize(381, 513 + 20 + status));
        QCOMPARE(W()->pos(), QPoint(355, 133));
        QCOMPARE(W()->PC->geometry(), QRect(0, 0, 381, 513 + 20));
        QCOMPARE(W()->StatusBar->geometry(), QRect(0, 513 + 20, 381, status));
        QCOMPARE(W()->PC->count(), 3);
        QCOMPARE(W()->PC->widget(0), W()->TabSheet1);
        QCOMPARE(W()->PC->widget(2), static_cast<QWidget *>(W()->TabSheet3));
        QCOMPARE(W()->PC->tabText(0), QStringLiteral("Построение отчета"));
        QCOMPARE(W()->PC->tabText(1), QStringLiteral("Настройка"));
        QCOMPARE(W()->PC->tabText(2), QStringLiteral("Квота"));

        struct Placement {
            const char *name;
            QWidget *parent;
            QRect geometry;
            QString text;
        };
        const QList<Placement> placements = {
            {"LBDate", W()->TabSheet1, {0, 0, 153, 333}, {}},
            {"BtnExec", W()->TabSheet1, {64, 436, 265, 41}, "Выполнить"},
            {"Label7", W()->TabSheet1, {172, 4, 167, 13}, "Считать \"отечественным\" языки"},
            {"CLBLang", W()->TabSheet1, {160, 24, 193, 245}, {}},
            {"Memo1", W()->TabSheet1, {0, 352, 365, 65}, {}},
            {"Panel1", W()->TabSheet1, {160, 272, 193, 61}, {}},
            {"Label6", W()->Panel1, {15, 8, 156, 13}, "Выводить данные в интервале"},
            {"RxS", W()->Panel1, {28, 28, 53, 21}, {}},
            {"RxE", W()->Panel1, {108, 28, 53, 21}, {}},
            {"Label1", W()->TabSheet2, {12, 8, 116, 13}, "Путь к папке с базами"},
            {"DEPath", W()->TabSheet2, {12, 24, 333, 21}, {}},
            {"Label2", W()->TabSheet2, {12, 56, 74, 13}, "Название ТРК"},
            {"TRK", W()->TabSheet2, {12, 72, 333, 21}, {}},
            {"Label3", W()->TabSheet2, {12, 112, 42, 13}, "Частота"},
            {"Freq", W()->TabSheet2, {12, 128, 89, 21}, {}},
            {"Label4", W()->TabSheet2, {154, 112, 30, 13}, "Город"},
            {"Town", W()->TabSheet2, {152, 128, 193, 21}, {}},
            {"Label5", W()->TabSheet2, {12, 168, 110, 13}, "ФИО ответственного"},
            {"FIO", W()->TabSheet2, {12, 184, 333, 21}, {}},
            {"BtnSave", W()->TabSheet2, {112, 232, 105, 25}, "Сохранить"},
            {"Bevel1", W()->TabSheet2, {16, 272, 337, 9}, {}},
        };
        for (const Placement &placement : placements) {
            auto *widget = W()->findChild<QWidget *>(QLatin1String(placement.name));
            QVERIFY2(widget, placement.name);
            QCOMPARE(widget->parentWidget(), placement.parent);
            if (qobject_cast<QLabel *>(widget)) {
                // A label grows to its caption when the substitute font is wider.
                QCOMPARE(widget->pos(), placement.geometry.topLeft());
                QCOMPARE(widget->size(), placement.geometry.size().expandedTo(widget->sizeHint()));
            } else {
                QCOMPARE(widget->geometry(), placement.geometry);
            }
            // Only a caption that would not fit has a smaller font (captionsFit).
            QCOMPARE(widget->font().family(), W()->font().family());
            QVERIFY(widget->font().pointSizeF() <= 8);
            if (auto *label = qobject_cast<QLabel *>(widget))
                QCOMPARE(label->text(), placement.text);
            if (auto *box = qobject_cast<QCheckBox *>(widget))
                QCOMPARE(box->text(), placement.text);
            if (auto *button = qobject_cast<QPushButton *>(widget)) {
                QCOMPARE(button->text(), placement.text);
                QVERIFY(!button->autoDefault() && !button->isDefault());
                QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
            }
        }
        QCOMPARE(W()->LBDate->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(W()->CLBLang->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(W()->RxS->toolTip(), QStringLiteral("Начиная с"));
        QCOMPARE(W()->RxE->toolTip(), QStringLiteral("Последний час, включенный в отчет"));
        QCOMPARE(W()->Memo1->toPlainText().split(QLatin1Char('\n')),
                 QStringList({"Для работы программы необходимо её устанавливать в папку с ",
                              "установленным Orvantis Office ",
                              "и иметь установленный MicroSoft Excel (2000-2003)"}));
        QVERIFY(W()->Memo1->isReadOnly());
        QCOMPARE(W()->Memo1->alignment(), Qt::AlignHCenter);
        QVERIFY(!W()->LBDate->isSortingEnabled());
        QVERIFY(!W()->CLBLang->isSortingEnabled());

        // The tab order within each tab.
        auto chain = [](QWidget *first, int count) {
            QStringList names;
            for (QWidget *w = first; names.size() < count; w = w->nextInFocusChain()) {
                if (w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty() &&
                    !w->objectName().startsWith(QLatin1String("qt_")))
                    names << w->objectName();
            }
            return names;
        };
        QCOMPARE(chain(W()->LBDate, 6),
                 QStringList({"LBDate", "BtnExec", "CLBLang", "Memo1", "RxS", "RxE"}));
        QCOMPARE(chain(W()->DEPath, 6),
                 QStringList({"DEPath", "TRK", "Freq", "Town", "FIO", "BtnSave"}));

        // The quota tab is laid out from its keys' rows: the fields line by line, each caption
        // over its field, the save under the first column, then the period and the summary.
        QuotaTab *quota = W()->TabSheet3;
        W()->PC->setCurrentWidget(quota);
        QCOMPARE(
            chain(quota->FieldOf(QuotaKeyId::Threshold), 14),
            QStringList({"EdThreshold", "EdMargin", "CBBasis", "EdIntervals", "EdMinSongSeconds",
                         "CLBWithoutWords", "CLBEuLanguages", "EdEuShare", "BtnQuotaSave", "CBFrom",
                         "CBTo", "LBDays", "CBEvidence", "BtnSummary"}));
        QTRY_VERIFY(quota->BtnSummary->geometry().bottom() > 400);
        for (const QuotaKey &key : QuotaKeys()) {
            const QRect caption = quota->Caption(key.id)->geometry();
            const QRect field = quota->FieldOf(key.id)->geometry();
            QCOMPARE(quota->Caption(key.id)->text(), QString::fromUtf8(key.caption));
            QVERIFY2(caption.left() == field.left() && caption.bottom() < field.top() &&
                         field.top() - caption.bottom() < 8,
                     key.name);
            QVERIFY2(field.right() <= quota->LBDays->geometry().right(), key.name);
        }
        const auto right = [quota](QuotaKeyId a, QuotaKeyId b) {
            return quota->FieldOf(a)->geometry().right() < quota->FieldOf(b)->x();
        };
        QVERIFY(right(QuotaKeyId::Threshold, QuotaKeyId::Margin));
        QVERIFY(right(QuotaKeyId::Margin, QuotaKeyId::Basis));
        QVERIFY(right(QuotaKeyId::Intervals, QuotaKeyId::MinSongSeconds));
        QVERIFY(right(QuotaKeyId::WithoutWords, QuotaKeyId::EuLanguages));
        QCOMPARE(quota->FieldOf(QuotaKeyId::EuShare)->x(),
                 quota->FieldOf(QuotaKeyId::EuLanguages)->x());
        QCOMPARE(quota->BtnQuotaSave->x(), quota->FieldOf(QuotaKeyId::WithoutWords)->x());
        QCOMPARE(quota->BtnQuotaSave->geometry().bottom(),
                 quota->FieldOf(QuotaKeyId::EuShare)->geometry().bottom());
        QVERIFY(quota->Bevel2->y() > quota->BtnQuotaSave->geometry().bottom());
        QVERIFY(quota->LBDays->geometry().bottom() < quota->BtnSummary->y());
        for (auto [button, size, text] :
             {std::tuple(quota->BtnQuotaSave, QSize(105, 25), "Сохранить"),
              std::tuple(quota->BtnSummary, QSize(265, 41), "Сводка")}) {
            QCOMPARE(button->size(), size);
            QCOMPARE(button->text(), QString::fromUtf8(text));
            QVERIFY(!button->autoDefault() && !button->isDefault());
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
        }
        QCOMPARE(quota->BtnSummary->geometry().center().x(),
                 quota->LBDays->geometry().center().x());
        W()->PC->setCurrentWidget(W()->TabSheet1);

        // Resizing moves nothing but the page control's size.
        W()->resize(600, 700 + status);
        QTRY_COMPARE(W()->PC->geometry(), QRect(0, 0, 600, 700));
        QCOMPARE(W()->LBDate->geometry(), QRect(0, 0, 153, 333));
        QCOMPARE(W()->BtnSave->geometry(), QRect(112, 232, 105, 25));
    }

    void captionsFit_data() {
        QTest::addColumn<QString>("family");
        QTest::newRow("the window's own font") << QString();
        // The usual sans faces of a Debian desktop: wider than the window was laid out for.
        QTest::newRow("DejaVu Sans") << QStringLiteral("DejaVu Sans");
        QTest::newRow("DejaVu Sans Condensed") << QStringLiteral("DejaVu Sans Condensed");
        QTest::newRow("Liberation Sans") << QStringLiteral("Liberation Sans");
    }

    // Every caption and memo line shows whole: no clipped text, no extra line.
    void captionsFit() {
        QFETCH(QString, family);
        Create();
        Show();
        if (!family.isEmpty()) {
            if (!QFontDatabase::families().contains(family))
                QSKIP("the face is not installed here");
            QFont font(family);
            font.setPointSize(8);
            W()->setFont(font);
        }
        m_window.checkCaptionsFit(W()->font().family() == QStringLiteral("MS Sans Serif"));
    }

private:
    void Create() { m_window.open(m_ini, false); }
    void Show() {
        W()->show();
        W()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(W()));
    }
    TUVELMORA *W() const { return m_window.get(); }
    QLineEdit *Edit(QuotaKeyId id) const { return W()->TabSheet3->FieldOf<QLineEdit>(id); }
    QComboBox *Choice(QuotaKeyId id) const { return W()->TabSheet3->FieldOf<QComboBox>(id); }
    QListWidget *List(QuotaKeyId id) const { return W()->TabSheet3->FieldOf<QListWidget>(id); }

    QString m_ini;
    QString m_oldCurrent;
};

QTEST_MAIN(TestWindow)
#include "tst_window.moc"
