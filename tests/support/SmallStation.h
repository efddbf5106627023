#pragma once

#include "tests/support/ProgramRun.h"

#include "tools/pxwrite/PxWriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

struct WorkbookDump;

// A station of a few rows, for a test that shows one fault on the smallest table that has it:
// its playlist and language list written with pxlib into folder, and beside them velmora.ini,
// whose [Language] ticks Ukrainian as domestic and whose [Quota] section is `quota` (lines in
// the file's own form, "Threshold=40\r\nIntervals=6-6\r\n"). The languages English and
// Українська are listed. Returns the settings file's path.
QString WriteSmallStation(const QString &folder, const std::vector<pxw::PlaylistRow> &rows,
                          const QByteArray &quota);

// velmora-report run as a user runs it, through `sh -c` when shell is given ("ulimit -Sn 64"),
// so that the command gets what the shell sets.
struct ReportRun : ProgramRun {
    QString describe() const;
    // The file a progress line names after its label ("summary: ", "csv: ", "items: ").
    QString named(const QString &label) const;
};
ReportRun RunVelmoraReport(const QStringList &arguments, const QString &shell = QString());

// A cell of a sheet found by what a reader sees, not by its address: the address ("K9") of
// the first cell, row by row, whose value reads `text`; empty when none does.
QString CellReading(const WorkbookDump &sheet, const QString &text);
// The address in the column of `column` ("K8") on the row of `row` ("A12"): the cell beneath a
// heading beside a date or a title.
QString CellAt(const QString &column, const QString &row);
// The row of an address ("K9": 9).
int RowOf(const QString &ref);
// The address `rows` rows below ref.
QString CellBelow(const QString &ref, int rows = 1);
// The address in the first column at or right of `from` whose cell on from's row reads `text`:
// a column's name among the names below an interval's heading. Empty when none does.
QString HeadingRightOf(const WorkbookDump &sheet, const QString &from, const QString &text);
