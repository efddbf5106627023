#include "engine/ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <map>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

namespace paradox {

namespace {

// Header layout.
constexpr int kRecordSize = 0x00;
constexpr int kHeaderSize = 0x02;
constexpr int kFileType = 0x04;
constexpr int kMaxTableSize = 0x05; // block size in KiB
constexpr int kNumRecords = 0x06;
constexpr int kFileBlocks = 0x0c;
constexpr int kFirstBlock = 0x0e;
constexpr int kNumFields = 0x21;
constexpr int kEncryption1 = 0x25;
constexpr int kFileVersion = 0x39;
constexpr int kEncryption2 = 0x5c;
constexpr int kCodePage = 0x6a;
constexpr int kOldHeaderEnd = 0x58; // field descriptors follow here in versions before 4.0
constexpr int kNewHeaderEnd = 0x78; // ... and here from 4.0 on
constexpr int kBlockHeader = 6;     // next block, previous block, offset of the last record

constexpr int kMinVersion = 3;  // 3.0
constexpr int kFirstV4 = 5;     // 4.0: the longer header, code page, second encryption word
constexpr int kFirstV7 = 12;    // 7.0: the longer table name
constexpr int kMaxVersion = 12; // 7.0 and later

} // namespace

QString FindFileIgnoringCase(const QString &path) {
    const QFileInfo info(path);
    if (info.isFile())
        return path;
    if (info.exists())
        return {};
    const QDir dir = info.dir();
    const QString name = info.fileName();
    if (name.isEmpty() || !dir.exists())
        return {};
    const QStringList entries =
        dir.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return {};
}

Opened OpenForReading(QFile &file) {
    constexpr QIODevice::OpenMode kMode = QIODevice::ReadOnly | QIODevice::Unbuffered;
#ifdef Q_OS_WIN
    // Qt would refuse to share the file with a program that deletes or renames it, as the suite
    // does when it saves a table anew.
    const QString name = QDir::toNativeSeparators(file.fileName());
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t *>(name.utf16()), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            return Opened::Held;
        // Through Qt, for its description of the failure.
        return file.open(kMode) ? Opened::Yes : Opened::Failed;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd == -1) {
        CloseHandle(handle);
        return file.open(kMode) ? Opened::Yes : Opened::Failed;
    }
    if (!file.open(fd, kMode, QFileDevice::AutoCloseHandle)) {
        _close(fd);
        return Opened::Failed;
    }
    return Opened::Yes;
#else
    return file.open(kMode) ? Opened::Yes : Opened::Failed;
#endif
}

namespace {
std::atomic<unsigned long> g_firstPauseMs{ReadPatience().firstPauseMs};
std::atomic<unsigned long> g_totalMs{ReadPatience().totalMs};
std::atomic<unsigned long> g_stillMs{ReadPatience().stillMs};
} // namespace

void SetReadPatience(const ReadPatience &patience) {
    g_firstPauseMs = patience.firstPauseMs;
    g_totalMs = patience.totalMs;
    g_stillMs = patience.stillMs;
}

ReadPatience CurrentReadPatience() {
    return {g_firstPauseMs, g_totalMs, g_stillMs};
}

seams::Seam<void(unsigned long ms)> RetryPause([](unsigned long ms) { QThread::msleep(ms); });

seams::Seam<void()> BlocksRead;

seams::Seam<void(const QString &message)> ReadWarning([](const QString &message) {
    qWarning("warning: %s", qUtf8Printable(message));
});

namespace {
QMutex g_warnedMutex;
QSet<QString> g_warned; // tables told of in this run, by absolute path
const seams::OnReset g_warnedReset([] {
    const QMutexLocker lock(&g_warnedMutex);
    g_warned.clear();
});
} // namespace

void WarnOnce(const QString &path, const QString &message) {
    {
        const QMutexLocker lock(&g_warnedMutex);
        const QString key = QFileInfo(path).absoluteFilePath();
        if (g_warned.contains(key))
            return;
        g_warned.insert(key);
    }
    ReadWarning(message);
}

