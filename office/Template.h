#pragma once

#include <QByteArray>
#include <QString>

// A workbook handed over as a template (.xltx): Excel opens a template as a new, untitled
// workbook made from it, as the original's report came up. A template is the workbook's own
// package with one difference, the content type of its workbook part.
namespace office {

class FileBeside;

// The bytes of an .xlsx file as an .xltx: every part as it is, the content types rewritten.
// Raises FileError ("The workbook cannot be made a template: ...") when the bytes are no workbook.
QByteArray TemplateOfWorkbook(const QByteArray &xlsx);

// Writes the template of the workbook file into a file made beside it, which the caller names.
// Raises FileError naming the file that could not be read, or why it is no workbook.
void WriteTemplate(const QString &xlsxFile, const FileBeside &into);

} // namespace office
