#pragma once

#include <QString>

namespace office {

class Workbook;

// Writes the workbook as an .xlsx file. The same workbook always gives the same bytes (fixed
// document and archive times). Returns an empty text on success, else a message that names
// the path; a failed write leaves no half-written file at the path.
//
// WriteXlsx replaces whatever stood at the path. WriteXlsxNew never replaces anything: it fails
// when the path exists already (alreadyExists is then set).
QString WriteXlsx(const Workbook &workbook, const QString &path);
QString WriteXlsxNew(const Workbook &workbook, const QString &path, bool *alreadyExists = nullptr);

} // namespace office
