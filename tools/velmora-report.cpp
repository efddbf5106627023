// Writes the report workbooks of a date or a range of dates without the window: for a
// scheduled job, or a month of reports in one go.
#include "office/XlsxWriter.h"
#include "tools/report/ReportCommand.h"

#include <QCoreApplication>
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char *argv[]) {
    // A range written as one workbook (--one-workbook) gives each sheet a large table of its
    // open row until the file is complete: set for the whole run, so that the tables of a
    // decade's sheets cost only the pages they use.
    office::TakeLargeBlocksFromTheSystem();
#ifdef Q_OS_WIN
    // UTF-8 with LF line ends, as on every platform: the C runtime's text mode would write CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    QCoreApplication app(argc, argv);
    return RunReportProgram(app.arguments().mid(1));
}
