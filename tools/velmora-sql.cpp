// Runs one statement of the local SQL through the engine and prints the result as CSV: a support
// tool for looking into a station's database folder.

#include "engine/ParadoxTable.h"
#include "engine/Query.h"
#include "report/Csv.h"
#include "seams/Result.h"
#include "tools/BinaryStreams.h"

#include <QCoreApplication>
#include <QFile>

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
    "A table or memo file caught in the middle of a write is read again until it holds\n"
    "together, for up to about 2 seconds; one that stays inconsistent is damaged. But a\n"
    "table whose header counts other records than its data blocks hold, and stays so (or\n"
    "reads the same for half a second), is read as its blocks hold it (less blank records\n"
    "past the header's count), with one \"velmora-sql: warning:\" line on standard\n"
    "error and exit status 0. What no writer leaves (a block chain in a circle, a block\n"
    "size or field list outside the format) fails at once.\n"
    "On an error: one line on standard error and exit status 1.\n";

// Writes the bytes exactly as given and ignores fwrite's result; main checks the stream for errors
// once, after flushing.
void Write(const QByteArray &bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

// The statement: the arguments joined by spaces, or standard input when there are none.
Result<QString> ReadStatement(const QStringList &arguments) {
    // Arguments are joined with single spaces, so a statement the shell split comes back whole,
    // while the spacing inside any one argument is kept as it is.
    if (!arguments.isEmpty())
        return arguments.join(QLatin1Char(' '));
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return Failure{QStringLiteral("cannot read standard input")};
    // Standard input is read to its end and decoded as UTF-8.
    return QString::fromUtf8(in.readAll());
}

// The header row and every result row, written in pieces of about 1 MiB. Throws DbError when a
// value cannot be read.
void PrintResult(Query &query) {
    QStringList line;
    for (int i = 0; i < query.FieldCount(); ++i)
        line << query.Fields(i).Name();
    // The header line is built before any row, so an empty result still prints its field names.
    QByteArray out = CsvLine(line);
    for (; !query.Eof(); query.Next()) {
        line.clear();
        for (int i = 0; i < query.FieldCount(); ++i)
            line << query.Fields(i).CsvText();
        out += CsvLine(line);
        // The buffer is written out once it passes 1 << 20 = 1048576 bytes, so each piece is at
        // most 1 MiB plus one line; whatever is left goes out after the loop.
        if (out.size() > (1 << 20)) {
            Write(out);
            out.clear();
        }
    }
    Write(out);
}

} // namespace

int main(int argc, char *argv[]) {
    UseBinaryStandardStreams();
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    // Any argument equal to --help or -h prints the usage, even when it stands among the words of
    // a statement.
    if (arguments.contains(QLatin1String("--help")) || arguments.contains(QLatin1String("-h"))) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const Result<QString> statement = ReadStatement(arguments);
    if (!statement) {
        std::fprintf(stderr, "velmora-sql: %s\n", statement.error().toUtf8().constData());
        return 1;
    }
    // Installed before the query opens, so warnings raised while reading tables reach standard
    // error; simplified() folds each message onto one line.
    paradox::ReadWarning.set([](const QString &message) {
        std::fprintf(stderr, "velmora-sql: warning: %s\n",
                     message.simplified().toUtf8().constData());
    });
    try {
        Query query;
        query.SQL = QStringList{*statement};
        query.Open();
        PrintResult(query);
    } catch (const std::exception &error) {
        // Also simplified, so an error message that holds line breaks still prints as one line.
        QString message = QString::fromUtf8(error.what()).simplified();
        std::fprintf(stderr, "velmora-sql: %s\n", message.toUtf8().constData());
        return 1;
    }
    // A full disk or another write error must not pass for a complete result.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("velmora-sql: cannot write the result to standard output\n", stderr);
        return 1;
    }
    return 0;
}
