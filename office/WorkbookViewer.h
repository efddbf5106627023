#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace office {

class Workbook;

// Starts something that shows the file, without waiting for it; returns whether something was
// started. The default starts the spreadsheet application with the file as a new untitled
// document, failing that the desktop's default application for .xlsx.
using WorkbookViewer = std::function<bool(const QString &file)>;
// Tests receive the written file instead; an empty viewer restores the default.
void SetWorkbookViewer(WorkbookViewer viewer);

// The per-user folder that shown workbooks are written into (made owner-only on first use).
// Raises AutomationError when it cannot be made or is not safely ours.
QString ShowFolder();

// Writes the workbook into a new file of ShowFolder(), named after its first sheet and never
// overwriting an earlier one, and hands that file to the viewer. Where nothing can be started,
// the error box names the saved file. Returns the file's path; raises AutomationError naming
// the path when the file cannot be written.
QString ShowWorkbook(const Workbook &workbook);

// How the default viewer starts the spreadsheet application: the program found on PATH and its
// arguments. An empty program when none is installed.
struct ViewerCommand {
    QString program;
    QStringList arguments;
};
ViewerCommand SpreadsheetCommand(const QString &file);

// A sheet name made safe for a file name on every platform.
QString FileNameForSheet(const QString &sheetName);

} // namespace office
