#pragma once

#include <QString>

#include <functional>

// Runs work while the C library formats numbers by the Ukrainian locale, whose decimal separator
// is a comma: what the program meets on a station's computer once the application has set the
// locale up. The locale is made for the call alone, inside folder; the C locale and LOCPATH are
// put back afterwards. Returns why work could not run (the test skips), else an empty text.
QString RunUnderCommaLocale(const QString &folder, const std::function<void()> &work);
