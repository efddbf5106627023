#pragma once

#include "seams/Result.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

namespace viewer {

// Converts each .xlsx workbook into a PDF beside it, named as the workbook with ".pdf", by
// running the spreadsheet application without a window, once for all of them. An existing file
// is never replaced: the next free name gets " (2)", " (3)", and so on. The workbooks are never
// touched. placed(pdf) hears of each PDF as it lands, in the order of the workbooks; the failure
// tells why the rest have none. Blocks until the conversion ends or times out; either way, the
// spreadsheet application and whatever it started have ended when this returns. An interrupt
// or termination request meanwhile ends them first, and then the program as asked.
Result<void> ConvertToPdf(const QStringList &workbooks,
                          const std::function<void(const QString &pdf)> &placed);
// The same within a time limit of the caller's, instead of one that grows with the workbooks.
Result<void> ConvertToPdf(const QStringList &workbooks,
                          const std::function<void(const QString &pdf)> &placed,
                          std::chrono::milliseconds timeLimit);

// A PDF of the file printed, placed beside the workbook it stands for and named after it: the
// workbook itself, or as much of it as is to be printed (a summary without its evidence).
struct PdfSource {
    QString printed;
    QString workbook;
};
// The same for each source.
Result<void> ConvertToPdf(const QList<PdfSource> &sources,
                          const std::function<void(const QString &pdf)> &placed);

} // namespace viewer