Table::Table(const QString &path, const Attempt &attempt)
    : m_lastAttempt(attempt.last), m_still(attempt.still) {
    const QString found = FindFileIgnoringCase(path);
    if (found.isEmpty()) {
        if (QFileInfo(path).isDir())
            throw DbError(QStringLiteral("Table \"%1\" is a folder, not a table file")
                              .arg(path)
                              .toStdString());
        throw DbError(QStringLiteral("Table \"%1\" does not exist").arg(path).toStdString());
    }
    m_path = found;
    m_file = std::make_unique<QFile>(found);
    switch (OpenForReading(*m_file)) {
    case Opened::Yes:
        break;
    case Opened::Held:
        // Read again within the wait, as a table caught in the middle of a write is.
        headerCutShort(QStringLiteral("cannot be opened: another program holds it open"));
        break;
    case Opened::Failed:
        refuse(QStringLiteral("cannot be opened: %1").arg(m_file->errorString()));
    }
    // A header is at most 64 KiB (its size is a 16-bit word); no more is read than the file holds.
    m_size = m_file->size();
    m_header = m_file->read(qMin<qint64>(m_size, 0x10000));
    if (m_header.size() != qMin<qint64>(m_size, 0x10000))
        notATable(QStringLiteral("cannot be read: %1").arg(m_file->errorString()));
    parse();
}

Table::~Table() = default;

void Table::refuse(const QString &why) const {
    throw DbError(QStringLiteral("Table \"%1\" %2").arg(m_path, why).toStdString());
}

void Table::headerCutShort(const QString &why) const {
    const QString message = QStringLiteral("Table \"%1\" %2").arg(m_path, why);
    if (!m_lastAttempt)
        throw Inconsistent(message.toStdString());
    throw DbError(message.toStdString());
}

void Table::notATable(const QString &why) const {
    const QString message = QStringLiteral("Table \"%1\" %2").arg(m_path, why);
    if (!m_lastAttempt && changedSinceOpened())
        throw Inconsistent(message.toStdString());
    throw DbError(message.toStdString());
}

void Table::damaged(const QString &why) const {
    const QString message = QStringLiteral("Table \"%1\" %2").arg(m_path, why);
    if (!m_lastAttempt)
        throw Inconsistent(message.toStdString());
    throw DamagedTable(message.toStdString());
}

void Table::broken(const QString &why) const {
    const QString message = QStringLiteral("Table \"%1\" %2").arg(m_path, why);
    if (!m_lastAttempt && changedSinceOpened())
        throw Inconsistent(message.toStdString());
    throw DamagedTable(message.toStdString());
}

// Whether the file's size or the header bytes read when it was opened are no longer what they
// were: what seemed broken may then be two states of a write read together.
bool Table::changedSinceOpened() const {
    QByteArray now;
    if (m_file->seek(0))
        now = m_file->read(m_header.size());
    return m_file->size() != m_size || now != m_header;
}

void Table::checkUnchanged() const {
    QByteArray now;
    if (m_file->seek(0))
        now = m_file->read(m_headerSize);
    if (m_file->size() != m_size || now != m_header.left(m_headerSize))
        damaged(QStringLiteral("is damaged: it changed while it was read"));
}

void Table::confirm(qint64 records, qint64 blankPastCount, size_t pastCount,
                    bool lastRecordBlank) const {
    checkUnchanged();
    if (records != m_recordCount) {
        const QString counts =
            QStringLiteral("its header counts %1 records, its data blocks hold %2")
                .arg(m_recordCount)
                .arg(records);
        // What was read, to tell a table that holds still from one being written.
        QByteArray still = m_header.left(m_headerSize);
        for (const qint64 n :
             {m_size, m_file->fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch(),
              records, blankPastCount})
            still += QByteArray::number(n) + ' ';
        still += QByteArray::number(quint64(pastCount));
        if (!m_lastAttempt && still != m_still)
            throw StaleCount(
                QStringLiteral("Table \"%1\" is damaged: %2").arg(m_path, counts).toStdString(),
                still);
        // Held still: the blocks are the table, the header is behind.
        QString read = QStringLiteral("%1 records read").arg(records - blankPastCount);
        if (blankPastCount > 0)
            read += QStringLiteral(", %1 blank ones past the header's count left out")
                        .arg(blankPastCount);
        WarnOnce(m_path, QStringLiteral("Table \"%1\": %2; read as its blocks hold it (%3)")
                             .arg(m_path, counts, read));
        return;
    }
    if (lastRecordBlank && !m_lastAttempt)
        damaged(QStringLiteral("is damaged: its last record is blank"));
}

