#pragma once

#include "office/Workbook.h"
#include "office/XlsxWriter.h"
#include "seams/Result.h"
#include "seams/Seam.h"
#include "spreadsheet/UExcel.h"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <functional>

// Showing a finished workbook to the user: writing it into a file of the user's own and starting
// a program that opens it. Above the core: the window and the commands use it, the core does not.
// Nothing here throws: a failure comes back as a Result with the message for the user.
namespace viewer {

// Starts something that shows the file, without waiting for it; returns whether something was
// started. The real one hands it, on Windows, to the program Windows has for a template (Excel);
// otherwise, or failing that, starts the spreadsheet application with the file as a new untitled
// document; failing that, the desktop's default application for .xlsx. Tests receive the file.
extern seams::Seam<bool(const QString &file)> StartViewer;

// The per-user folder that shown workbooks are written into (made owner-only on first use); a
// failure when it cannot be made or is not safely ours.
Result<QString> ShowFolder();

// Writes the workbook into a new file of folder, named after its first sheet and never
// overwriting an earlier one (" (2)", " (3)", ...). Returns the file's path, or a failure naming
// the path.
Result<QString> WriteNewWorkbookFile(const office::Workbook &workbook, const QString &folder);
// The same under a name of the caller's (made safe as a sheet's name is).
Result<QString> WriteNewWorkbookFile(const office::Workbook &workbook, const QString &folder,
                                     const QString &name);

// A workbook written a sheet at a time (office::XlsxStream) into folder, to be named as
// WriteNewWorkbookFile names a workbook of that name: the file it is meant for, and, once every
// sheet is in, the name it got (the first free one), or a failure naming the file.
QString WorkbookFileTarget(const QString &folder, const QString &name);
Result<QString> PlaceNewWorkbookFile(office::XlsxStream &stream, const QString &folder,
                                     const QString &name);

// The window's WorkbookShower: writes the workbook into ShowFolder() and hands the file to
// StartViewer.
Result<ShownWorkbook> ShowWorkbook(const office::Workbook &workbook);

// Makes a new file under base + extension, or under the first free name after it (base " (2)",
// " (3)", ... before the extension), and never replaces a file. place(name) makes the file under
// a name that was free when looked at, and answers whether it still was (false: another process
// took it meanwhile, and the next name is tried). Returns the name used; noFreeName when every
// name is taken.
Result<QString> PlaceUnderFreeName(const QString &base, const QString &extension,
                                   const std::function<Result<bool>(const QString &name)> &place,
                                   const QString &noFreeName);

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

// A sheet name made safe for a file name on every platform.
QString FileNameForSheet(const QString &sheetName);

} // namespace viewer
