#pragma once

// Writes Paradox tables through pxlib: the demo database, the tests' fixtures and the
// benchmarks' large tables. An independent writer, so our own reader is always checked
// against files it did not make. Never linked into the program.

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace pxw {

enum class Type { Alpha, Date, Short, Long, Time, Logical, Timestamp, Number, Currency, AutoInc };

struct FieldSpec {
    QByteArray name;
    Type type;
    int size = 0; // Alpha only: the field's length in bytes
};

// std::monostate is a field without a value.
using Value = std::variant<std::monostate, QString, qint64, double, bool, QDate, QTime, QDateTime>;

struct TableOptions {
    int codePage = 1251;  // written into the header; Alpha text is encoded in it (0: as 1251)
    int blockSizeKiB = 0; // 1, 2, 3, 4, 8, 16 or 32; 0 leaves pxlib's choice by record size
    QByteArray password;  // non-empty: pxlib encrypts the table with it
};

// Values by field type: Alpha QString; Short, Long, AutoInc qint64; Date QDate (or qint64 day
// number, 1 = 1 January of year 1); Time QTime (or qint64 milliseconds); Timestamp QDateTime
// (or double milliseconds from year 1, as pxlib counts them); Logical bool; Number and
// Currency double or qint64. A wrong type, text too long or not in the code page, or the
// lowest value of a Short or Long (stored, it would read as no value) throws.

// Streams records into a new table. Throws std::runtime_error with a clear message; a table
// that failed, or whose writer is destroyed by an exception, is removed.
class TableWriter {
public:
    TableWriter(const QString &path, const std::vector<FieldSpec> &fields,
                const TableOptions &options = {});
    ~TableWriter();
    void add(const std::vector<Value> &record);
    void finish(); // also done by the destructor
    TableWriter(const TableWriter &) = delete;
    TableWriter &operator=(const TableWriter &) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Finishes the table from a destructor: a failure is a warning, not an exception.
void FinishOrWarn(TableWriter &writer);

void WriteTable(const QString &path, const std::vector<FieldSpec> &fields,
                const std::vector<std::vector<Value>> &records, const TableOptions &options = {});

// The suite's playlist layout: FDate Date, FHour Short, FNumber Long, FTime Time,
// FIsJingle Logical, FName (80), FArtist (60), FLanguage (80) Alpha; code page 1251.
// Every member may be value-less.
struct PlaylistRow {
    std::optional<QDate> date;
    std::optional<int> hour;
    std::optional<int> number;
    std::optional<int> timeMs; // the item's length, milliseconds
    std::optional<bool> jingle;
    std::optional<QString> name;
    std::optional<QString> artist;
    std::optional<QString> language;
};
std::vector<FieldSpec> PlaylistFields();
std::vector<Value> ToRecord(const PlaylistRow &row);
void WritePlaylist(const QString &path, const std::vector<PlaylistRow> &rows);

// The style table: FType Short, FName Alpha (80). FType 3 marks a language.
struct StyleRow {
    std::optional<int> type;
    std::optional<QString> name;
};
std::vector<FieldSpec> StyleFields();
void WriteStyles(const QString &path, const std::vector<StyleRow> &rows);

} // namespace pxw
