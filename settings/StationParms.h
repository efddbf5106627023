#pragma once

#include <QString>
#include <QStringList>

// The settings record. The window's controls hold its live copy, the settings file the stored one.
struct StationParms {
    QString Path = QStringLiteral("C:\\Orvantis");
    QString TRK;
    QString Freq;
    QString Town;
    QString FIO;
    int StartHour = 0;
    int EndHour = 23;
    QStringList DomesticLanguages;
};

// A station field as it is stored and reported: every leading and trailing character with a code
// from 0 to 32 removed (blanks, tabs, stray line ends); characters inside stay.
QString TrimControls(const QString &text);

// The settings file: the executable's path with its extension replaced by ".ini".
QString SettingsFilePath();

// Tests point the settings at a file of their own (an empty text restores the real one); the
// test program's own path would otherwise decide it.
void SetSettingsFilePathOverride(const QString &path);
