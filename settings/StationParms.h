#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// The settings file: where it is, its sections and keys, their defaults, and the settings record
// loaded and saved in the two groups the window stores at different moments.

namespace settings {
inline const QString kSectionParms = QStringLiteral("Parms");
inline const QString kSectionLanguage = QStringLiteral("Language");
inline const QString kKeyPath = QStringLiteral("Path");
inline const QString kKeyTRK = QStringLiteral("TRK");
inline const QString kKeyFreq = QStringLiteral("Freq");
inline const QString kKeyTown = QStringLiteral("Town");
inline const QString kKeyFIO = QStringLiteral("FIO");
inline const QString kKeyStartHour = QStringLiteral("StartHour");
inline const QString kKeyEndHour = QStringLiteral("EndHour");
// The languages are L1, L2, ...: the first one missing or empty ends the list.
QString LanguageKey(int n);
constexpr int kMaxLanguageKeys = 999;
} // namespace settings

// Language names are kept and compared as at most this many characters.
constexpr qsizetype kLanguageNameLength = 64;

// The settings record. The window's controls hold its live copy, the settings file the stored one.
struct StationParms {
    QString Path = QStringLiteral("C:\\Orvantis"); // the folder of the playlist tables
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

// Every value, from one read of the file; what is missing keeps its default. Hours are returned
// as stored: the controls that show them keep them in range.
StationParms LoadParms(const QString &fileName);

// A value the settings refuse to store; what() names the reason (UTF-8).
class SettingsValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder and the station fields, in that order, each trimmed. Raises SettingsValueError,
// writing nothing, when the folder holds a character the file cannot store, and IniWriteError
// when the file cannot be written.
void SaveFolderAndStation(const QString &fileName, const StationParms &parms);

// The language section written anew (L1, L2, ... in the order given) and the two hours, in
// one replacement of the file. Raises IniWriteError, the file untouched, when it cannot be
// written.
void SaveLanguagesAndHours(const QString &fileName, const StationParms &parms);
