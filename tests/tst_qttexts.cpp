#include "app/Languages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

// Qt's own texts (a box's buttons) in the window's language. The Windows build finds Qt's
// translations in translations\ beside the program, where the zip and the setup program put
// them; without them the buttons stay English whatever the language.
class QtTexts : public QObject {
    Q_OBJECT

private slots:
    void boxButtonsInTheWindowsLanguage_data() {
        QTest::addColumn<QStringList>("uiLanguages");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("Russian") << QStringList{QStringLiteral("ru-RU")}
                                 << QStringLiteral("Отмена");
        QTest::newRow("Ukrainian")
            << QStringList{QStringLiteral("uk-UA")} << QStringLiteral("Скасувати");
        QTest::newRow("English") << QStringList{QStringLiteral("en-US")}
                                 << QStringLiteral("Cancel");
        // Back from English: the translation is installed again, not left out.
        QTest::newRow("Ukrainian again")
            << QStringList{QStringLiteral("uk-UA")} << QStringLiteral("Скасувати");
    }
    void boxButtonsInTheWindowsLanguage() {
        QFETCH(QStringList, uiLanguages);
        QFETCH(QString, cancel);
        InstallWindowLanguage(uiLanguages);
        QMessageBox box(QMessageBox::Question, QStringLiteral("Velmora"), QStringLiteral("?"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.button(QMessageBox::Cancel)->text(), cancel);
    }
};

QTEST_MAIN(QtTexts)
#include "tst_qttexts.moc"
