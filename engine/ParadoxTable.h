#pragma once

#include "engine/DbTypes.h"
#include "engine/FieldTypes.h"
#include "seams/Seam.h"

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

// What a table or memo file can show while another program writes it: a header cut short or
// counting other records than its blocks hold, a chain that leaves the file, a last record still
// blank. It is read again; only what stays so is damaged.
class Inconsistent : public DamagedTable {
public:
    using DamagedTable::DamagedTable;
};

// How long a reader waits for a table or memo file to hold together: it reads again after a
// pause that doubles each time from firstPauseMs, until the pauses add up to totalMs; the last
// attempt's error then stands. A first pause of 0 reads once more at once, without waiting.
struct ReadPatience {
    unsigned long firstPauseMs = 10;
    unsigned long totalMs = 2000;
};
void SetReadPatience(const ReadPatience &patience);
ReadPatience CurrentReadPatience();

// The pause between two attempts. Tests replace it to finish a write at that moment.
extern seams::Seam<void(unsigned long ms)> RetryPause;

// Calls read(last) until it returns without Inconsistent; `last` tells the final attempt, on
// which a sign of a write in progress is the error it stands for.
template <class Read> auto ReadPatiently(Read &&read) -> decltype(read(true)) {
    const ReadPatience patience = CurrentReadPatience();
    unsigned long waited = 0;
    unsigned long pause = patience.firstPauseMs;
    for (;;) {
        const bool last = waited >= patience.totalMs;
        try {
            return read(last);
        } catch (const Inconsistent &) {
            if (last)
                throw;
        }
        if (pause == 0) {
            waited = patience.totalMs;
            continue;
        }
        pause = qMin(pause, patience.totalMs - waited);
        RetryPause(pause);
        waited += pause;
        pause *= 2;
    }
}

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
    // encrypted or damaged. Before the last attempt (see ReadPatiently) what a write in progress
    // may show is thrown as Inconsistent instead, to be read again.
    explicit Table(const QString &path, bool lastAttempt = true);
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const QString &path() const { return m_path; }
    int version() const { return m_version; }   // the header's file version byte (3..12)
    int codePage() const { return m_codePage; } // as the header has it; 0 when it has none
    const CodePageTable &codePageTable() const { return *m_codePageTable; }
    int blockSize() const { return m_blockSize; }
    int recordSize() const { return m_recordSize; }
    qint64 recordCount() const { return m_recordCount; } // the header's count
    const std::vector<Column> &columns() const { return m_columns; }
    // Without regard to letter case; -1 when there is no such column.
    int columnIndex(const QString &name) const;

    // Throws (as the constructor does) when the file's header or size is no longer what it
    // was when the table was opened: another program wrote it meanwhile.
    void checkUnchanged() const;

    // Walks the chain of data blocks from the first one; each block is visited once and must lie
    // inside the file.
    class BlockReader {
    public:
        explicit BlockReader(const Table &table);
        // The next block's records; false after the last block.
        bool next(const uchar *&records, int &count);
        qint64 recordsSeen() const { return m_seen; }
        bool lastRecordBlank() const { return m_lastBlank; }

    private:
        const uchar *load(qint64 offset);
        const Table &m_table;
        std::vector<bool> m_visited;
        int m_block;
        int m_previous = 0; // the block read before this one
        qint64 m_seen = 0;
        bool m_lastBlank = false;
        std::vector<uchar> m_window;
        qint64 m_windowStart = 0; // file offset of m_window's first byte
        qint64 m_windowEnd = 0;
    };

    // Calls f(const uchar *record) for every record, in stored order along the block chain, and
    // returns how many there were. The table is consistent when its header and size did not
    // change meanwhile, its blocks hold as many records as its header counts and the last of
    // them is not blank (a slot a writer has counted but not yet filled); otherwise this throws,
    // possibly after some calls. A blank last record is accepted on the last attempt only.
    template <class F> qint64 forEachRecord(F &&f) const {
        BlockReader reader(*this);
        const uchar *record = nullptr;
        int count = 0;
        while (reader.next(record, count))
            for (int i = 0; i < count; ++i, record += m_recordSize)
                f(record);
        confirm(reader.recordsSeen(), reader.lastRecordBlank());
        return reader.recordsSeen();
    }

private:
    void parse();
    int parseHead(const uchar *h);
    qint64 parseFields(const uchar *h, qint64 pos);
    void parseNames(const uchar *h, qint64 pos);
    void parseBlocks(const uchar *h);
    void confirm(qint64 records, bool lastRecordBlank) const;
    [[noreturn]] void refuse(const QString &why) const;    // never a table to read: DbError
    [[noreturn]] void notATable(const QString &why) const; // maybe a table half-written
    [[noreturn]] void damaged(const QString &why) const;   // its structure is wrong, so far

    QString m_path;
    bool m_lastAttempt = true;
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
