/*
 * Shows a workbook by writing it into a private per-user temporary folder and starting a viewer on
 * the file. ShowWorkbook checks or makes the folder through ShowFolder, writes through
 * WriteNewWorkbookFile, which streams the sheets and then names the closed file with
 * PlaceUnderFreeName, and hands the path to the StartViewer seam. StartRealViewer prefers the
 * spreadsheet application found by SpreadsheetCommand and falls back to the desktop's handler.
 * File and stream exceptions are caught and returned as failures.
 */
#include "viewer/WorkbookViewer.h"

#include "office/XlsxWriter.h"
#include "viewer/Platform.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <exception>

namespace viewer {

namespace {

// The spreadsheet application is tried first, with -n and a UTF-8 environment. Only when none was
// found, or it failed to start, does the desktop's handler get the file given by DesktopDocument.
bool StartRealViewer(const QString &file) {
    const ViewerCommand command = SpreadsheetCommand(file);
    if (!command.program.isEmpty()) {
        QProcess process;
        process.setProgram(command.program);
        process.setArguments(command.arguments);
        process.setProcessEnvironment(command.environment);
        // The started viewer runs independently of this QProcess, which is destroyed on return.
        if (process.startDetached())
            return true;
    }
    // The desktop's own choice for .xlsx needs a GUI application to ask through.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(platform::DesktopDocument(file)));
}

// Takes USER, else USERNAME, else LOGNAME, and turns each character other than a letter, digit,
// '.', '-' or '_' into '_', so "a/b" gives "a_b" and no separator enters the folder name. With
// none set, it is "user".
QString userNameForFolder() {
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    for (QChar &ch : name) {
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('.') && ch != QLatin1Char('-') &&
            ch != QLatin1Char('_'))
            ch = QLatin1Char('_');
    }
    return name.isEmpty() ? QStringLiteral("user") : name;
}

} // namespace

// Defaults to StartRealViewer; tests put their own function in its place.
seams::Seam<bool(const QString &file)> StartViewer{StartRealViewer};

QProcessEnvironment ViewerEnvironment(QProcessEnvironment environment) {
    return platform::WithUtf8CharacterType(std::move(environment));
}

// soffice is preferred to libreoffice on PATH. Only when neither is there are the platform's
// folders searched, in the same name order. The empty text that results when nothing is found
// tells SpreadsheetCommand to leave the arguments empty.
QString SpreadsheetProgram() {
    const QStringList names = {QStringLiteral("soffice"), QStringLiteral("libreoffice")};
    for (const QString &name : names) {
        if (const QString program = QStandardPaths::findExecutable(name); !program.isEmpty())
            return program;
    }
    // An empty list of folders would mean PATH again.
    if (const QStringList folders = platform::ProgramFolders(); !folders.isEmpty()) {
        for (const QString &name : names) {
            const QString program = QStandardPaths::findExecutable(name, folders);
            if (!program.isEmpty())
                return program;
        }
    }
    return QString();
}

// The environment is adjusted even when no program is found; StartRealViewer then tests the
// program alone.
ViewerCommand SpreadsheetCommand(const QString &file, const QProcessEnvironment &environment) {
    ViewerCommand command;
    command.environment = ViewerEnvironment(environment);
    command.program = SpreadsheetProgram();
    // -n opens the file as a new untitled document made from it: the user saves it where
    // they choose, and the file we wrote stays as it is.
    if (!command.program.isEmpty())
        command.arguments = {QStringLiteral("-n"), QDir::toNativeSeparators(file)};
    return command;
}

// Example: "Q1/Q2." becomes "Q1-Q2." and then "Q1-Q2"; ".notes" becomes "-notes"; a name left
// empty gives "Workbook".
QString FileNameForSheet(const QString &sheetName) {
    QString name = sheetName;
    for (QChar &ch : name) {
        if (ch.unicode() < 0x20 || QStringLiteral("<>:\"/\\|?*").contains(ch))
            ch = QLatin1Char('-');
    }
    // Windows drops trailing dots and blanks; a leading dot hides the file elsewhere.
    while (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    if (name.startsWith(QLatin1Char('.')))
        name[0] = QLatin1Char('-');
    name = name.trimmed();
    if (name.isEmpty())
        return QStringLiteral("Workbook");
    static const QStringList reserved = {
        QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),
        QStringLiteral("NUL"),  QStringLiteral("COM1"), QStringLiteral("COM2"),
        QStringLiteral("COM3"), QStringLiteral("COM4"), QStringLiteral("COM5"),
        QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
        QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
        QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("LPT5"),
        QStringLiteral("LPT6"), QStringLiteral("LPT7"), QStringLiteral("LPT8"),
        QStringLiteral("LPT9")};
    // Compared without regard to case, since Windows reserves these device names in any case:
    // "con" becomes "con_".
    if (reserved.contains(name, Qt::CaseInsensitive))
        name += QLatin1Char('_');
    return name;
}

