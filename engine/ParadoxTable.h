#pragma once

#include "engine/DbTypes.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

class QFile;

// A read-only view of one Paradox table file. The header is read once; the data blocks are read
// in large windows as the block chain is walked, so memory stays small whatever the table's size
// and there is no system call per record. Every offset taken from the file is checked against
// its size before use, so a damaged file gives a DbError and never a crash.
namespace paradox {

// What a table can show while another program appends to it: a header that points at a block
// not yet written or linked, a block whose count is not yet right. Reading it once more after a
// moment tells a table being written from a damaged one.
class Inconsistent : public DamagedTable {
public:
    using DamagedTable::DamagedTable;
};

// How long a reader waits before it reads a table or memo file once more: long enough for a
// writer to finish the record or block it was adding.
constexpr unsigned long kRetryPauseMs = 50;

// Memo, formatted memo, BLOB, graphic and OLE fields: a leader in the record (text only), then a
// 10-byte reference into the memo file.
inline bool IsBlobType(FieldType type) {
    return type == FieldType::Memo || type == FieldType::FormattedMemo || type == FieldType::Blob ||
           type == FieldType::Graphic || type == FieldType::Ole;
}
constexpr int kBlobReference = 10;

// One field of the table, as its descriptor in the header says; its slot is within a record.
struct Column : FieldSlot {
    QString name;
    int typeCode = 0; // the descriptor's type byte
    int size = 0;     // the descriptor's size byte
};

// 256 characters, one per byte value, of a single-byte code page.
using CodePageTable = std::array<char16_t, 256>;

// The table of the given code page; code page 0 and every code page that is not a known
// single-byte one read as Windows-1251, the suite's own.
const CodePageTable &CodePage(int codePage);

// Finds path's file name without regard to letter case in its folder. Returns an empty text when
// there is no such file.
QString FindFileIgnoringCase(const QString &path);

class Table {
public:
    // Throws DbError naming the path when the file is missing, unreadable, not a table,
    // encrypted or damaged.
    explicit Table(const QString &path);
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const QString &path() const { return m_path; }
    int version() const { return m_version; }   // the header's file version byte (3..12)
    int codePage() const { return m_codePage; } // as the header has it; 0 when it has none
    const CodePageTable &codePageTable() const { return *m_codePageTable; }
    int blockSize() const { return m_blockSize; }
    int recordSize() const { return m_recordSize; }
    // The header's count. The data blocks decide what the table holds: a table being appended
    // to may count one record more or less than its blocks hold.
    qint64 recordCount() const { return m_recordCount; }
    const std::vector<Column> &columns() const { return m_columns; }
    // Without regard to letter case; -1 when there is no such column.
    int columnIndex(const QString &name) const;

    // Walks the chain of data blocks from the first one; each block is visited once and must lie
    // inside the file. Throws Inconsistent when the chain does not hold together.
    class BlockReader {
    public:
        explicit BlockReader(const Table &table);
        // The next block's records; false after the last block.
        bool next(const uchar *&records, int &count);
        qint64 recordsSeen() const { return m_seen; }

    private:
        const uchar *load(qint64 offset);
        bool inFile(int block);
        const Table &m_table;
        int m_blocks; // data blocks known to lie in the file
        std::vector<bool> m_visited;
        int m_block;
        int m_previous = 0; // the block read before this one
        qint64 m_seen = 0;
        std::vector<uchar> m_window;
        qint64 m_windowStart = 0; // file offset of m_window's first byte
        qint64 m_windowEnd = 0;
    };

    // Calls f(const uchar *record) for every record, in stored order along the block chain, and
    // returns how many there were. Throws Inconsistent when the chain turns out not to hold
    // together, possibly after some calls.
    template <class F> qint64 forEachRecord(F &&f) const {
        BlockReader reader(*this);
        const uchar *record = nullptr;
        int count = 0;
        while (reader.next(record, count))
            for (int i = 0; i < count; ++i, record += m_recordSize)
                f(record);
        return reader.recordsSeen();
    }

private:
    void parse();
    [[noreturn]] void fail(const QString &why) const;         // not a readable table
    [[noreturn]] void damaged(const QString &why) const;      // its structure is wrong
    [[noreturn]] void inconsistent(const QString &why) const; // maybe half-written

