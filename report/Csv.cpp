/*
 * Builds CSV lines: CsvLine joins fields with commas and passes each through AppendCsvField, which
 * quotes only the fields NeedsQuotes flags; the line ends in LF and is returned as UTF-8.
 */
#include "report/Csv.h"

namespace {

bool NeedsQuotes(const QString &text) {
    for (const QChar c : text) {
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            return true;
    }
    return false;
}

} // namespace

void AppendCsvField(QString &line, const QString &field) {
    if (!NeedsQuotes(field)) {
        line += field;
        return;
    }
    // The field a"b comes out as "a""b": its quotes are doubled and the whole is wrapped in
    // quotes.
    line += QLatin1Char('"') + QString(field).replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
            QLatin1Char('"');
}

QByteArray CsvLine(const QStringList &fields) {
    QString line;
    line.reserve(160);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += QLatin1Char(',');
        AppendCsvField(line, fields[i]);
    }
    line += QLatin1Char('\n');
    return line.toUtf8();
}

QString CsvFlag(bool value) {
    return value ? QStringLiteral("true") : QStringLiteral("false");
}