// Builds "<temp>/velmora-<user>". It creates the folder owner-only when absent, then rejects a
// link, a non-folder or a folder owned by someone else. Last, it clears any other permissions that
// remain.
Result<QString> ShowFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString folder = base + QStringLiteral("/velmora-") + userNameForFolder();
    const QString native = QDir::toNativeSeparators(folder);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    QFileInfo info(folder);
    // A dangling link reports exists() as false; isSymLink keeps mkdir from being tried over it
    // and leaves the check below to reject it.
    if (!info.exists() && !info.isSymLink()) {
        // Made owner-only from the start; another process may make it at the same moment.
        if (!QDir().mkdir(folder, ownerOnly) && !QFileInfo(folder).isDir())
            return Failure{
                QStringLiteral("Cannot make the folder \"%1\" for workbooks").arg(native)};
        // QFileInfo caches what it read before the folder was made.
        info.refresh();
    }
    // The temporary folder is shared: a folder of this name that is a link, or that someone
    // else made, could let them read or replace the reports.
    if (info.isSymLink() || !info.isDir() || !platform::OwnedByCurrentUser(info))
        return Failure{
            QStringLiteral("The folder \"%1\" for workbooks is not a private folder of this user")
                .arg(native)};
    if (!platform::MakeOwnerOnly(folder))
        return Failure{QStringLiteral("Cannot make the folder \"%1\" private").arg(native)};
    return folder;
}

// Tries base+extension, then " (2)" up to " (9999)". Names that exist, or are dangling links, are
// skipped without calling place. A failure from place ends the search; false moves to the next
// name. With a.xlsx and "a (2).xlsx" present, place first sees "a (3).xlsx".
Result<QString> PlaceUnderFreeName(const QString &base, const QString &extension,
                                   const std::function<Result<bool>(const QString &name)> &place,
                                   const QString &noFreeName) {
    for (int n = 1; n <= 9999; ++n) {
        const QString candidate =
            base + (n > 1 ? QStringLiteral(" (%1)").arg(n) : QString()) + extension;
        const QFileInfo info(candidate);
        if (info.exists() || info.isSymLink())
            continue;
        const Result<bool> placed = place(candidate);
        if (!placed)
            return placed.failure();
        if (*placed)
            return candidate;
    }
    return Failure{noFreeName};
}

// A workbook without a first sheet passes an empty name, which FileNameForSheet turns into
// "Workbook".
Result<QString> WriteNewWorkbookFile(const office::Workbook &workbook, const QString &folder) {
    const auto first = workbook.sheet(1);
    return WriteNewWorkbookFile(workbook, folder, first ? first->name() : QString());
}

// Uses the same base as PlaceNewWorkbookFile, without any " (n)".
QString WorkbookFileTarget(const QString &folder, const QString &name) {
    return folder + QLatin1Char('/') + FileNameForSheet(name) + QStringLiteral(".xlsx");
}

Result<QString> PlaceNewWorkbookFile(office::XlsxStream &stream, const QString &folder,
                                     const QString &name) {
    const QString base = FileNameForSheet(name);
    try {
        // The stream's file is finished here, and a FileError thrown while closing it comes back
        // as a failure.
        stream.close();
    } catch (const office::FileError &error) {
        return Failure{error.message()};
    }
    // The file is complete before a name is chosen: a name taken meanwhile costs a rename, not
    // a second writing.
    return PlaceUnderFreeName(
        folder + QLatin1Char('/') + base, QStringLiteral(".xlsx"),
        [&stream](const QString &file) -> Result<bool> {
            try {
                // An answer of false means the name was taken meanwhile; a thrown FileError ends
                // the search as a failure.
                return stream.placeAs(file);
            } catch (const office::FileError &error) {
                return Failure{error.message()};
            }
        },
        QStringLiteral("Cannot find a free file name for \"%1\" in \"%2\"")
            .arg(base, QDir::toNativeSeparators(folder)));
}

Result<QString> WriteNewWorkbookFile(const office::Workbook &workbook, const QString &folder,
                                     const QString &name) {
    try {
        // Rows too many to hold are written as they are made.
        office::XlsxStream stream(WorkbookFileTarget(folder, name),
                                  workbook.hasStreamedRows()
                                      ? office::XlsxStream::Holding::Row
                                      : office::XlsxStream::Holding::Workbook);
        // Sheets are numbered from 1, and only the one at activeIndex() is added as active.
        for (int i = 1; i <= workbook.sheetCount(); ++i)
            stream.addSheet(*workbook.sheet(i), i == workbook.activeIndex());
        return PlaceNewWorkbookFile(stream, folder, name);
    } catch (const office::FileError &error) {
        return Failure{error.message()};
    } catch (const std::exception &error) {
        // Rows read only as they are written (a table read again) can fail as a reading does.
        return Failure{QString::fromUtf8(error.what())};
    }
}

// Stops at the first failure, folder before file. Once the file is written, whether a viewer
// started goes into ShownWorkbook rather than into a failure, so the caller still gets the path.
Result<ShownWorkbook> ShowWorkbook(const office::Workbook &workbook) {
    const Result<QString> folder = ShowFolder();
    if (!folder)
        return folder.failure();
    const Result<QString> file = WriteNewWorkbookFile(workbook, *folder);
    if (!file)
        return file.failure();
    return ShownWorkbook{*file, StartViewer(*file)};
}

} // namespace viewer
