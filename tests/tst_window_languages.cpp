#include "app/DirectoryEdit.h"
#include "app/Languages.h"
#include "app/Main.h"
#include "app/QuotaTab.h"
#include "office/Automation.h"
#include "office/Workbook.h"
#include "report/ReportTable.h"
#include "spreadsheet/UExcel.h"
#include "spreadsheet/UExcelState.h"
#include "tests/support/Bytes.h"
#include "tests/support/PlaylistItem.h"
#include "tests/support/TestSupport.h"
#include "tests/support/ViewerRecorder.h"
#include "tests/support/WindowDriver.h"
#include "tools/pxwrite/PxWriter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

const QDate kDay(2024, 1, 1);
const char *const kChildMode = "--window-language-of-this-environment";

// Every translation file with its language.
const QStringList kLanguages{QStringLiteral("uk"), QStringLiteral("en")};

QString TsFile(const QString &language) {
    return SourceDir() + QStringLiteral("/translations/velmora_%1.ts").arg(language);
}

struct TsMessage {
    QString context;
    QString source;
    QString translation;
    QString type; // "unfinished", "vanished", "obsolete" or empty for a finished one
};

QList<TsMessage> ReadTs(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<TsMessage> messages;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("message")) {
            messages.append({context, {}, {}, {}});
        } else if (xml.name() == QLatin1String("source") && !messages.isEmpty()) {
            messages.last().source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation") && !messages.isEmpty()) {
            messages.last().type = xml.attributes().value(QLatin1String("type")).toString();
            messages.last().translation = xml.readElementText();
        }
    }
    return xml.hasError() ? QList<TsMessage>() : messages;
}

// Russian letters that Ukrainian does not have: a Ukrainian text holding one is Russian left over.
bool HasRussianOnlyLetter(const QString &text) {
    return text.contains(QRegularExpression(QStringLiteral("[ЫыЭэЪъЁё]")));
}

bool HasCyrillic(const QString &text) {
    for (const QChar c : text) {
        if (c.unicode() >= 0x0400 && c.unicode() <= 0x04FF)
            return true;
    }
    return false;
}

// A playlist database of one day, one song at 6 o'clock.
void WriteDatabase(const QString &folder) {
    QDir().mkpath(folder);
    pxw::WritePlaylist(folder + QStringLiteral("/PlayList.db"),
                       {PlaylistItem(kDay, 6, 0, 180000, false, QStringLiteral("Song"),
                                     QStringLiteral("Artist"), QStringLiteral("Українська"))});
    pxw::WriteStyles(folder + QStringLiteral("/UseStyle.db"), {{3, QStringLiteral("Українська")}});
}

// January 2024 under an EU-language licence (English; the threshold follows it to 25%), the first
// days each a case of the verdict: the 1st met clearly with the licence missed, the 2nd met on
// the threshold itself (a near miss) with the licence met, the 3rd missed by one song, the 4th
// met clearly with the licence met, the 5th a jingle and no song (a verdict short enough for
// the bar in every language); the rest of the month of shares that vary, so that its
// lines are of many lengths.
const QDate kJanuary(2024, 1, 1);
QString WriteJanuary(const QString &folder) {
    const QString ukrainian = QStringLiteral("Українська");
    const QString english = QStringLiteral("English");
    QDir().mkpath(folder);
    std::vector<pxw::PlaylistRow> rows;
    const auto air = [&rows](int day, int hour, const QStringList &languages) {
        for (const QString &language : languages)
            rows.push_back(PlaylistItem(kJanuary.addDays(day - 1), hour, int(rows.size()), 200000,
                                        false, QStringLiteral("Song %1").arg(rows.size()),
                                        QStringLiteral("Artist"), language));
    };
    air(1, 3, {english});
    air(1, 8, {ukrainian, ukrainian});
    air(1, 16, {ukrainian, ukrainian});
    air(2, 8, {ukrainian, english, english, english});
    air(3, 8, {english, english, english, english});
    air(4, 8, {ukrainian, ukrainian, english, english, english, english});
    rows.push_back(PlaylistItem(kJanuary.addDays(4), 8, int(rows.size()), 30000, true,
                                QStringLiteral("Jingle"), QString(), QString()));
    for (int day = 6; day <= 31; ++day) {
        QStringList morning;
        const int songs = 3 + day % 5;
        for (int i = 0; i < songs; ++i)
            morning << (i < day % (songs + 1) ? ukrainian : english);
        air(day, 8, morning);
        air(day, 16, {day % 2 ? ukrainian : english, english, day % 3 ? english : QString()});
    }
    pxw::WritePlaylist(folder + QStringLiteral("/PlayList.db"), rows);
    pxw::WriteStyles(folder + QStringLiteral("/UseStyle.db"), {{3, ukrainian}, {3, english}});
    const QString ini = folder + QStringLiteral("/velmora.ini");
    QFile file(ini);
    if (file.open(QIODevice::WriteOnly))
        file.write("[Parms]\r\nPath=" + Cp1251(folder) + "\r\n[Language]\r\nL1=" +
                   Cp1251(ukrainian) + "\r\n[Quota]\r\nEuLanguages=English\r\n");
    return ini;
}

