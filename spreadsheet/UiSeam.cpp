#include "spreadsheet/UiSeam.h"

UiSeam &Ui() {
    static UiSeam seam;
    return seam;
}

void ShowErrorBox(const QString &text) {
    if (Ui().errorBox)
        Ui().errorBox(text);
}

void ShowApplicationError(const QString &text) {
    if (Ui().applicationError)
        Ui().applicationError(text);
}

void SetBusyCursor(bool busy) {
    if (Ui().busyCursor)
        Ui().busyCursor(busy);
}
