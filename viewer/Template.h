#pragma once

#include "seams/Result.h"

#include <QString>

// A workbook handed over as a template (.xltx, office/Template.h), for a program that opens a
// template as a new, untitled workbook made from it.
namespace viewer {

// Writes the template of the workbook file beside it, under its name with .xltx (or the next free
// one); returns that file's path, or a failure naming the file.
Result<QString> WriteTemplateBeside(const QString &xlsxFile);

} // namespace viewer
