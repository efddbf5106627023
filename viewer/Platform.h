#pragma once

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// What the viewer does differently on each platform, kept here so that the rest of viewer/ goes
// through Qt alone. docs/windows.md lists what differs and why.
namespace viewer::platform {

// Whether the file belongs to the user running the program. Windows: true, since the folder in
// question is under the user's own temporary folder, which no one else may enter.
bool OwnedByCurrentUser(const QFileInfo &info);

// Takes every permission on the folder from everyone but its owner; false when that failed.
// Windows keeps no such bits (the user's own temporary folder is private already): true.
bool MakeOwnerOnly(const QString &folder);

// The environment given, with a UTF-8 character type where its locale has none (C, or a locale
// the system lacks): the spreadsheet application reads file names in its locale's encoding.
// Windows passes names in UTF-16 whatever the locale: unchanged.
QProcessEnvironment WithUtf8CharacterType(QProcessEnvironment environment);

// Folders to look in for the spreadsheet application when it is not on PATH: on Windows, where
// its installer puts it (it does not add itself to PATH). Empty elsewhere.
QStringList ProgramFolders();

// The file the desktop's own application for .xlsx is handed to show the workbook file as a new,
// untitled document: on Windows a template written beside it (the file itself where that
// could not be written); elsewhere the file.
QString DesktopDocument(const QString &file);

// A child that starts children of its own (LibreOffice's launcher runs its program proper, and
// that restarts itself on a new profile) is ended together with them: a process group of its
// own, on Windows a job object. Call before start().
void LeadOwnGroup(QProcess &process);
// Ends the child and everything it started, and waits until they are gone. group is the child's
// process id, taken once it started (Qt forgets it when the child has finished).
void EndGroup(QProcess &process, qint64 group);

// While one lives, an interrupt, hang-up or termination request does not end the program at
// once: it ends the group of the child named by watch() (LeadOwnGroup), and reaches the program
// as it would have when this ends, after everything made after it has been cleaned up. A signal
// the program ignored stays ignored. Windows: nothing is deferred.
class DeferredInterrupts {
public:
    DeferredInterrupts();
    ~DeferredInterrupts();
    DeferredInterrupts(const DeferredInterrupts &) = delete;
    DeferredInterrupts &operator=(const DeferredInterrupts &) = delete;

    // The group (its leader's process id) an interrupt ends from now on; ended at once if one
    // came already.
    void watch(qint64 group);
    bool interrupted() const;
};

} // namespace viewer::platform
