#pragma once

#include <QString>

#include <functional>

// The one seam between the core and the screen. The program installs message boxes and the
// mouse cursor; tests install recorders. Until something is installed, nothing is shown.
struct UiSeam {
    // An expected condition: an error box titled "Error" with one OK button.
    std::function<void(const QString &text)> errorBox;
    // An action failed with an error nobody handled: a box titled with the application's title.
    std::function<void(const QString &text)> applicationError;
    // The hourglass (true) or the default cursor (false).
    std::function<void(bool busy)> busyCursor;
};

UiSeam &Ui();

void ShowErrorBox(const QString &text);
void ShowApplicationError(const QString &text);
void SetBusyCursor(bool busy);
