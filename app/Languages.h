#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

// The window speaks the original's Russian, in which its texts are written, and has
// translations into Ukrainian and English, embedded in the program. The first of the user's
// languages decides (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG, as Qt reads them): Ukrainian or
// English get their translation, every other language the Russian texts as they stand.

// "uk" or "en" when the first of uiLanguages is Ukrainian or English; empty otherwise.
QString WindowLanguageFor(const QStringList &uiLanguages);

// Loads the translation of the window for the user's first language into the application,
// replacing one loaded before, and returns its language as WindowLanguageFor does. Qt's own texts
// (a box's buttons, the folder picker) follow the window's language: Ukrainian, English, or
// Russian for the Russian texts. Run before
// the window is made: its texts are set once, when it is made.
QString InstallWindowLanguage(const QStringList &uiLanguages = QLocale::system().uiLanguages());

// The language InstallWindowLanguage installed last; empty for the Russian texts.
QString WindowLanguage();

// The title of the boxes that tell of an expected condition: "Error" in Russian too, as the
// original has it.
QString ErrorBoxTitle();
