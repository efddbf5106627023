// Runs one statement of the local SQL through the engine and prints the result as CSV: a support
// tool for looking into a station's database folder.

#include "engine/DateTime.h"
#include "engine/Query.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QLocale>
#include <QTime>

#include <cmath>
#include <cstdio>
#include <exception>

namespace {

const char kUsage[] =
    "Usage: velmora-sql [STATEMENT...]\n"
    "Runs one SELECT statement on Paradox tables and prints the result as CSV.\n"
    "\n"
    "The arguments, joined by spaces, are the statement; without arguments it is read\n"
    "from standard input. Example:\n"
    "  velmora-sql 'SELECT DISTINCT FDate FROM \"/data/radio/PlayList.db\" ORDER BY FDate DESC'\n"
    "\n"
    "Output: UTF-8, a header row of field names, one line per row, lines ended by LF,\n"
    "fields quoted as RFC 4180 says when they hold a comma, a quote or a line break.\n"
    "Date yyyy-MM-dd, Time HH:mm:ss.zzz, Timestamp yyyy-MM-ddTHH:mm:ss.zzz, Logical\n"
    "true/false, numbers with a decimal point; BCD as its exact decimal number, without\n"
    "exponent; memo and formatted memo as their text (read from the table's .MB file);\n"
    "BLOB, graphic, OLE and bytes as lowercase hexadecimal. A field without a value is\n"
    "empty.\n"
    "A table whose header counts other records than its data blocks hold (one being\n"
    "written) is read as its data blocks say, with a one-line warning on standard error.\n"
    "On an error: one line on standard error and exit status 1.\n";

QString CsvField(const QString &text) {
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// A date-time value as date and time of day, the time rounded to whole milliseconds.
void Split(double days, QDate &date, QTime &time) {
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6) {
        date = QDate();
        time = QTime();
        return;
    }
    double whole = std::floor(days);
    double ms = std::nearbyint((days - whole) * 86400000.0);
    if (ms >= 86400000.0) {
        whole += 1;
        ms = 0;
    }
    date = DaysToDate(whole);
    time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms));
}

QString Text(const Field &field) {
    if (field.IsNull())
        return {};
    QDate date;
    QTime time;
    switch (field.Type()) {
    case FieldType::Date:
        Split(field.AsDateTime(), date, time);
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    case FieldType::Time:
        Split(field.AsDateTime(), date, time);
        return time.toString(QStringLiteral("HH:mm:ss.zzz"));
    case FieldType::Timestamp:
        Split(field.AsDateTime(), date, time);
        return date.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('T') +
               time.toString(QStringLiteral("HH:mm:ss.zzz"));
    case FieldType::Logical:
        return field.AsBoolean() ? QStringLiteral("true") : QStringLiteral("false");
    case FieldType::Number:
    case FieldType::Currency:
        return QString::number(field.AsFloat(), 'f', QLocale::FloatingPointShortest);
    default:
        return field.AsString();
    }
}

void Write(const QString &text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

} // namespace

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    QString statement;
    if (arguments.isEmpty()) {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly)) {
            std::fputs("velmora-sql: cannot read standard input\n", stderr);
            return 1;
        }
        statement = QString::fromUtf8(in.readAll());
    } else {
        statement = arguments.join(QLatin1Char(' '));
    }

    try {
        Query query;
        query.SQL = QStringList{statement};
        query.Open();
        if (!query.Warning().isEmpty())
            std::fprintf(stderr, "velmora-sql: warning: %s\n",
                         query.Warning().simplified().toUtf8().constData());
        QStringList line;
        for (int i = 0; i < query.FieldCount(); ++i)
            line << CsvField(query.Fields(i).Name());
        QString out = line.join(QLatin1Char(',')) + QLatin1Char('\n');
        for (; !query.Eof(); query.Next()) {
            line.clear();
            for (int i = 0; i < query.FieldCount(); ++i)
                line << CsvField(Text(query.Fields(i)));
            out += line.join(QLatin1Char(',')) + QLatin1Char('\n');
            if (out.size() > (1 << 20)) {
                Write(out);
                out.clear();
            }
        }
        Write(out);
        // A full disk or another write error must not pass for a complete result.
        if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
            std::fputs("velmora-sql: cannot write the result to standard output\n", stderr);
            return 1;
        }
    } catch (const std::exception &error) {
        QString message = QString::fromUtf8(error.what()).simplified();
        std::fprintf(stderr, "velmora-sql: %s\n", message.toUtf8().constData());
        return 1;
    }
    return 0;
}
