// Writes the report workbooks of a date or a range of dates without the window: for a
// scheduled job, or a month of reports in one go.
#include "tools/report/ReportCommand.h"

#include <QCoreApplication>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    return RunReportProgram(app.arguments().mid(1));
}
