#pragma once

#include "office/Workbook.h"
#include "seams/Seam.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Showing a finished workbook to the user: writing it into a file of the user's own and starting
// a program that opens it. Above the core: the window and the commands use it, the core does not.
namespace viewer {

// Starts something that shows the file, without waiting for it; returns whether something was
// started. The real one starts the spreadsheet application with the file as a new untitled
// document, failing that the desktop's default application for .xlsx. Tests receive the file.
extern seams::Seam<bool(const QString &file)> StartViewer;

// The per-user folder that shown workbooks are written into (made owner-only on first use).
// Raises office::AutomationError when it cannot be made or is not safely ours.
QString ShowFolder();

// Writes the workbook into a new file of folder, named after its first sheet and never
// overwriting an earlier one (" (2)", " (3)", ...). Returns the file's path; raises
// office::AutomationError naming the path when the file cannot be written.
QString WriteNewWorkbookFile(const office::Workbook &workbook, const QString &folder);
// The same under a name of the caller's (made safe as a sheet's name is).
QString WriteNewWorkbookFile(const office::Workbook &workbook, const QString &folder,
                             const QString &name);

// Writes the workbook into ShowFolder() and hands the file to StartViewer. Never raises: what
// happened comes back for the caller to tell the user.
office::ShowOutcome ShowWorkbook(const office::Workbook &workbook);

// How the real viewer starts the spreadsheet application: the program found on PATH, its
// arguments and its environment. An empty program when none is installed.
struct ViewerCommand {
    QString program;
    QStringList arguments;
    QProcessEnvironment environment;
};
ViewerCommand SpreadsheetCommand(const QString &file, const QProcessEnvironment &environment =
                                                          QProcessEnvironment::systemEnvironment());

// The spreadsheet application's program found on PATH, or an empty text.
QString SpreadsheetProgram();

// The environment given, with a UTF-8 character type where its locale has none (C, or a locale
// the system lacks): the spreadsheet application reads file names in its locale's encoding and
// would not find a report named in Cyrillic otherwise.
QProcessEnvironment ViewerEnvironment(QProcessEnvironment environment);

// The n-th name a new file tries so that it never replaces an earlier one: base and extension
// for n = 1, then base " (2)", " (3)", ... before the extension.
QString NumberedFileName(const QString &base, int n, const QString &extension);

// A sheet name made safe for a file name on every platform.
QString FileNameForSheet(const QString &sheetName);

} // namespace viewer
