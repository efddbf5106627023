/*
 * Writes a workbook's .xltx template beside it and only then gives the finished file the first
 * free name, turning any office::FileError into a failure that names the workbook.
 */
#include "viewer/Template.h"

#include "office/FileBeside.h"
#include "office/Template.h"
#include "office/XlsxWriter.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QFileInfo>

namespace viewer {

Result<QString> WriteTemplateBeside(const QString &xlsxFile) {
    const QFileInfo info(xlsxFile);
    // completeBaseName drops only the last suffix, so "/r/a.b.xlsx" gives base "/r/a.b" and the
    // template becomes "/r/a.b.xltx" or "/r/a.b (2).xltx".
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    const QString native = QDir::toNativeSeparators(xlsxFile);
    try {
        office::FileBeside file(base + QStringLiteral(".xltx"),
                                QStringLiteral("Cannot write the template of \"%1\"").arg(native));
        office::WriteTemplate(xlsxFile, file);
        return PlaceUnderFreeName(
            base, QStringLiteral(".xltx"),
            [&file](const QString &name) { return file.placeAs(name); },
            QStringLiteral("Cannot find a free file name for \"%1\"").arg(native));
    } catch (const office::FileError &error) {
        return Failure{error.message()};
    }
}

} // namespace viewer
