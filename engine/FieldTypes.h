#pragma once

// Every field type a table may declare, in one table: what it is called, how long it is, how
// its bytes decode, how it prints, how a statement's constant reads for it and whether it may
// be compared. A new field type is one row in FieldTypes.cpp, plus its decoder.

#include "codepage/CodePage.h"
#include "engine/DateTime.h"
#include "engine/DbTypes.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace paradox {

class MemoSource;

// The ways a caller may read a field (Field::AsDateTime and the others), as bits.
enum ReadAs : unsigned {
    kAsDateTime = 1,
    kAsInteger = 2,
    kAsBoolean = 4,
    kAsFloat = 8,
    kAsBytes = 16,
};

// A field's value as a printer sees it: its bytes (never all zero) and what reads them.
struct FieldValue {
    FieldType type;
    const uchar *bytes;
    int length;
    const codepage::CodePageTable &codePage;
    MemoSource *memoFile; // where the memo file's types keep their values
    const QString &name;

    double number() const;  // the type's number; 0 for a type that is none
    QString text() const;   // the bytes up to the first zero, through the code page
    QByteArray raw() const; // from the memo file for its types; Alpha up to its end
};

struct FieldTypeInfo {
    FieldType type;
    int code;         // the field descriptor's type byte
    const char *name; // in messages
    // Bytes in a record; 0 when the descriptor's size byte says it. When the size byte is no
    // length (BCD keeps its scale there) it is not checked against this.
    int length;
    bool sizeIsLength;
    bool memoFile;   // a leader and a 10-byte reference into the memo file
    bool text;       // compared and sorted as text
    bool comparable; // may stand in a condition or an ORDER BY
    unsigned reads;  // ReadAs bits
    // The value as one number (date-time values as days since 30 December 1899); null for the
    // types that are not numbers.
    double (*number)(const uchar *p);
    QString (*print)(const FieldValue &value);
    // velmora-sql's CSV form; null where it is the printed one.
    QString (*csv)(const FieldValue &value);
    // A statement's quoted constant compared with a field of this type, and what it should
    // have been when it does not read ("a time of day"); null for text, which stays text.
    std::optional<double> (*constant)(const QString &text);
    QString (*expected)();
};

// One row per FieldType, in the enum's order.
extern const FieldTypeInfo kFieldTypeRows[];

inline const FieldTypeInfo &Describe(FieldType type) {
    return kFieldTypeRows[static_cast<int>(type)];
}
// The row of a descriptor's type byte; the Unsupported row for a byte no table version defines.
const FieldTypeInfo &DescribeCode(int typeCode);

// "Alpha", "Memo", "BCD", ... for messages; "type 0x1f" for a byte no row has.
QString TypeName(int typeCode);

// Days from 1 January of year 1 (day 1) to 30 December 1899.
constexpr double kDateOffset = 693594.0;

// The text of an Alpha field: its bytes up to the first zero byte.
QString DecodeAlpha(const uchar *p, int length, const codepage::CodePageTable &table);

// A BCD field's exact value as a decimal number without exponent ("-12.5", "0.001", "0");
// empty when the field has no value. A nibble that is not a decimal digit ends the digits:
// tools that fill the field from a binary floating-point number leave what follows undefined,
// so such a value is rounded to the 15 significant digits a double carries.
QString DecodeBcd(const uchar *p);

// The field encodings: big-endian, with the sign bit flipped so that the bytes sort as the values
// do; a field of all zero bytes has no value.
inline bool IsBlank(const uchar *p, int length) {
    for (int i = 0; i < length; ++i)
        if (p[i])
            return false;
    return true;
}

// The value of a field as one number. Returns false for a value-less field and for the types
// that are not numbers (Alpha, Bytes, the memo file's types).
inline bool NumericValue(FieldType type, const uchar *p, int length, double &out) {
    const auto decode = Describe(type).number;
    if (!decode || IsBlank(p, length))
        return false;
    out = decode(p);
    return true;
}

// The same for the field in the given slot of a record or a result row.
inline bool NumericValue(const FieldSlot &slot, const uchar *row, double &out) {
    return NumericValue(slot.type, row + slot.offset, slot.length, out);
}

} // namespace paradox
