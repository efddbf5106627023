#include "app/Main.h"
#include "app/Languages.h"
#include "seams/Messages.h"
#include "spreadsheet/UExcel.h"
#include "viewer/WorkbookViewer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

// A modal box with the error icon and one OK button. Without a parent it is centred on the
// screen, and it comes before the window when the window is not shown yet.
void ShowBox(const QString &title, const QString &text) {
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    box.exec();
}

void InstallScreen() {
    seams::ErrorBox.set([](const QString &text) { ShowBox(ErrorBoxTitle(), text); });
    seams::ApplicationError.set(
        [](const QString &text) { ShowBox(QCoreApplication::applicationName(), text); });
    // The busy cursor is at most one level deep, however often it is asked for.
    seams::BusyCursor.set([](bool busy) {
        static bool shown = false;
        if (busy && !shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        else if (!busy && shown)
            QGuiApplication::restoreOverrideCursor();
        shown = busy;
    });
    WorkbookShower.set(viewer::ShowWorkbook);
}

} // namespace

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Velmora"));
    // Ties the window to the installed desktop entry, for its icon and name in the desktop.
    QGuiApplication::setDesktopFileName(QStringLiteral("velmora"));
    InstallScreen();
    // Before the window is made: it sets its texts once, as it is made.
    InstallWindowLanguage();
    TUVELMORA window;
    window.show();
    return app.exec();
}