// The width the status bar draws its message in, as QStatusBar lays it out: from 6 pixels in to
// 12 before its right edge, or to its size grip where one shows. Text beyond is cut.
int MessageRoom(const QStatusBar *bar) {
    int right = bar->width() - 12;
    for (const QSizeGrip *grip : bar->findChildren<QSizeGrip *>()) {
        if (grip->isVisible())
            right = std::min(right, grip->x());
    }
    return right - 6;
}

// The width a list draws a line's text in: its viewport less the item's text margins.
int LineRoom(const QListWidget *list) {
    const int margin = list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1;
    return list->viewport()->width() - 2 * margin;
}

// The child started by languageOfTheEnvironment: starts as the program does and prints the
// language it chose and the window's title.
int RunChild(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QTemporaryDir tmp;
    const QString language = InstallWindowLanguage();
    TUVELMORA window(tmp.filePath(QStringLiteral("velmora.ini")));
    QTextStream(stdout) << (language.isEmpty() ? QStringLiteral("ru") : language) << '\n'
                        << window.windowTitle() << '\n';
    return 0;
}

} // namespace

class TestWindowLanguages : public WindowTestCase {
    Q_OBJECT

private slots:
    void init() { startWindowTest(); }

    void cleanup() {
        finishWindowTest();
        InstallWindowLanguage({});
    }

    // The language comes from the environment as the program starts; LANGUAGE, LC_ALL,
    // LC_MESSAGES and LANG are all set, so the shell the test runs in does not count.
    void languageOfTheEnvironment_data() {
        QTest::addColumn<QString>("languageVariable");
        QTest::addColumn<QString>("lcAll");
        QTest::addColumn<QString>("lcMessages");
        QTest::addColumn<QString>("lang");
        QTest::addColumn<QString>("expected");
        QTest::newRow("uk_UA") << ""
                               << "uk_UA.UTF-8"
                               << ""
                               << ""
                               << "uk";
        QTest::newRow("en_US") << ""
                               << "en_US.UTF-8"
                               << ""
                               << ""
                               << "en";
        QTest::newRow("en_GB in LANG") << ""
                                       << ""
                                       << ""
                                       << "en_GB.UTF-8"
                                       << "en";
        QTest::newRow("ru_RU") << ""
                               << "ru_RU.UTF-8"
                               << ""
                               << ""
                               << "ru";
        QTest::newRow("C") << ""
                           << "C"
                           << ""
                           << "C"
                           << "ru";
        QTest::newRow("POSIX") << ""
                               << ""
                               << ""
                               << "POSIX"
                               << "ru";
        QTest::newRow("nothing set") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "ru";
        QTest::newRow("de_DE") << ""
                               << "de_DE.UTF-8"
                               << ""
                               << ""
                               << "ru";
        QTest::newRow("LANGUAGE before LC_ALL") << "en"
                                                << "ru_RU.UTF-8"
                                                << ""
                                                << ""
                                                << "en";
        QTest::newRow("LANGUAGE's first decides") << "ru:uk"
                                                  << "uk_UA.UTF-8"
                                                  << ""
                                                  << ""
                                                  << "ru";
        QTest::newRow("LANGUAGE uk:en") << "uk:en"
                                        << "en_US.UTF-8"
                                        << ""
                                        << ""
                                        << "uk";
        QTest::newRow("LC_MESSAGES before LANG") << ""
                                                 << ""
                                                 << "uk_UA.UTF-8"
                                                 << "en_US.UTF-8"
                                                 << "uk";
        QTest::newRow("LC_ALL before LC_MESSAGES") << ""
                                                   << "en_US.UTF-8"
                                                   << "uk_UA.UTF-8"
                                                   << ""
                                                   << "en";
    }