    QString m_path;
    std::unique_ptr<QFile> m_file;
    qint64 m_size = 0;
    QByteArray m_header;

    int m_version = 0;
    int m_codePage = 0;
    const CodePageTable *m_codePageTable = nullptr;
    int m_headerSize = 0;
    int m_recordSize = 0;
    int m_blockSize = 0;
    int m_fileBlocks = 0;
    int m_firstBlock = 0;
    qint64 m_recordCount = 0;
    std::vector<Column> m_columns;
};

// The field encodings: big-endian, with the sign bit flipped so that the bytes sort as the values
// do; a field of all zero bytes has no value.

inline bool IsBlank(const uchar *p, int length) {
    for (int i = 0; i < length; ++i)
        if (p[i])
            return false;
    return true;
}

inline qint16 DecodeShort(const uchar *p) {
    const auto bits = static_cast<std::uint16_t>((p[0] << 8) | p[1]) ^ 0x8000u;
    return static_cast<qint16>(bits);
}

inline qint32 DecodeLong(const uchar *p) {
    const std::uint32_t bits = ((std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) |
                                (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3])) ^
                               0x80000000u;
    return static_cast<qint32>(bits);
}

inline double DecodeDouble(const uchar *p) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 8; ++i)
        bits = (bits << 8) | p[i];
    // Positive values are stored with the sign bit set, negative ones with every bit inverted.
    if (bits & 0x8000000000000000ull)
        bits ^= 0x8000000000000000ull;
    else
        bits = ~bits;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Days from 1 January of year 1 (day 1) to 30 December 1899.
constexpr double kDateOffset = 693594.0;
constexpr double kMsPerDay = 86400000.0;

// Milliseconds from year 1 to days since 30 December 1899. One rounding only (the subtraction is
// exact), so the same instant computed from a date and a time of day compares equal.
inline double TimestampDays(double ms) {
    return (ms - kDateOffset * kMsPerDay) / kMsPerDay;
}

// A BCD field's exact value as a decimal number without exponent ("-12.5", "0.001", "0");
// empty when the field has no value. A nibble that is not a decimal digit ends the digits:
// tools that fill the field from a binary floating-point number leave what follows undefined,
// so such a value is rounded to the 15 significant digits a double carries.
QString DecodeBcd(const uchar *p);
double BcdToDouble(const uchar *p);

// The value of a non-text field as one number: date-time values as days since 30 December 1899,
// Logical as 0 or 1, BCD as the nearest double. Returns false for a value-less field and for
// the types that are not numbers (Alpha, Bytes, the memo file's types).
inline bool NumericValue(FieldType type, const uchar *p, int length, double &out) {
    if (IsBlank(p, length))
        return false;
    switch (type) {
    case FieldType::Short:
        out = DecodeShort(p);
        return true;
    case FieldType::Long:
    case FieldType::AutoInc:
        out = DecodeLong(p);
        return true;
    case FieldType::Number:
    case FieldType::Currency:
        out = DecodeDouble(p);
        return true;
    case FieldType::Date:
        out = DecodeLong(p) - kDateOffset;
        return true;
    case FieldType::Time:
        out = DecodeLong(p) / kMsPerDay;
        return true;
    case FieldType::Timestamp:
        out = TimestampDays(DecodeDouble(p));
        return true;
    case FieldType::Logical:
        out = (p[0] & 0x7f) ? 1.0 : 0.0;
        return true;
    case FieldType::Bcd:
        out = BcdToDouble(p);
        return true;
    default:
        break;
    }
    return false;
}

// The same for the field in the given slot of a record or a result row.
inline bool NumericValue(const FieldSlot &slot, const uchar *row, double &out) {
    return NumericValue(slot.type, row + slot.offset, slot.length, out);
}

// The text of an Alpha field: its bytes up to the first zero byte.
QString DecodeAlpha(const uchar *p, int length, const CodePageTable &table);

// "Alpha", "Memo", "BCD", ... for messages.
QString TypeName(int typeCode);

} // namespace paradox
