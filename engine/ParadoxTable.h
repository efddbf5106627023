#pragma once

#include "engine/DbTypes.h"
#include "engine/FieldTypes.h"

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

// The memo file's types keep a leader in the record (text only), then a 10-byte reference into
// the memo file.
constexpr int kBlobReference = 10;

// The little-endian words of the table and memo file headers (only the user data in the blocks
// is big-endian).
inline quint16 ReadWord(const uchar *p) {
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

inline quint32 ReadDWord(const uchar *p) {
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// One field of the table, as its descriptor in the header says; its slot is within a record.
struct Column : FieldSlot {
    QString name;
    int typeCode = 0; // the descriptor's type byte
    int size = 0;     // the descriptor's size byte
};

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
    int parseHead(const uchar *h);
    qint64 parseFields(const uchar *h, qint64 pos);
    void parseNames(const uchar *h, qint64 pos);
    void parseBlocks(const uchar *h);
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

} // namespace paradox
