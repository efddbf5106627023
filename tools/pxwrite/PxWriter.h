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
    int codePage = 1251;
};

// Streams records into a new table. Throws std::runtime_error with a clear message.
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

void WriteTable(const QString &path, const std::vector<FieldSpec> &fields,
                const std::vector<std::vector<Value>> &records, const TableOptions &options = {});

// The suite's playlist layout: FDate Date, FHour Short, FNumber Long, FTime Time,
// FIsJingle Logical, FName, FArtist, FLanguage Alpha. Every member may be value-less.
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

// The style table: FType Short, FName Alpha. FType 3 marks a language.
struct StyleRow {
    std::optional<int> type;
    std::optional<QString> name;
};
void WriteStyles(const QString &path, const std::vector<StyleRow> &rows);

} // namespace pxw
