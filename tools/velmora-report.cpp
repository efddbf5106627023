// Writes the report workbooks of a date or a range of dates without the window: for a
// scheduled job, or a month of reports in one go.
#include "office/XlsxWriter.h"
#include "tools/BinaryStreams.h"
#include "tools/report/ReportCommand.h"

#include <QCoreApplication>

int main(int argc, char *argv[]) {
    // A range written as one workbook (--one-workbook) gives each sheet a large table of its
    // open row until the file is complete: set for the whole run, so that the tables of a
    // decade's sheets cost only the pages they use.
    office::TakeLargeBlocksFromTheSystem();
    UseBinaryStandardStreams();
    QCoreApplication app(argc, argv);
    return RunReportProgram(app.arguments().mid(1));
}
