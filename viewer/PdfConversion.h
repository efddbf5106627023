#pragma once

#include "spreadsheet/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace viewer {

// Converts each .xlsx workbook into a PDF beside it, named as the workbook with ".pdf", by
// running the spreadsheet application without a window, once for all of them. An existing file
// is never replaced: the next free name gets " (2)", " (3)", and so on. The workbooks are never
// touched. placed(pdf) hears of each PDF as it lands, in the order of the workbooks; the failure
// tells why the rest have none. Blocks until the conversion ends or times out.
Result<void> ConvertToPdf(const QStringList &workbooks,
                          const std::function<void(const QString &pdf)> &placed);

} // namespace viewer
