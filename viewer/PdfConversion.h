#pragma once

#include <QString>
#include <QStringList>

namespace viewer {

// What a conversion left: the PDFs written, in the order of their workbooks, and the reason it
// stopped short (empty when every workbook has its PDF).
struct PdfConversion {
    QStringList written;
    QString error;
};

// Converts each .xlsx workbook into a PDF beside it, named as the workbook with ".pdf", by
// running the spreadsheet application without a window, once for all of them. An existing file
// is never replaced: the next free name gets " (2)", " (3)", and so on. The workbooks are never
// touched. Blocks until the conversion ends or times out.
PdfConversion ConvertToPdf(const QStringList &workbooks);

} // namespace viewer
