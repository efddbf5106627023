#include "tests/support/WindowDriver.h"

#include "app/DirectoryEdit.h"
#include "app/SpinEdit.h"
#include "engine/DateTime.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QtTest>

void WindowDriver::open(const QString &settingsFile, bool show) {
    m_window = std::make_unique<TUVELMORA>(settingsFile);
    if (!show)
        return;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void WindowDriver::selectDate(const QDate &date) {
    QListWidget *dates = m_window->LBDate;
    const auto found = dates->findItems(ShortDateText(date), Qt::MatchExactly);
    QCOMPARE(found.size(), 1);
    QTest::mouseClick(dates->viewport(), Qt::LeftButton, {},
                      dates->visualItemRect(found.first()).center());
    QCOMPARE(dates->selectedItems(), found);
    QCOMPARE(m_window->SelectedDateIndex(), dates->row(found.first()));
}

void WindowDriver::setTicks(const QList<bool> &ticks) {
    QListWidget *languages = m_window->CLBLang;
    QCOMPARE(languages->count(), ticks.size());
    for (int i = 0; i < ticks.size(); ++i)
        languages->item(i)->setCheckState(ticks.at(i) ? Qt::Checked : Qt::Unchecked);
}

void WindowDriver::tickOnly(const QStringList &names) {
    QListWidget *languages = m_window->CLBLang;
    for (int i = 0; i < languages->count(); ++i) {
        QListWidgetItem *item = languages->item(i);
        item->setCheckState(names.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

void WindowDriver::press(const QDate &date, const QStringList &ticked, int startHour, int endHour) {
    selectDate(date);
    tickOnly(ticked);
    m_window->RxS->SetValue(startHour);
    m_window->RxE->SetValue(endHour);
    QTest::mouseClick(m_window->BtnExec, Qt::LeftButton);
}

void WindowDriver::checkCaptionsFit(bool intendedFace) const {
    TUVELMORA *w = m_window.get();
    QVERIFY2(w->PC->tabBar()->sizeHint().width() <= w->PC->width(), "the tabs");
    for (QWidget *page : QList<QWidget *>{w->TabSheet1, w->TabSheet2, w->TabSheet3}) {
        w->PC->setCurrentWidget(page);
        QTRY_COMPARE(page->size(), w->PC->currentWidget()->size());
        for (QWidget *widget : page->findChildren<QWidget *>()) {
            if (!qobject_cast<QLabel *>(widget) && !qobject_cast<QPushButton *>(widget))
                continue;
            const QString name = widget->objectName();
            const QSize hint = widget->sizeHint();
            QVERIFY2(hint.width() <= widget->width() && hint.height() <= widget->height(),
                     qPrintable(name));
            QWidget *parent = widget->parentWidget();
            const QRect room = parent == page ? page->rect() : parent->contentsRect();
            QVERIFY2(room.contains(widget->geometry()), qPrintable(name));
            QVERIFY2(widget->font().pointSizeF() >= 6, qPrintable(name));
            // The face the window was laid out for needs no help.
            if (intendedFace)
                QVERIFY2(widget->font().pointSizeF() == 8, qPrintable(name));
        }
    }

    // The memo's three lines, each on one line of its own, all in view.
    w->PC->setCurrentWidget(w->TabSheet1);
    QTextDocument *memo = w->Memo1->document();
    QCOMPARE(memo->blockCount(), 3);
    for (QTextBlock block = memo->begin(); block.isValid(); block = block.next())
        QCOMPARE(block.layout()->lineCount(), 1);
    QVERIFY(memo->size().height() <= w->Memo1->viewport()->height());
    QVERIFY(memo->size().width() <= w->Memo1->viewport()->width());
    if (intendedFace)
        QCOMPARE(w->Memo1->font().pointSizeF(), 8.0);
}

bool WindowTestCase::startWindowTest() {
    seams::ResetAll();
    m_tmp = std::make_unique<QTemporaryDir>();
    m_seam = std::make_unique<SeamRecorder>();
    m_picked.clear();
    m_pickerStarts.clear();
    FolderPicker.set([this](QWidget *, const QString &start) {
        m_pickerStarts << start;
        return m_picked;
    });
    [this] { QVERIFY(m_tmp->isValid()); }();
    return !QTest::currentTestFailed();
}

void WindowTestCase::finishWindowTest() {
    m_window.close();
    m_seam.reset();
}
