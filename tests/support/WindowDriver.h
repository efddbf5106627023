#pragma once

#include "app/Main.h"
#include "tests/support/TestSupport.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

// The real window, made on a settings file of the test's own and driven as a user drives it.
class WindowDriver {
public:
    // Makes the window; with show, also shows it and waits until it is on the screen.
    void open(const QString &settingsFile, bool show = true);
    void close() { m_window.reset(); }

    TUVELMORA *get() const { return m_window.get(); }
    TUVELMORA *operator->() const { return m_window.get(); }

    // Clicks the date's row in the date list.
    void selectDate(const QDate &date);
    // Sets every language's tick, in the order of the list.
    void setTicks(const QList<bool> &ticks);
    // Ticks the languages named, unticks the others.
    void tickOnly(const QStringList &names);
    // Chooses a date, ticks the languages, sets the hours and presses the report button.
    void press(const QDate &date, const QStringList &ticked, int startHour, int endHour);
    // No caption, button or memo line is cut or pushed out of its place under the window's
    // font as it stands; with intendedFace, none of them had to be made smaller either.
    // Fails the running test; the caller returns when QTest::currentTestFailed().
    void checkCaptionsFit(bool intendedFace) const;

private:
    std::unique_ptr<TUVELMORA> m_window;
};

// What each test of the window starts from: the seams as they are outside the tests, a
// temporary folder of its own, a recorder of the boxes the window would show, a folder picker
// that answers m_picked (nothing: cancelled) and records where it was opened, no window yet.
class WindowTestCase : public QObject {
protected:
    // From init(); fails the running test when the folder cannot be made, and then answers false.
    bool startWindowTest();
    // From cleanup().
    void finishWindowTest();

    std::unique_ptr<QTemporaryDir> m_tmp;
    std::unique_ptr<SeamRecorder> m_seam;
    WindowDriver m_window;
    QString m_picked;
    QStringList m_pickerStarts;
};
