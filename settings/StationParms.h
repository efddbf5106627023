#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>

// The settings record, loaded and saved in the two groups the window stores at different
// moments. Which key of the settings file holds which field, with its type and default, is one
// table in StationParms.cpp: a new setting is a field here and a row there.

// Language names are kept and compared as at most this many characters.
constexpr qsizetype kLanguageNameLength = 64;

// The keys of a section whose names and meaning another layer declares, as the texts the file
// holds, in the file's order. Names are matched without regard to letter case, as the file
// matches them.
class KeyTexts {
public:
    // The key's text; empty when the key is absent.
    QString value(const QString &key) const;
    // The key's text replaced, or the key added after the others.
    void set(const QString &key, const QString &text);
    const QList<std::pair<QString, QString>> &items() const { return m_items; }

private:
    QList<std::pair<QString, QString>> m_items;
};

// The settings record. The window's controls hold its live copy, the settings file the stored one.
struct StationParms {
    StationParms(); // every field at its default
    QString Path;   // the folder of the playlist tables
    QString TRK;
    QString Freq;
    QString Town;
    QString FIO;
    int StartHour;
    int EndHour;
    QStringList DomesticLanguages;
    // Section Quota, written by hand or by the quota tab's save: the quota's rule, kept as the
    // texts the file holds. Its keys, their meaning and defaults are the report layer's
    // (report/QuotaKeys.h), which also says whether they are usable; the other saves keep them
    // as they are.
    KeyTexts Quota;
    // Section Archive: the folder the quota's archive is kept in (empty: no archive), written by
    // the quota tab's archive field and read by the daily catch-up.
    QString ArchiveFolder;
};

// A station field as it is stored and reported: every leading and trailing character with a code
// from 0 to 32 removed (blanks, tabs, stray line ends); characters inside stay.
QString TrimControls(const QString &text);

// Every value, from one read of the file; what is missing keeps its value in defaults (the
// record's own defaults unless given: the window on this platform has a folder of its own).
// Hours are returned as stored: the controls that show them keep them in range.
StationParms LoadParms(const QString &fileName, const StationParms &defaults = StationParms());

// A value the settings refuse to store; what() names the reason (UTF-8).
class SettingsValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The folder and the station fields, each trimmed, in one replacement of the file. Raises
// SettingsValueError, writing nothing, when the folder holds a character the file cannot store,
// and IniWriteError, the file untouched, when it cannot be written.
void SaveFolderAndStation(const QString &fileName, const StationParms &parms);

// The section Quota's keys the record holds, in its order and in one replacement of the file: a
// key with an empty value is removed (its default then holds), every other written as given;
// keys of the section that the record does not hold stay. Raises IniWriteError, the file untouched,
// when it cannot be written.
void SaveQuota(const QString &fileName, const StationParms &parms);

// The language section written anew (L1, L2, ... in the order given) and the two hours, in
// one replacement of the file. Raises IniWriteError, the file untouched, when it cannot be
// written.
void SaveLanguagesAndHours(const QString &fileName, const StationParms &parms);

// The archive's folder, trimmed, in one replacement of the file. Raises SettingsValueError, writing
// nothing, when the folder holds a character the file cannot store, and IniWriteError, the file
// untouched, when it cannot be written.
void SaveArchiveFolder(const QString &fileName, const StationParms &parms);

// The archive's folder as a path, empty when none is set: a folder written without its path is
// the settings file's neighbour, wherever the window or the daily task starts.
QString ArchiveFolderPath(const QString &settingsFile, const StationParms &parms);