    void languageOfTheEnvironment() {
        QFETCH(QString, languageVariable);
        QFETCH(QString, lcAll);
        QFETCH(QString, lcMessages);
        QFETCH(QString, lang);
        QFETCH(QString, expected);
        SKIP_ON_WINDOWS("the locale's variables are Linux's: Windows gives the user's language");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const QList<std::pair<QString, QString>> values{
            {QStringLiteral("LANGUAGE"), languageVariable},
            {QStringLiteral("LC_ALL"), lcAll},
            {QStringLiteral("LC_MESSAGES"), lcMessages},
            {QStringLiteral("LANG"), lang}};
        for (const auto &[name, value] : values) {
            if (value.isEmpty())
                env.remove(name);
            else
                env.insert(name, value);
        }
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QLatin1String(kChildMode)});
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
        const QStringList lines =
            QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
        QVERIFY2(lines.size() >= 2, child.readAllStandardError().constData());
        QCOMPARE(lines.at(0), expected);
        const QString russianTitle = QStringLiteral("Вывод информации из плейлиста");
        if (expected == QLatin1String("ru"))
            QCOMPARE(lines.at(1), russianTitle);
        else
            QVERIFY2(lines.at(1) != russianTitle && !HasRussianOnlyLetter(lines.at(1)),
                     qPrintable(lines.at(1)));
    }

    // Every visible text of the window and of its boxes, under Ukrainian and English, is the
    // finished translation of the text the Russian window shows at the same place; the Russian
    // window is the original's.
    void textsInEachLanguage_data() {
        QTest::addColumn<QString>("language");
        for (const QString &language : kLanguages)
            QTest::newRow(qPrintable(language)) << language;
    }

    void textsInEachLanguage() {
        QFETCH(QString, language);
        const QMap<QString, QString> russian = Texts(QString());
        QCOMPARE(russian.value(QStringLiteral("UVELMORA title")),
                 QStringLiteral("Вывод информации из плейлиста"));
        QCOMPARE(russian.value(QStringLiteral("PC tab 1")), QStringLiteral("Настройка"));
        QCOMPARE(russian.value(QStringLiteral("Memo1")),
                 QStringLiteral("Для работы программы необходимо её устанавливать в папку с \n"
                                "установленным Orvantis Office \n"
                                "и иметь установленный MicroSoft Excel (2000-2003)"));
        QCOMPARE(russian.value(QStringLiteral("box 1")),
                 QStringLiteral("Не могу сформировать список дат. Проверьте путь к базам"));
        QCOMPARE(russian.value(QStringLiteral("box 2")), QStringLiteral("Выберите дату плейлиста"));
        QCOMPARE(russian.value(QStringLiteral("box 3")),
                 QStringLiteral("Не могу подсоедениться к MS Excel"));
        QCOMPARE(russian.value(QStringLiteral("box 4")),
                 QStringLiteral("Не могу подключиться к Excel !"));
        QCOMPARE(russian.value(QStringLiteral("box title")), QStringLiteral("Error"));
        QCOMPARE(russian.value(QStringLiteral("folder picker title")), QString());

        QHash<QString, QString> translationOf;
        for (const TsMessage &message : ReadTs(TsFile(language)))
            translationOf.insert(message.source, message.translation);
        const QMap<QString, QString> shown = Texts(language);
        QCOMPARE(shown.keys(), russian.keys());
        for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
            const QString &key = it.key();
            const QString &text = it.value();
            const QString source = russian.value(key);
            if (key == QLatin1String("folder picker title")) {
                // Left to the platform in Russian; named in a translated window.
                QVERIFY(!text.isEmpty());
                QCOMPARE(text, translationOf.value(QStringLiteral("Выберите папку с базами")));
            } else if (key.startsWith(QLatin1String("composed"))) {
                // Made of several texts and values: each text translated, none left Russian.
                QVERIFY2(!text.isEmpty() && text != source, qPrintable(key + ": " + text));
            } else {
                QVERIFY2(translationOf.contains(source), qPrintable(key + ": " + source));
                QVERIFY2(text == translationOf.value(source), qPrintable(key + ": " + text));
            }
            QVERIFY2(language == QLatin1String("uk") ? !HasRussianOnlyLetter(text)
                                                     : !HasCyrillic(text),
                     qPrintable(key + ": " + text));
        }
    }

    // After a report of each demo date the status bar's verdict fits the bar, measured with the
    // bar's own font, in each language; the whole verdict, every interval that missed or nearly
    // did, is its hint. The quota tab judges the demo week's seven days.
    void verdictFitsTheBar_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("missedWord");
        // A missed day in short: the interval that missed most, and what it lacks.
        QTest::addColumn<QString>("missedShort");
        QTest::newRow("ru") << QStringLiteral("ru") << QStringLiteral("не выполнена")
                            << QStringLiteral("не выполнена (в (\\d\\d-\\d\\d)|за сутки), не "
                                              "хватает песен: \\d+");
        QTest::newRow("uk") << QStringLiteral("uk") << QStringLiteral("не виконано")
                            << QStringLiteral("не виконано (в (\\d\\d-\\d\\d)|за добу), бракує "
                                              "пісень: \\d+");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("NOT met")
                            << QStringLiteral("NOT met (in (\\d\\d-\\d\\d)|over the whole "
                                              "day), songs short: \\d+");
    }
    void verdictFitsTheBar() {
        QFETCH(QString, language);
        QFETCH(QString, missedWord);
        QFETCH(QString, missedShort);
        const QRegularExpression shortMiss(missedShort);
        const QString demo = m_tmp->filePath(QStringLiteral("demo"));
        const QString ini = m_tmp->filePath(QStringLiteral("demo-%1.ini").arg(language));
        const QString failed =
            QFileInfo::exists(demo) ? WriteDemoSettings(ini, demo) : MakeDemo(demo, ini);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        InstallWindowLanguage({language});
        m_window.open(ini, true);
        TUVELMORA *w = m_window.get();
        QCOMPARE(w->LBDate->count(), 7);

        // The tab's days: one line per date of the week, the period chosen by default, each
        // whole in view, neither cut at the list's edge nor scrolled away.
        w->PC->setCurrentWidget(w->TabSheet3);
        QListWidget *days = w->TabSheet3->LBDays;
        QCOMPARE(days->count(), 7);
        const QFontMetrics listMetrics(days->font());
        QHash<QString, const QListWidgetItem *> dayOf; // by the date as the list shows it
        int missedDays = 0;
        for (int i = 0; i < 7; ++i) {
            const QListWidgetItem *day = days->item(i);
            dayOf.insert(day->text().section(u':', 0, 0), day);
            QVERIFY(!day->toolTip().isEmpty());
            QVERIFY2(!day->text().endsWith(QChar(0x2026)), qPrintable(day->text()));
            missedDays += day->text().contains(missedWord);
            const QRect shown = days->visualItemRect(day);
            QVERIFY2(days->viewport()->rect().contains(shown),
                     qPrintable(QStringLiteral("line %1 at %2,%3 %4x%5 in a list of %6x%7")
                                    .arg(i + 1)
                                    .arg(shown.x())
                                    .arg(shown.y())
                                    .arg(shown.width())
                                    .arg(shown.height())
                                    .arg(days->viewport()->width())
                                    .arg(days->viewport()->height())));
            QVERIFY2(listMetrics.horizontalAdvance(day->text()) < days->viewport()->width(),
                     qPrintable(day->text()));
        }
        QVERIFY(missedDays > 0);
        QVERIFY(w->TabSheet3->BtnSummary->geometry().top() > days->geometry().bottom());
        // No caption of the tab runs into another: a space of a few pixels after each. The
        // archive's view over the tab lays its own out.
        const QList<QLabel *> labels =
            w->TabSheet3->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
        for (const QLabel *a : labels) {
            for (const QLabel *b : labels) {
                QVERIFY2(a == b || !a->geometry().adjusted(0, 0, 4, 0).intersects(b->geometry()),
                         qPrintable(a->objectName() + u' ' + a->text() + QStringLiteral(" / ") +
                                    b->objectName() + u' ' + b->text()));
            }
        }
        w->PC->setCurrentWidget(w->TabSheet1);

        const TemporaryFilesIn temporary(m_tmp->path());
        ViewerRecorder viewer;
        const QFontMetrics metrics(w->StatusBar->font());
        int shortened = 0;
        int shortMisses = 0;
        for (int i = 0; i < w->LBDate->count(); ++i) {
            const QString date = w->LBDate->item(i)->text();
            w->LBDate->setCurrentRow(i);
            w->BtnExec->click();
            const QString shown = w->StatusBar->currentMessage();
            const QString whole = w->StatusBar->toolTip();
            QVERIFY2(shown.startsWith(date + u':'), qPrintable(shown));
            QVERIFY2(metrics.horizontalAdvance(shown) <= w->StatusBar->width() - 8,
                     qPrintable(QStringLiteral("%1 px of %2: %3")
                                    .arg(metrics.horizontalAdvance(shown))
                                    .arg(w->StatusBar->width())
                                    .arg(shown)));
            QVERIFY2(whole.startsWith(date + u':'), qPrintable(whole));
            // The hint names every interval the tab's line for the day names.
            const QListWidgetItem *day = dayOf.value(date);
            QVERIFY2(day, qPrintable(date));
            const QString line = day->text();
            for (const QString &interval : {QStringLiteral("07-13"), QStringLiteral("15-21")})
                QVERIFY2(!line.contains(interval) || whole.contains(interval), qPrintable(line));
            QVERIFY2(whole.startsWith(day->toolTip()), qPrintable(whole));
            // Shortened, a missed day still names where it missed, an interval the hint names.
            if (shown != whole && whole.contains(missedWord)) {
                const QRegularExpressionMatch named = shortMiss.match(shown);
                QVERIFY2(named.hasMatch(), qPrintable(shown));
                QVERIFY2(named.captured(2).isEmpty() || whole.contains(named.captured(2)),
                         qPrintable(shown + u'\n' + whole));
                ++shortMisses;
            }
            shortened += shown != whole;
        }
        QVERIFY(shortened > 0); // the week holds a verdict too long for the bar
        QVERIFY(shortMisses > 0);
        m_window.close();
    }

    // The short verdicts, read from the real widgets at the window's size: a near miss says so
    // and a clear pass does not, a miss names what it lacks, the licence is said missed only
    // where it is; the bar shows the whole verdict where it fits and nothing runs past its room;
    // the quota tab lists a month's days each whole beside the scroll bar, and a one-day period
    // its one day.
    void shortVerdicts_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("near");
        QTest::addColumn<QString>("lacking");
        QTest::addColumn<QString>("licenceMissed");
        QTest::newRow("ru") << QStringLiteral("ru") << QStringLiteral("на грани")
                            << QStringLiteral("не хватает песен: 1")
                            << QStringLiteral("языки ЕС: не выполнено");
        QTest::newRow("uk") << QStringLiteral("uk") << QStringLiteral("на межі")
                            << QStringLiteral("бракує пісень: 1")
                            << QStringLiteral("мови ЄС: не виконано");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("near miss")
                            << QStringLiteral("songs short: 1")
                            << QStringLiteral("EU languages: NOT met");
    }
    void shortVerdicts() {
        QFETCH(QString, language);
        QFETCH(QString, near);
        QFETCH(QString, lacking);
        QFETCH(QString, licenceMissed);
        const QString ini = WriteJanuary(m_tmp->filePath(QStringLiteral("january-") + language));
        InstallWindowLanguage({language});
        m_window.open(ini, true);
        TUVELMORA *w = m_window.get();
        const TemporaryFilesIn temporary(m_tmp->path());
        ViewerRecorder viewer;
        // Every text that says something it should not, or leaves out what it should say.
        QStringList wrong;
        const auto expect = [&wrong](bool holds, const QString &what) {
            if (!holds)
                wrong << what;
        };

        // The status bar after each case's report.
        struct Case {
            int day;
            bool near;
            bool lacking;
        };
        const Case cases[] = {{1, false, false},
                              {2, true, false},
                              {3, false, true},
                              {4, false, false},
                              {5, false, false}};
        const QFontMetrics bar(w->StatusBar->font());
        const int room = MessageRoom(w->StatusBar);
        int wholeShown = 0;
        for (const Case &c : cases) {
            m_window.press(kJanuary.addDays(c.day - 1), {QStringLiteral("Українська")}, 0, 23);
            const QString shown = w->StatusBar->currentMessage();
            const QString whole = w->StatusBar->toolTip();
            const QString where = QStringLiteral("bar, day %1, %2 px of %3: \"%4\" (whole: %5)")
                                      .arg(c.day)
                                      .arg(bar.horizontalAdvance(shown))
                                      .arg(room)
                                      .arg(shown, whole);
            expect(bar.horizontalAdvance(shown) <= room,
                   QStringLiteral("runs past its room: ") + where);
            const bool fits = bar.horizontalAdvance(whole) <= room;
            wholeShown += fits;
            expect(!fits || shown == whole,
                   QStringLiteral("the whole verdict fits, yet is not shown: ") + where);
            expect(shown.contains(near) == c.near,
                   (c.near ? QStringLiteral("a near miss not said: ")
                           : QStringLiteral("a clear pass said a near miss: ")) +
                       where);
            expect(shown.contains(lacking) == c.lacking,
                   QStringLiteral("what the miss lacks: ") + where);
        }
        expect(wholeShown > 0, QStringLiteral("no day's whole verdict fitted the bar"));

        // The quota tab: the month, each line whole beside the scroll bar; then one day.
        w->PC->setCurrentWidget(w->TabSheet3);
        QuotaTab *tab = w->TabSheet3;
        const auto choose = [tab](const QDate &from, const QDate &to) {
            tab->CBFrom->setCurrentIndex(tab->CBFrom->findData(from));
            tab->CBTo->setCurrentIndex(tab->CBTo->findData(to));
        };
        choose(kJanuary, kJanuary.addDays(30));
        QListWidget *days = tab->LBDays;
        expect(days->count() == 31,
               QStringLiteral("a month lists %1 days, not 31").arg(days->count()));
        const QFontMetrics list(days->font());
        for (int i = 0; i < days->count(); ++i) {
            const QString line = days->item(i)->text();
            expect(list.horizontalAdvance(line) <= LineRoom(days),
                   QStringLiteral("line %1 of a month cut at the list's edge, %2 px of %3 beside "
                                  "the scroll bar: %4")
                       .arg(i + 1)
                       .arg(list.horizontalAdvance(line))
                       .arg(LineRoom(days))
                       .arg(line));
        }
        for (const Case &c : cases) {
            const QString line = days->item(c.day - 1) ? days->item(c.day - 1)->text() : QString();
            expect(line.contains(near) == c.near,
                   QStringLiteral("list, day %1, %2: %3")
                       .arg(c.day)
                       .arg(c.near ? QStringLiteral("a near miss not said")
                                   : QStringLiteral("a clear pass said a near miss"))
                       .arg(line));
            expect(line.contains(licenceMissed) == (c.day == 1),
                   QStringLiteral("list, day %1, the licence %2: %3")
                       .arg(c.day)
                       .arg(c.day == 1 ? QStringLiteral("missed, not said")
                                       : QStringLiteral("met, said missed"))
                       .arg(line));
        }
        const QDate one = kJanuary.addDays(2);
        choose(one, one);
        expect(days->count() == 1 &&
                   days->item(0)->text().startsWith(tab->CBFrom->currentText() + u':'),
               QStringLiteral("a one-day period lists %1 lines: %2")
                   .arg(days->count())
                   .arg(days->count() ? days->item(0)->text() : QString()));
        m_window.close();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    // What Qt draws itself speaks the window's language too: the folder picker's labels and
    // buttons, and the boxes' button, from Qt's own translations (qt6-translations-l10n).
    void qtTextsInTheWindowsLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("lookIn");
        QTest::addColumn<QString>("choose");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("ru") << QStringLiteral("ru") << QStringLiteral("Перейти к:")
                            << QStringLiteral("&Выбрать") << QStringLiteral("Отмена");
        QTest::newRow("uk") << QStringLiteral("uk") << QStringLiteral("Перегляд в:")
                            << QStringLiteral("&Обрати") << QStringLiteral("Скасувати");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Look in:")
                            << QStringLiteral("&Choose") << QStringLiteral("Cancel");
    }
    void qtTextsInTheWindowsLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, lookIn);
        QFETCH(QString, choose);
        QFETCH(QString, cancel);
        SKIP_ON_WINDOWS("Windows' own folder picker; Qt's texts there: tst_qttexts");
        InstallWindowLanguage({language});
        // The real picker, as the folder button opens it; offscreen it is Qt's own dialog.
        FolderPicker.reset();
        QStringList labels, buttons;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            for (const QLabel *label : dialog->findChildren<QLabel *>())
                labels << label->text();
            const auto *box = dialog->findChild<QDialogButtonBox *>();
            if (box) {
                for (const QAbstractButton *button : box->buttons())
                    buttons << button->text();
            }
            dialog->reject();
        });
        FolderPicker(nullptr, m_tmp->path());
        QVERIFY2(labels.contains(lookIn), qPrintable(labels.join(u'|')));
        QCOMPARE(buttons, (QStringList{choose, cancel}));
        // The boxes' one button: Qt's text for it in this language ("OK" in all three).
        QMessageBox box(QMessageBox::Critical, ErrorBoxTitle(), QStringLiteral("text"),
                        QMessageBox::Ok);
        QCOMPARE(box.button(QMessageBox::Ok)->text(),
                 QCoreApplication::translate("QPlatformTheme", "OK"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    }

    // Every text the window shows is in each .ts file with a finished translation (which may
    // equal its source), and the files say the same as lupdate makes of the code now.
    void translationsFinished_data() { textsInEachLanguage_data(); }

    void translationsFinished() {
        SKIP_ON_WINDOWS("lupdate, a Linux program");
        QFETCH(QString, language);
        const QList<TsMessage> messages = ReadTs(TsFile(language));
        QVERIFY(!messages.isEmpty());
        for (const TsMessage &message : messages) {
            QVERIFY2(message.type.isEmpty() && !message.translation.isEmpty(),
                     qPrintable(message.context + ": " + message.source));
        }

        // lupdate on a copy: a text added to the code and not to the file, or gone from the code
        // and still in the file, changes the copy.
        const QString copy = m_tmp->filePath(QStringLiteral("velmora_%1.ts").arg(language));
        QVERIFY(QFile::copy(TsFile(language), copy));
        QStringList arguments{QStringLiteral("-silent"),
                              QStringLiteral("-locations"),
                              QStringLiteral("none"),
                              QStringLiteral("-no-obsolete"),
                              QStringLiteral("-source-language"),
                              QStringLiteral("ru_RU"),
                              QStringLiteral("-I"),
                              SourceDir()};
        arguments << QStringLiteral(VELMORA_TRANSLATED_SOURCES).split(QLatin1Char('|'));
        arguments << QStringLiteral("-ts") << copy;
        QProcess lupdate;
        lupdate.start(QStringLiteral(VELMORA_LUPDATE), arguments);
        QVERIFY(lupdate.waitForFinished(120000));
        QCOMPARE(lupdate.exitCode(), 0);
        QFile before(TsFile(language));
        QFile after(copy);
        QVERIFY(before.open(QIODevice::ReadOnly) && after.open(QIODevice::ReadOnly));
        QVERIFY2(before.readAll() == after.readAll(),
                 "the .ts file is behind the code: cmake --build build --target "
                 "update_translations, then translate what it marks unfinished");
    }

    // No caption is cut, in each language, with the window's font and with a wider one.
    void captionsFit_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("family");
        for (const QString &language : {QString(), kLanguages.at(0), kLanguages.at(1)}) {
            const QString name = language.isEmpty() ? QStringLiteral("ru") : language;
            QTest::newRow(qPrintable(name + QStringLiteral(", the window's font")))
                << language << QString();
            QTest::newRow(qPrintable(name + QStringLiteral(", DejaVu Sans")))
                << language << QStringLiteral("DejaVu Sans");
        }
    }

    void captionsFit() {
        QFETCH(QString, language);
        QFETCH(QString, family);
        if (!family.isEmpty() && !QFontDatabase::families().contains(family))
            QSKIP("the face is not installed here");
        InstallWindowLanguage({language.isEmpty() ? QStringLiteral("ru") : language});
        m_window.open(m_tmp->filePath(QStringLiteral("velmora.ini")), true);
        TUVELMORA *w = m_window.get();
        if (!family.isEmpty()) {
            QFont font(family);
            font.setPointSize(8);
            w->setFont(font);
        }
        m_window.checkCaptionsFit(false);
    }

