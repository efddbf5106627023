#include "tests/support/CommaLocale.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <clocale>
#include <string_view>

QString RunUnderCommaLocale(const QString &folder, const std::function<void()> &work) {
    const QString localedef = QStandardPaths::findExecutable(QStringLiteral("localedef"));
    if (localedef.isEmpty())
        return QStringLiteral("localedef is not installed");
    const QString cannotMake = QStringLiteral("the Ukrainian locale cannot be made here");
    if (folder.isEmpty())
        return cannotMake;
    // The system may not have the locale.
    const QString made = QDir(folder).filePath(QStringLiteral("uk_UA.UTF-8"));
    QProcess make;
    make.start(localedef, {QStringLiteral("-i"), QStringLiteral("uk_UA"), QStringLiteral("-f"),
                           QStringLiteral("UTF-8"), made});
    if (!make.waitForFinished(120000) || !QFileInfo(made).isDir())
        return cannotMake;
    const QByteArray oldPath = qgetenv("LOCPATH");
    const QByteArray oldLocale = std::setlocale(LC_ALL, nullptr);
    qputenv("LOCPATH", QFile::encodeName(folder));
    const bool switched = std::setlocale(LC_ALL, "uk_UA.UTF-8") != nullptr &&
                          std::localeconv()->decimal_point == std::string_view(",");
    if (switched)
        work();
    std::setlocale(LC_ALL, oldLocale.constData());
    if (oldPath.isNull())
        qunsetenv("LOCPATH");
    else
        qputenv("LOCPATH", oldPath);
    return switched ? QString()
                    : QStringLiteral("the C library does not take the Ukrainian locale");
}