int Table::columnIndex(const QString &name) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void Table::parse() {
    const auto *h = reinterpret_cast<const uchar *>(m_header.constData());
    const int descriptors = parseHead(h);
    const qint64 names = parseFields(h, descriptors);
    parseNames(h, names);
    parseBlocks(h);
}

// The fixed part of the header: what kind of file, its sizes, its password and code page.
// Returns where the field descriptors begin.
int Table::parseHead(const uchar *h) {
    const QString notTable = QStringLiteral("is not a Paradox table");
    if (m_header.size() < kOldHeaderEnd)
        headerCutShort(notTable);
    m_version = h[kFileVersion];
    const int fileType = h[kFileType];
    m_headerSize = ReadWord(h + kHeaderSize);
    m_recordSize = ReadWord(h + kRecordSize);
    const int blockKiB = h[kMaxTableSize];
    const int fieldCount = ReadWord(h + kNumFields);
    // 0: a keyed table, 2: an unkeyed one; the other types are index files.
    if (m_version < kMinVersion || m_version > kMaxVersion || (fileType != 0 && fileType != 2) ||
        blockKiB < 1 || blockKiB > 32 || m_recordSize < 1 || fieldCount < 1)
        notATable(notTable);
    m_blockSize = blockKiB * 1024;
    m_columns.resize(fieldCount);
    const bool v4 = m_version >= kFirstV4;
    const int descriptors = v4 ? kNewHeaderEnd : kOldHeaderEnd;
    if (m_headerSize < descriptors)
        broken(QStringLiteral("is damaged: its header size %1 is too small").arg(m_headerSize));
    if (m_headerSize > m_size)
        damaged(QStringLiteral("is damaged: its header is cut short"));

    const quint32 encryption1 = ReadDWord(h + kEncryption1);
    const quint32 encryption2 = v4 ? ReadDWord(h + kEncryption2) : 0;
    // From 4.0 on, the first word holds 0xff00ff00 in a table without a password.
    if ((v4 ? encryption2 != 0 || (encryption1 != 0 && encryption1 != 0xff00ff00u)
            : encryption1 != 0))
        refuse(QStringLiteral("is encrypted (password-protected) and cannot be read"));

    m_codePage = v4 ? ReadWord(h + kCodePage) : 0;
    m_codePageTable = &codepage::CodePage(m_codePage);
    return descriptors;
}

// Field descriptors: type and size bytes, one pair per field. Returns where the part after
// them begins.
qint64 Table::parseFields(const uchar *h, qint64 pos) {
    const qint64 fieldCount = qint64(m_columns.size());
    if (pos + 2 * fieldCount > m_headerSize)
        broken(QStringLiteral("is damaged: its field list does not fit in its header"));
    int offset = 0;
    for (int i = 0; i < int(fieldCount); ++i) {
        Column &column = m_columns[i];
        column.typeCode = h[pos + 2 * i];
        column.size = h[pos + 2 * i + 1];
        const FieldTypeInfo &type = DescribeCode(column.typeCode);
        column.type = type.type;
        column.length = type.sizeIsLength ? column.size : type.length;
        if (column.length < 1 || (type.length && column.length != type.length) ||
            (type.memoFile && column.length < kBlobReference))
            broken(QStringLiteral("is damaged: field %1 has a wrong size").arg(i + 1));
        column.offset = offset;
        offset += column.length;
    }
    if (offset != m_recordSize)
        broken(QStringLiteral("is damaged: its record size %1 does not match its fields (%2 bytes)")
                   .arg(m_recordSize)
                   .arg(offset));
    return pos + 2 * fieldCount;
}

