#pragma once

#include "seams/Seam.h"

#include <QString>
#include <QStringList>

// Where the settings file is. One decision for the window and the commands: beside the program,
// as the window has always kept it, unless the program lies in a folder of the system's, which
// no program may write into whoever runs it; then in the user's configuration folder.

namespace settings {

// The user's configuration folders as the environment names them.
struct UserFolders {
    QString xdgConfigHome; // $XDG_CONFIG_HOME as set, possibly empty
    QString home;          // the user's home folder
    QString appData;       // %APPDATA% as set, possibly empty (Windows keeps settings there)
};
UserFolders CurrentUserFolders();

// The folders Windows installs programs into, as the environment names them (%ProgramFiles%,
// %ProgramW6432%, %ProgramFiles(x86)%, in that order), with forward slashes, each once; those
// not set are left out. Elsewhere these are normally unset, and nothing asks for them.
QStringList ProgramFilesFolders();

// The program's own folder under the user's configuration folder: $XDG_CONFIG_HOME/velmora, or
// ~/.config/velmora when that is unset, empty or relative (a relative one names no fixed place).
// On Windows %APPDATA%\Velmora.
QString UserConfigFolder(const UserFolders &user);

// Whether a program folder is one the system's package manager installs programs into: the
// usual program folders and what lies below /opt and the library folders. A build folder or an
// install of the user's own (~/.local/bin) is not. On Windows: Program Files and below.
bool IsSystemFolder(const QString &folder);

// The settings file named fileName (velmora.ini) of a program in programFolder: in that folder,
// or in UserConfigFolder when it is a system folder.
QString SettingsFileFor(const QString &programFolder, const QString &fileName,
                        const UserFolders &user);

// The running window's settings file: its executable's name with ".ini" for the extension
// (velmora -> velmora.ini, velmora.exe -> velmora.ini).
QString SettingsFilePath();

// The window's settings file as a program installed beside the window finds it (velmora.ini).
QString WindowSettingsFilePath();

// Before a save: makes the folder of a settings file that lies in the user's configuration
// folder, which is made on first save. Any other missing folder stays missing, so that a save
// into it is refused rather than a mistyped folder made.
void MakeSettingsFolder(const QString &fileName);

// The demo database installed with a program in programFolder: <prefix>/share/velmora/demo beside
// <prefix>/bin (the package, an install of the user's own), or a build's demo beside its bin.
// Empty when neither is there.
QString DemoFolderFor(const QString &programFolder);

// The window's folder of the tables when no settings file names one. On Windows the suite's own
// folder when it holds the playlist table; elsewhere that folder cannot exist. Otherwise the demo
// database installed with the program (the suite's folder when none is found).
// The report command never uses it: it reports the tables a settings file names.
extern seams::Seam<QString()> WindowDefaultFolder;

// The suite's folder on Windows, the original's default.
inline const QString kSuiteFolder = QStringLiteral("C:\\Orvantis");

} // namespace settings
