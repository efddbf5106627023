#pragma once

#include "seams/Result.h"

#include <QByteArray>
#include <QString>

// A workbook handed over as a template (.xltx): Excel opens a template as a new, untitled
// workbook made from it, as the original's report came up. A template is the workbook's own zip
// with one difference, the content type of the workbook part.
namespace viewer {

// The bytes of an .xlsx file (a zip) as an .xltx: the entries copied as they are, the content
// types rewritten, uncompressed. A failure when the bytes are no workbook of the kind written here.
Result<QByteArray> TemplateOfWorkbook(const QByteArray &xlsx);

// Writes the template of the workbook file beside it, under its name with .xltx (or the next free
// one); returns that file's path, or a failure naming the file.
Result<QString> WriteTemplateBeside(const QString &xlsxFile);

} // namespace viewer
