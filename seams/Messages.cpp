#include "seams/Messages.h"

namespace seams {

Seam<void(const QString &text)> ErrorBox;
Seam<void(const QString &text)> ApplicationError;
Seam<void(bool busy)> BusyCursor;

} // namespace seams

void ShowErrorBox(const QString &text) {
    seams::ErrorBox(text);
}

void ShowApplicationError(const QString &text) {
    seams::ApplicationError(text);
}

void SetBusyCursor(bool busy) {
    seams::BusyCursor(busy);
}
