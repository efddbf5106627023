#pragma once

// The engine's floor: what every part of it, from the table reader up to the query, speaks.

#include <stdexcept>

// Every failure of the database layer: a table that cannot be read, a statement that does not
// parse, a field that is not there. what() is UTF-8 text meant for the user.
class DbError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A table file whose structure does not hold together, even when read a second time: it is
// the file that is at fault, not the folder or the statement.
class DamagedTable : public DbError {
public:
    using DbError::DbError;
};

enum class FieldType {
    Alpha,
    Date,
    Short,
    Long,
    Currency,
    Number,
    Logical,
    Time,
    Timestamp,
    AutoInc,
    Bcd,           // an exact decimal number
    Bytes,         // binary bytes held in the record
    Memo,          // text, its head in the record and the rest in the memo file
    FormattedMemo, // the same, as the text's own bytes with their formatting
    Blob,          // binary, in the memo file
    Graphic,
    Ole,
    Unsupported, // a type byte no table version defines: an error when read
};

// Where a field's bytes lie, in a table's record or in a result row, and how they read.
struct FieldSlot {
    FieldType type = FieldType::Unsupported;
    int offset = 0;
    int length = 0;
};
