#pragma once

#include "codepage/CodePage.h"
#include "engine/DbTypes.h"
#include "engine/FieldTypes.h"
#include "seams/Seam.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QFile;

// A read-only view of one Paradox table file. The header is read once; the data blocks are read
// in large windows as the block chain is walked, so memory stays small whatever the table's size
// and there is no system call per record. Every offset taken from the file is checked against
// its size before use, so a damaged file gives a DbError and never a crash.
namespace paradox {

// What a table or memo file can show while another program writes it: a header cut short or
// counting other records than its blocks hold, a chain or block that leaves the file, a block
// linked but not yet filled, a last record still blank. It is read again; what stays so is
// damaged, except a record count that disagrees (see Table::forEachRecord). What no writer
// leaves, even half-way (a chain in a circle, a block size or field list outside the format),
// fails at once.
class Inconsistent : public DamagedTable {
public:
    using DamagedTable::DamagedTable;
};

// A table whose blocks hold together but whose header counts other records than they hold.
// `still` sums up what was read (the file's size, time and header, the records the blocks held):
// the same sum on reads stillMs apart (ReadPatience) shows a table nobody is writing.
class StaleCount : public Inconsistent {
public:
    StaleCount(const std::string &message, QByteArray still)
        : Inconsistent(message), still(std::move(still)) {}
    QByteArray still;
};

// How long a reader waits for a table or memo file to hold together: it reads again after a
// pause that doubles each time from firstPauseMs, until the pauses add up to totalMs; the last
// attempt's error then stands. A first pause of 0 reads once more at once, without waiting.
// A table whose only fault is a stale record count, read the same over stillMs of the pauses,
// holds still: it is taken as it is then, without waiting for the rest.
struct ReadPatience {
    unsigned long firstPauseMs = 10;
    unsigned long totalMs = 2000;
    unsigned long stillMs = 500;
};

// What one attempt of ReadPatiently may take as it is.
struct Attempt {
    // The patience is over: a sign of a write in progress is the error it stands for.
    bool last = true;
    // A stale count read the same as this (StaleCount::still) holds still: empty for none.
    QByteArray still;
};
void SetReadPatience(const ReadPatience &patience);
ReadPatience CurrentReadPatience();

// The pause between two attempts. Tests replace it to finish a write at that moment.
extern seams::Seam<void(unsigned long ms)> RetryPause;

// Called after each window of data blocks is read from the file, before the records in it are
// passed on. Tests replace it to write the table in the middle of a read.
extern seams::Seam<void()> BlocksRead;

// The engine's one way to tell of something it read around rather than refused (a table whose
// header's record count stays behind its blocks): the reading goes on and the message, one line
// naming the table, goes here. The real one writes it through qWarning; the commands print it
// as their `warning:` line, the window shows nothing. Each table is told of once per run
// (WarnOnce); seams::ResetAll() starts the run afresh.
extern seams::Seam<void(const QString &message)> ReadWarning;
// Calls ReadWarning(message) unless something was told of the table at path before.
void WarnOnce(const QString &path, const QString &message);

// Calls read(attempt) until it returns without Inconsistent. The pauses count as the time
// waited, so that what is decided (when to give up, when a table holds still) follows from what
// was read, not from how fast the machine was.
template <class Read> auto ReadPatiently(Read &&read) -> decltype(read(Attempt())) {
    const ReadPatience patience = CurrentReadPatience();
    unsigned long waited = 0;
    unsigned long pause = patience.firstPauseMs;
    QByteArray seen;             // the stale count read last
    unsigned long seenSince = 0; // ... and since when the same
    for (;;) {
        Attempt attempt;
        attempt.last = waited >= patience.totalMs;
        if (!seen.isEmpty() && waited - seenSince >= patience.stillMs)
            attempt.still = seen;
        try {
            return read(attempt);
        } catch (const StaleCount &stale) {
            if (attempt.last)
                throw;
            if (stale.still != seen) {
                seen = stale.still;
                seenSince = waited;
            }
        } catch (const Inconsistent &) {
            if (attempt.last)
                throw;
            seen.clear();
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

// Finds path's file name without regard to letter case in its folder. Returns an empty text when
// there is no such file.
QString FindFileIgnoringCase(const QString &path);

// Opens a table or memo file (file's name set) for reading and nothing else, letting other
// programs read, write, rename and delete it meanwhile, as the suite's own programs share it.
// Held: another program has it open and shares it with no reader, as a writer may for a moment
// (Windows refuses the open then; elsewhere no file is held so).
enum class Opened { Yes, Held, Failed };
Opened OpenForReading(QFile &file);

class Table {
public:
    // Throws DbError naming the path when the file is missing, unreadable, not a table,
    // encrypted or damaged. Before the last attempt (see ReadPatiently) what a write in progress
    // may show is thrown as Inconsistent instead, to be read again.
    explicit Table(const QString &path, const Attempt &attempt = {});
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    const QString &path() const { return m_path; }
    int version() const { return m_version; }   // the header's file version byte (3..12)
    int codePage() const { return m_codePage; } // as the header has it; 0 when it has none
    const codepage::CodePageTable &codePageTable() const { return *m_codePageTable; }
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
        bool lastRecordBlank() const { return m_lastBlank; }

    private:
        const uchar *load(qint64 offset);
        const Table &m_table;
        std::vector<bool> m_visited;
        int m_block;
        int m_previous = 0; // the block read before this one
        bool m_lastBlank = false;
        std::vector<uchar> m_window;
        qint64 m_windowStart = 0; // file offset of m_window's first byte
        qint64 m_windowEnd = 0;
    };

    // Calls f(const uchar *record) for every record, in stored order along the block chain, and
    // returns how many there were. The table is consistent when its header and size did not
    // change meanwhile, its blocks hold as many records as its header counts and the last of
    // them is not blank (a slot a writer has counted but not yet filled); otherwise this throws,
    // possibly after some calls.
    // On the last attempt a blank last record is a record. A count that disagrees with the
    // blocks on the last attempt, or read the same as the attempt's `still`, is a header left
    // behind (a writer that crashed before writing it, or keeps it in memory until it closes
    // the table): the records are those the blocks hold, less the all-zero ones past the
    // header's count at the end (slots a writer had made room for), and ReadWarning says so.
    // Otherwise it throws StaleCount.
    template <class F> qint64 forEachRecord(F &&f) const {
        BlockReader reader(*this);
        const uchar *record = nullptr;
        int count = 0;
        qint64 index = 0;
        qint64 held = 0; // blank records past the header's count, passed on only if one follows
        size_t past = 0; // the bytes of the records past the header's count, summed up
        while (reader.next(record, count))
            for (int i = 0; i < count; ++i, ++index, record += m_recordSize) {
                if (index >= m_recordCount) {
                    past = qHashBits(record, static_cast<size_t>(m_recordSize), past);
                    if (IsBlank(record, m_recordSize)) {
                        ++held;
                        continue;
                    }
                }
                if (held > 0) {
                    const std::vector<uchar> blank(static_cast<size_t>(m_recordSize), 0);
                    for (; held > 0; --held)
                        f(blank.data());
                }
                f(record);
            }
        confirm(index, held, past, reader.lastRecordBlank());
        return index - held;
    }

private:
    void parse();
    int parseHead(const uchar *h);
    qint64 parseFields(const uchar *h, qint64 pos);
    void parseNames(const uchar *h, qint64 pos);
    void parseBlocks(const uchar *h);
    void confirm(qint64 records, qint64 blankPastCount, size_t pastCount,
                 bool lastRecordBlank) const;
    bool changedSinceOpened() const;
    // Never a table to read (missing, unreadable, encrypted): DbError at once.
    [[noreturn]] void refuse(const QString &why) const;
    // A header no writer leaves (a version, kind or block size outside the format): DbError at
    // once, unless the file changed meanwhile.
    [[noreturn]] void notATable(const QString &why) const;
    // A header too short to tell: maybe a table half-written, read again.
    [[noreturn]] void headerCutShort(const QString &why) const;
    // What a write in progress may show: read again, damaged on the last attempt.
    [[noreturn]] void damaged(const QString &why) const;
    // A structure no writer leaves, even half-way (a chain in a circle, a field list that does
    // not fit): DamagedTable at once, unless the file changed meanwhile.
    [[noreturn]] void broken(const QString &why) const;

    QString m_path;
    bool m_lastAttempt = true;
    QByteArray m_still; // the attempt's still stale count
    std::unique_ptr<QFile> m_file;
    qint64 m_size = 0;
    QByteArray m_header;

    int m_version = 0;
    int m_codePage = 0;
    const codepage::CodePageTable *m_codePageTable = nullptr;
    int m_headerSize = 0;
    int m_recordSize = 0;
    int m_blockSize = 0;
    int m_fileBlocks = 0;
    int m_firstBlock = 0;
    qint64 m_recordCount = 0;
    std::vector<Column> m_columns;
};

} // namespace paradox
