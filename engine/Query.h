#pragma once

#include "engine/DbTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

class QueryResult; // the engine's own result set

// One field of the query's current row.
class Field {
public:
    QString Name() const;
    FieldType Type() const;
    bool IsNull() const;
    // A value-less field reads as 0, false, empty text or no bytes.
    double AsDateTime() const; // days since 30 December 1899 (Date, Time, Timestamp, Number)
    int AsInteger() const;
    bool AsBoolean() const;
    // Memo text in the table's code page; BCD as its exact decimal number; BLOB, graphic, OLE
    // and bytes as lowercase hexadecimal.
    QString AsString() const;
    // The value as velmora-sql prints it: Date yyyy-MM-dd, Time HH:mm:ss.zzz, Timestamp
    // yyyy-MM-ddTHH:mm:ss.zzz, Logical true/false, the rest as AsString gives it.
    QString CsvText() const;
    double AsFloat() const;
    // The raw bytes of a BLOB, graphic, OLE, bytes, memo or Alpha field. Memo-file values are
    // read with the statement's rows, so they are the memo file's as it was then; a missing or
    // damaged memo file fails here, naming table, field and memo file, and never when the
    // statement runs.
    QByteArray AsBytes() const;

private:
    friend class Query;
    Field(std::shared_ptr<const QueryResult> result, int row, int column);
    // Shared, so a field kept past Close or a new Open still reads the rows it came from.
    std::shared_ptr<const QueryResult> m_result;
    int m_row;
    int m_column;
};

// The query component: statement lines, open, walk, close. Opening runs the whole statement
// in one pass over the table and keeps only the result rows, so RecordCount is exact.
class Query {
public:
    Query();
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    // The statement, one text per line; the engine gets the lines joined by line breaks.
    QStringList SQL;

    void Open();  // throws DbError
    void Close(); // always safe
    bool Active() const;

    int RecordCount() const;
    bool Eof() const;
    void Next();

    // Throws DbError naming the field when the result has no such column.
    Field FieldByName(const QString &name) const;
    int FieldCount() const;
    Field Fields(int index) const;

private:
    std::shared_ptr<const QueryResult> m_result;
    int m_row = 0;
};
