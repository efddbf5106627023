#include "settings/SettingsPath.h"

#include "settings/SuiteTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace settings {

namespace {

const QString kProgramName = QStringLiteral("velmora");

// True when path is folder or lies below it; both clean and absolute.
bool IsAtOrBelow(const QString &path, const QString &folder) {
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

UserFolders CurrentUserFolders() {
    return {qEnvironmentVariable("XDG_CONFIG_HOME"), QDir::homePath(),
            qEnvironmentVariable("APPDATA")};
}

QStringList ProgramFilesFolders() {
    QStringList folders;
    for (const char *variable : {"ProgramFiles", "ProgramW6432", "ProgramFiles(x86)"}) {
        // Windows' own paths, whatever platform reads them.
        const QString folder = qEnvironmentVariable(variable).replace(u'\\', u'/');
        if (!folder.isEmpty() && !folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QString UserConfigFolder(const UserFolders &user) {
#ifdef Q_OS_WIN
    // The user's roaming application data, where Windows programs keep their settings.
    QString appData = QDir::fromNativeSeparators(user.appData);
    if (!QDir::isAbsolutePath(appData))
        appData = user.home + QStringLiteral("/AppData/Roaming");
    return QDir::cleanPath(appData + QStringLiteral("/Velmora"));
#else
    const QString base = QDir::isAbsolutePath(user.xdgConfigHome)
                             ? user.xdgConfigHome
                             : user.home + QStringLiteral("/.config");
    return QDir::cleanPath(base + QLatin1Char('/') + kProgramName);
#endif
}

bool IsSystemFolder(const QString &folder) {
#ifdef Q_OS_WIN
    // Program Files, where an installer puts programs and a user may not write. A folder of the
    // user's own (the unpacked zip) keeps the file beside the program, as the original did.
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    for (const QString &programs : ProgramFilesFolders()) {
        const QString tree = QDir::cleanPath(programs);
        // Windows names files without regard to letter case.
        if (QDir::isAbsolutePath(tree) && IsAtOrBelow(clean.toLower(), tree.toLower()))
            return true;
    }
    return false;
#else
    static const QString programFolders[] = {
        QStringLiteral("/bin"),
        QStringLiteral("/sbin"),
        QStringLiteral("/usr/bin"),
        QStringLiteral("/usr/sbin"),
        QStringLiteral("/usr/games"),
        QStringLiteral("/usr/local/bin"),
        QStringLiteral("/usr/local/sbin"),
        QStringLiteral("/usr/local/games"),
    };
    static const QString systemTrees[] = {
        QStringLiteral("/opt"),
        QStringLiteral("/usr/lib"),
        QStringLiteral("/usr/libexec"),
        QStringLiteral("/usr/local/lib"),
        QStringLiteral("/usr/local/libexec"),
    };
    const QString clean = QDir::cleanPath(folder);
    for (const QString &programs : programFolders) {
        if (clean == programs)
            return true;
    }
    for (const QString &tree : systemTrees) {
        if (IsAtOrBelow(clean, tree))
            return true;
    }
    return false;
#endif
}

QString SettingsFileFor(const QString &programFolder, const QString &fileName,
                        const UserFolders &user) {
    const QString folder =
        IsSystemFolder(programFolder) ? UserConfigFolder(user) : QDir::cleanPath(programFolder);
    return folder + QLatin1Char('/') + fileName;
}

QString SettingsFilePath() {
    const QFileInfo exe(QCoreApplication::applicationFilePath());
#ifdef Q_OS_WIN
    // velmora.exe -> velmora.ini: only the last extension is replaced.
    const QString name = exe.fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
#else
    // Executables carry no extension here; a dot in the name is part of the name.
    const QString base = exe.fileName();
#endif
    return SettingsFileFor(exe.absolutePath(), base + QStringLiteral(".ini"), CurrentUserFolders());
}

QString WindowSettingsFilePath() {
    return SettingsFileFor(QCoreApplication::applicationDirPath(),
                           kProgramName + QStringLiteral(".ini"), CurrentUserFolders());
}

void MakeSettingsFolder(const QString &fileName) {
    const QString folder = QDir::cleanPath(QFileInfo(fileName).absolutePath());
    if (folder == UserConfigFolder(CurrentUserFolders()))
        QDir().mkpath(folder); // a failure shows as the write's own refusal
}

QString DemoFolderFor(const QString &programFolder) {
    const QString candidates[] = {
        programFolder + QStringLiteral("/../share/velmora/demo"),
        programFolder + QStringLiteral("/../demo"),
#ifdef Q_OS_WIN
        // The zip and the setup program keep it beside the programs.
        programFolder + QStringLiteral("/demo"),
#endif
    };
    for (const QString &candidate : candidates) {
        const QString folder = QDir::cleanPath(candidate);
        if (QFileInfo(folder).isDir())
            return QDir::toNativeSeparators(folder);
    }
    return QString();
}

seams::Seam<QString()> WindowDefaultFolder([] {
#ifdef Q_OS_WIN
    // The suite's folder where the program is installed beside the suite.
    if (QFileInfo::exists(kSuiteFolder + QLatin1Char('\\') + kPlayListTable))
        return kSuiteFolder;
#endif
    const QString demo = DemoFolderFor(QCoreApplication::applicationDirPath());
    return demo.isEmpty() ? kSuiteFolder : demo;
});

} // namespace settings
