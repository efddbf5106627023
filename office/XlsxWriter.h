#pragma once

#include <QString>

#include <stdexcept>

namespace office {

class Workbook;

// A workbook file that could not be written: a failure of the file system, not of the
// spreadsheet application. The message names the path.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// WriteXlsxNew found a file at the path, and left it alone.
class FileExists : public FileError {
public:
    using FileError::FileError;
};

// Writes the workbook as an .xlsx file. The same workbook always gives the same bytes (fixed
// document and archive times). Raises FileError on failure; a failed write leaves no
// half-written file at the path.
//
// WriteXlsx replaces whatever stood at the path. WriteXlsxNew never replaces anything: it raises
// FileExists when the path exists already.
void WriteXlsx(const Workbook &workbook, const QString &path);
void WriteXlsxNew(const Workbook &workbook, const QString &path);

} // namespace office
