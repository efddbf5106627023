#pragma once

#include "seams/Seam.h"

#include <QString>

// What the core and the window show the user. The program sets message boxes and the mouse
// cursor; tests set recorders. Until something is set, nothing is shown.
namespace seams {

// An expected condition: an error box titled "Error" with one OK button.
extern Seam<void(const QString &text)> ErrorBox;
// An action failed with an error nobody handled: a box titled with the application's title.
extern Seam<void(const QString &text)> ApplicationError;
// The hourglass (true) or the default cursor (false).
extern Seam<void(bool busy)> BusyCursor;

} // namespace seams

void ShowErrorBox(const QString &text);
void ShowApplicationError(const QString &text);
void SetBusyCursor(bool busy);
