// Writes the report workbooks of a date or a range of dates without the window: for a
// scheduled job, or a month of reports in one go.
#include "engine/DateTime.h"
#include "tools/report/ReportCommand.h"
#include "tools/report/ReportOptions.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const Result<ReportOptions> options = ParseReportArguments(app.arguments().mid(1), Today());
    if (!options) {
        std::fprintf(stderr, "velmora-report: %s\n\n%s", options.error().toUtf8().constData(),
                     kReportUsage);
        return 2;
    }
    if (options->help) {
        std::fputs(kReportUsage, stdout);
        return 0;
    }
    return RunReportCommand(*options);
}