// A pointer to the table name and one per field name (meaningful only in memory), the table
// name in a fixed-size slot, then the field names, each ended by a zero byte.
void Table::parseNames(const uchar *h, qint64 pos) {
    pos += 4 + 4 * qint64(m_columns.size());
    pos += m_version >= kFirstV7 ? 261 : 79;
    for (Column &column : m_columns) {
        if (pos >= m_headerSize)
            broken(QStringLiteral("is damaged: its field names do not fit in its header"));
        const void *end = std::memchr(h + pos, 0, static_cast<size_t>(m_headerSize - pos));
        if (!end)
            broken(QStringLiteral("is damaged: its field names do not fit in its header"));
        const int length = static_cast<int>(static_cast<const uchar *>(end) - (h + pos));
        column.name = DecodeAlpha(h + pos, length, *m_codePageTable);
        pos += length + 1;
    }
}

// The data blocks, numbered from 1, follow the header.
void Table::parseBlocks(const uchar *h) {
    m_fileBlocks = ReadWord(h + kFileBlocks);
    m_firstBlock = ReadWord(h + kFirstBlock);
    m_recordCount = ReadDWord(h + kNumRecords);
    if (m_headerSize + qint64(m_fileBlocks) * m_blockSize > m_size)
        damaged(
            QStringLiteral("is damaged: the file is shorter than its %1 data blocks (truncated?)")
                .arg(m_fileBlocks));
    if (m_firstBlock > m_fileBlocks)
        damaged(QStringLiteral("is damaged: its block chain leaves the file"));
}

namespace {
// Blocks are read in windows of about this size while the chain runs forward through the file.
constexpr qint64 kWindowBytes = 1 << 20;
} // namespace

Table::BlockReader::BlockReader(const Table &table)
    : m_table(table), m_visited(static_cast<size_t>(table.m_fileBlocks) + 1, false),
      m_block(table.m_firstBlock) {}

// The bytes of the block at offset, read with the blocks after it when the chain runs forward
// (the usual case), or alone when it jumps back.
const uchar *Table::BlockReader::load(qint64 offset) {
    const qint64 blockSize = m_table.m_blockSize;
    if (offset < m_windowStart || offset + blockSize > m_windowEnd) {
        const qint64 dataEnd = m_table.m_headerSize + qint64(m_table.m_fileBlocks) * blockSize;
        qint64 length = blockSize;
        if (offset >= m_windowEnd)
            length = qMax(blockSize, kWindowBytes / blockSize * blockSize);
        length = qMin(length, dataEnd - offset);
        m_window.resize(static_cast<size_t>(length));
        if (!m_table.m_file->seek(offset) ||
            m_table.m_file->read(reinterpret_cast<char *>(m_window.data()), length) != length)
            m_table.damaged(
                QStringLiteral("is damaged: data block at byte %1 cannot be read").arg(offset));
        m_windowStart = offset;
        m_windowEnd = offset + length;
        BlocksRead();
    }
    return m_window.data() + (offset - m_windowStart);
}

bool Table::BlockReader::next(const uchar *&records, int &count) {
    const Table &t = m_table;
    const int maxRecords = (t.m_blockSize - kBlockHeader) / t.m_recordSize;
    while (m_block != 0) {
        if (m_block > t.m_fileBlocks)
            t.damaged(QStringLiteral("is damaged: its block chain leaves the file"));
        if (m_visited[m_block])
            t.broken(QStringLiteral("is damaged: its block chain runs in a circle"));
        m_visited[m_block] = true;
        const uchar *b = load(t.m_headerSize + qint64(m_block - 1) * t.m_blockSize);
        // Only the first block has no block before it: a later one without is one a writer has
        // linked but not yet filled.
        if (m_previous != 0 && ReadWord(b + 2) == 0)
            t.damaged(QStringLiteral("is damaged: data block %1 is linked but empty").arg(m_block));
        m_previous = m_block;
        const int lastOffset = static_cast<qint16>(ReadWord(b + 4));
        count = 0;
        if (lastOffset >= 0) {
            if (lastOffset % t.m_recordSize != 0 || lastOffset / t.m_recordSize + 1 > maxRecords)
                t.broken(QStringLiteral("is damaged: data block %1 has a wrong record count")
                             .arg(m_block));
            count = lastOffset / t.m_recordSize + 1;
        }
        m_block = ReadWord(b);
        if (count > 0) {
            records = b + kBlockHeader;
            m_lastBlank = IsBlank(records + (count - 1) * t.m_recordSize, t.m_recordSize);
            return true;
        }
    }
    return false;
}

} // namespace paradox
