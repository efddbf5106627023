#include "tests/support/WindowDriver.h"

#include "app/SpinEdit.h"
#include "engine/DateTime.h"

#include <QListWidget>
#include <QPushButton>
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
