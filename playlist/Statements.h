#pragma once

#include "settings/SuiteTables.h"

#include <QString>
#include <QStringList>

// The folder prefix of a folder text: empty stays empty (the result keeps what it held), and
// otherwise it ends in the platform's separator (a backslash on Windows, '/' elsewhere).
void AddTrailingBackslash(const QString &folder, QString &result);

// A table path as the engine reads it: in double quotes, any quote inside doubled, so that a
// folder name can never change the statement around it.
QString QuotedPath(const QString &path);

QStringList DateStatement(const QString &playListPath);
QStringList LanguageStatement(const QString &folderPrefix);
QStringList ReportStatement(const QString &playListPath, const QString &dateText, int startHour,
                            int endHour);
// The report statement over a range of broadcast dates, both ends included, its rows in date
// order and within each date as the one-date statement orders them: one read of the table for
// a whole month of reports.
QStringList ReportRangeStatement(const QString &playListPath, const QString &fromText,
                                 const QString &toText, int startHour, int endHour);
