// Writes the report workbooks of a date or a range of dates without the window: for a
// scheduled job, or a month of reports in one go.
#include "tools/report/ReportCommand.h"

#include <QCoreApplication>
#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#endif

int main(int argc, char *argv[]) {
#ifdef Q_OS_WIN
    // UTF-8 with LF line ends, as on every platform: the C runtime's text mode would write CR LF.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
    QCoreApplication app(argc, argv);
    return RunReportProgram(app.arguments().mid(1));
}
