/*
 * Builds the folder prefix and the statements that the catalogue and the report run. Each
 * statement is a list of lines that a query's SQL takes. Every table path in them goes through
 * QuotedPath, and the hour bounds are written in as integers by arg.
 */
#include "playlist/Statements.h"

#include <QDir>

void AddTrailingBackslash(const QString &folder, QString &result) {
    if (folder.isEmpty())
        return;
    // Windows takes '/' as well as its own separator: a folder typed with either ends in one.
    const QChar separator = QDir::separator();
    const bool ends = folder.endsWith(separator) || folder.endsWith(QLatin1Char('/'));
    // For example, on Windows "C:/Radio" gains a backslash, while "C:/Radio/" and "C:\Radio\" are
    // kept as they stand.
    result = ends ? folder : folder + separator;
}

QString QuotedPath(const QString &path) {
    QString doubled = path;
    // For example, the path a"b becomes "a""b" before it is wrapped in quotes.
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

QStringList DateStatement(const QString &playListPath) {
    // DISTINCT gives each broadcast date once, so the date list holds no repeats.
    return {QStringLiteral("SELECT DISTINCT FDate FROM ") + QuotedPath(playListPath),
            QStringLiteral("ORDER BY Fdate DESC")};
}

QStringList LanguageStatement(const QString &folderPrefix) {
    return {QStringLiteral("SELECT * FROM ") + QuotedPath(folderPrefix + kUseStyleTable),
            QStringLiteral("WHERE FType=3")};
}

QStringList ReportStatement(const QString &playListPath, const QString &dateText, int startHour,
                            int endHour) {
    // The date is matched as its short date text in quotes, and rows with a negative FNumber are
    // left out.
    return {QStringLiteral("SELECT * From ") + QuotedPath(playListPath),
            QStringLiteral("WHERE FDate=") + QuotedPath(dateText) +
                QStringLiteral(" AND FNumber>=0"),
            QStringLiteral("AND FHour Between %1 AND %2").arg(startHour).arg(endHour),
            QStringLiteral("ORDER BY FHour,FNumber")};
}

QStringList ReportRangeStatement(const QString &playListPath, const QString &fromText,
                                 const QString &toText, int startHour, int endHour) {
    return {QStringLiteral("SELECT * From ") + QuotedPath(playListPath),
            QStringLiteral("WHERE FDate BETWEEN ") + QuotedPath(fromText) +
                QStringLiteral(" AND ") + QuotedPath(toText) + QStringLiteral(" AND FNumber>=0"),
            QStringLiteral("AND FHour Between %1 AND %2").arg(startHour).arg(endHour),
            QStringLiteral("ORDER BY FDate,FHour,FNumber")};
}
