#pragma once

// Reads Paradox tables through pxlib, for the tests only: an independent reader that our own
// reader must agree with. pxlib's known slips are worked around here: value-less fields are
// recognised by their zero bytes, Alpha fields are returned as raw bytes.

#include <QByteArray>
#include <QDataStream>
#include <QString>

#include <variant>
#include <vector>

namespace pxr {

// pxlib's type bytes, as the table's header holds them.
enum TypeByte : int {
    kAlpha = 0x01,
    kDate = 0x02,
    kShort = 0x03,
    kLong = 0x04,
    kCurrency = 0x05,
    kNumber = 0x06,
    kLogical = 0x09,
    kTime = 0x14,
    kTimestamp = 0x15,
    kAutoInc = 0x16,
};

struct Field {
    QByteArray name; // raw bytes, in the table's code page
    int type = 0;    // pxlib's type byte (pxfAlpha, pxfDate, ...)
    int length = 0;  // bytes in a record
};

// No value; Alpha raw bytes (up to the first zero byte); Short, Long, AutoInc, Date (day number,
// 1 = 1 January of year 1) and Time (milliseconds) as integers; Number, Currency and Timestamp
// (milliseconds from year 1) as doubles; Logical as bool. Other types read as no value.
using Value = std::variant<std::monostate, QByteArray, qint64, double, bool>;

struct Table {
    int codePage = 0;
    int fileVersion = 0; // pxlib's reading of the version: 30, 35, 40, 50, 70
    int recordCount = 0;
    std::vector<Field> fields;
    std::vector<std::vector<Value>> records;
};

// Throws std::runtime_error carrying pxlib's message when pxlib cannot open or read the table.
// Under Wine pxlib reads it on the Linux side (tools/pxwrite/PxBridge.h).
Table Read(const QString &path);

// A table as the pxlib bridge hands it back.
QDataStream &operator<<(QDataStream &out, const Table &table);
QDataStream &operator>>(QDataStream &in, Table &table);

} // namespace pxr
