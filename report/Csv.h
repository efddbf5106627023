#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The CSV files the report writes (the quota summary, its evidence), each field by one rule: as
// it stands, or quoted with its quotes doubled when it holds a comma, a quote, CR or LF (RFC
// 4180), so that a title like "Hello, Goodbye" stays one field. Lines end in LF, the text is
// UTF-8.

void AppendCsvField(QString &line, const QString &field);
// One line of the fields, ended.
QByteArray CsvLine(const QStringList &fields);
// A yes or no: "true" or "false".
QString CsvFlag(bool value);
