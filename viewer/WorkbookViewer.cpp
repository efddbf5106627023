#include "viewer/WorkbookViewer.h"

#include "office/XlsxWriter.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <langinfo.h>
#include <locale.h>
#include <unistd.h>
#endif

namespace viewer {

namespace {

bool StartRealViewer(const QString &file) {
    const ViewerCommand command = SpreadsheetCommand(file);
    if (!command.program.isEmpty()) {
        QProcess process;
        process.setProgram(command.program);
        process.setArguments(command.arguments);
        process.setProcessEnvironment(command.environment);
        if (process.startDetached())
            return true;
    }
    // The desktop's own choice for .xlsx needs a GUI application to ask through.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    return false;
}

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

bool ownedByCurrentUser(const QFileInfo &info) {
#ifdef Q_OS_UNIX
    return info.ownerId() == uint(::getuid());
#else
    Q_UNUSED(info);
    return true; // the per-user temporary folder of Windows is private already
#endif
}

#ifdef Q_OS_UNIX
// Whether the locale of that name is installed and encodes characters in UTF-8.
bool IsUtf8Locale(const QString &name) {
    const locale_t locale = newlocale(LC_CTYPE_MASK, name.toLocal8Bit().constData(), locale_t(0));
    if (locale == locale_t(0))
        return false;
    const bool utf8 = qstrcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
    freelocale(locale);
    return utf8;
}
#endif

} // namespace

seams::Seam<bool(const QString &file)> StartViewer{StartRealViewer};

QProcessEnvironment ViewerEnvironment(QProcessEnvironment environment) {
#ifdef Q_OS_UNIX
    // The character type comes from LC_ALL, else LC_CTYPE, else LANG; nothing set is "C".
    // LC_ALL overrides every category, so where it is set it has to change; otherwise only
    // LC_CTYPE does, and the application still speaks the user's language.
    const bool all = !environment.value(QStringLiteral("LC_ALL")).isEmpty();
    QString name;
    for (const char *variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        name = environment.value(QLatin1String(variable));
        if (!name.isEmpty())
            break;
    }
    if (!IsUtf8Locale(name.isEmpty() ? QStringLiteral("C") : name))
        environment.insert(all ? QStringLiteral("LC_ALL") : QStringLiteral("LC_CTYPE"),
                           QStringLiteral("C.UTF-8"));
#endif
    return environment;
}

QString SpreadsheetProgram() {
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!program.isEmpty())
            return program;
    }
    return QString();
}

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
    if (reserved.contains(name, Qt::CaseInsensitive))
        name += QLatin1Char('_');
    return name;
}

Result<QString> ShowFolder() {
    const QString base = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    const QString folder = base + QStringLiteral("/velmora-") + userNameForFolder();
    const QString native = QDir::toNativeSeparators(folder);
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    QFileInfo info(folder);
    if (!info.exists() && !info.isSymLink()) {
        // Made owner-only from the start; another process may make it at the same moment.
        if (!QDir().mkdir(folder, ownerOnly) && !QFileInfo(folder).isDir())
            return Failure{
                QStringLiteral("Cannot make the folder \"%1\" for workbooks").arg(native)};
        info.refresh();
    }
    // The temporary folder is shared: a folder of this name that is a link, or that someone
    // else made, could let them read or replace the reports.
    if (info.isSymLink() || !info.isDir() || !ownedByCurrentUser(info))
        return Failure{
            QStringLiteral("The folder \"%1\" for workbooks is not a private folder of this user")
                .arg(native)};
#ifdef Q_OS_UNIX
    if ((info.permissions() & ~ownerOnly).toInt() != 0 && !QFile::setPermissions(folder, ownerOnly))
        return Failure{QStringLiteral("Cannot make the folder \"%1\" private").arg(native)};
#endif
    return folder;
}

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

Result<QString> WriteNewWorkbookFile(const office::Workbook &workbook, const QString &folder) {
    const auto first = workbook.sheet(1);
    return WriteNewWorkbookFile(workbook, folder, first ? first->name() : QString());
}

Result<QString> WriteNewWorkbookFile(const office::Workbook &workbook, const QString &folder,
                                     const QString &name) {
    const QString base = FileNameForSheet(name);
    return PlaceUnderFreeName(
        folder + QLatin1Char('/') + base, QStringLiteral(".xlsx"),
        [&workbook](const QString &file) -> Result<bool> {
            try {
                office::WriteXlsxNew(workbook, file);
                return true;
            } catch (const office::FileExists &) {
                return false;
            } catch (const office::FileError &error) {
                return Failure{error.message()};
            }
        },
        QStringLiteral("Cannot find a free file name for \"%1\" in \"%2\"")
            .arg(base, QDir::toNativeSeparators(folder)));
}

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