private:
    // The window's texts in the language given (empty: the Russian texts), each under a name of
    // its place, and the four boxes it shows on the way: the lists not built at start, a report
    // without a date, the spreadsheet application not reached, the sheet not written.
    QMap<QString, QString> Texts(const QString &language) {
        InstallWindowLanguage({language.isEmpty() ? QStringLiteral("ru") : language});
        m_seam->clear();
        const QString folder = m_tmp->filePath(QStringLiteral("db-") + language);
        QDir(folder).removeRecursively();
        const QString ini = m_tmp->filePath(QStringLiteral("velmora-%1.ini").arg(language));
        QFile::remove(ini);
        QFile file(ini);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("[Parms]\r\nPath=" + Cp1251(folder) + "\r\n");
        file.close();
        m_window.open(ini, true);
        TUVELMORA *w = m_window.get();

        QMap<QString, QString> texts;
        texts.insert(QStringLiteral("UVELMORA title"), w->windowTitle());
        for (int i = 0; i < w->PC->count(); ++i)
            texts.insert(QStringLiteral("PC tab %1").arg(i), w->PC->tabText(i));
        for (QWidget *widget : w->findChildren<QWidget *>()) {
            const QString name = widget->objectName();
            if (auto *label = qobject_cast<QLabel *>(widget))
                texts.insert(name, label->text());
            else if (auto *button = qobject_cast<QAbstractButton *>(widget);
                     button && !button->text().isEmpty())
                texts.insert(name, button->text());
            else if (auto *memo = qobject_cast<QTextEdit *>(widget))
                texts.insert(name, memo->toPlainText());
            else if (auto *choice = qobject_cast<QComboBox *>(widget)) {
                // The choices written by the window; the period's dates carry their date.
                for (int i = 0; i < choice->count(); ++i) {
                    if (!choice->itemData(i).isValid())
                        texts.insert(name + QStringLiteral(" item %1").arg(i), choice->itemText(i));
                }
            }
            if (!widget->toolTip().isEmpty())
                texts.insert(name + QStringLiteral(" hint"), widget->toolTip());
        }
        texts.insert(QStringLiteral("folder picker title"), DirectoryEdit::PickerTitle());
        texts.insert(QStringLiteral("box title"), ErrorBoxTitle());

        // The folder is filled and saved: the lists are built, and no date is chosen yet.
        WriteDatabase(folder);
        QTest::mouseClick(w->BtnSave, Qt::LeftButton);
        QTest::mouseClick(w->BtnExec, Qt::LeftButton);
        UExcelTesting::ActiveObjectLookup.set([](const QString &progId) -> office::ApplicationRef {
            throw office::OleError(0x800401E3, QStringLiteral("Operation unavailable: ") + progId);
        });
        m_window.press(kDay, {}, 6, 6);
        ReportTable grid(1);
        grid.SetRowCount(1);
        grid.SetCell(0, 0, QStringLiteral("a"));
        CopyGridToSheet(grid, 1, 1, false, false, 10, 0);
        for (int i = 0; i < m_seam->errorBoxes.size(); ++i)
            texts.insert(QStringLiteral("box %1").arg(i + 1), m_seam->errorBoxes.at(i));

        // The quota tab's box for a value it cannot use, and the status bar's verdict after a
        // report (the one song is not ticked as domestic: a miss, with what it lacks).
        m_seam->clear();
        w->TabSheet3->FieldOf<QLineEdit>(QuotaKeyId::Threshold)->setText(QStringLiteral("x"));
        QTest::mouseClick(w->TabSheet3->BtnQuotaSave, Qt::LeftButton);
        for (int i = 0; i < m_seam->errorBoxes.size(); ++i)
            texts.insert(QStringLiteral("composed quota box %1").arg(i + 1),
                         m_seam->errorBoxes.at(i));
        UExcelTesting::ActiveObjectLookup.reset();
        const TemporaryFilesIn temporary(m_tmp->path());
        ViewerRecorder viewer;
        m_window.press(kDay, {}, 6, 6);
        texts.insert(QStringLiteral("composed status bar"), w->StatusBar->currentMessage());
        m_seam->clear();
        m_window.close();
        return texts;
    }
};

int main(int argc, char *argv[]) {
    if (argc == 2 && std::strcmp(argv[1], kChildMode) == 0)
        return RunChild(argc, argv);
    QApplication app(argc, argv);
    TestWindowLanguages test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_window_languages.moc"
