#include "engine/ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QStringDecoder>

#include <algorithm>
#include <map>

namespace paradox {

namespace {

// Little-endian header words (only the user data in the blocks is big-endian).
quint16 Word(const uchar *p) {
    return static_cast<quint16>(p[0] | (p[1] << 8));
}

quint32 DWord(const uchar *p) {
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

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

// Field type bytes.
enum : int {
    kAlpha = 0x01,
    kDate = 0x02,
    kShort = 0x03,
    kLong = 0x04,
    kCurrency = 0x05,
    kNumber = 0x06,
    kLogical = 0x09,
    kMemo = 0x0c,
    kBlob = 0x0d,
    kFormattedMemo = 0x0e,
    kOle = 0x0f,
    kGraphic = 0x10,
    kTime = 0x14,
    kTimestamp = 0x15,
    kAutoInc = 0x16,
    kBcd = 0x17,
    kBytes = 0x18,
};

constexpr int kBcdLength = 17; // a BCD field's size byte is its scale; it always takes 17 bytes

FieldType TypeOf(int code) {
    switch (code) {
    case kAlpha:
        return FieldType::Alpha;
    case kDate:
        return FieldType::Date;
    case kShort:
        return FieldType::Short;
    case kLong:
        return FieldType::Long;
    case kCurrency:
        return FieldType::Currency;
    case kNumber:
        return FieldType::Number;
    case kLogical:
        return FieldType::Logical;
    case kTime:
        return FieldType::Time;
    case kTimestamp:
        return FieldType::Timestamp;
    case kAutoInc:
        return FieldType::AutoInc;
    case kBcd:
        return FieldType::Bcd;
    case kBytes:
        return FieldType::Bytes;
    case kMemo:
        return FieldType::Memo;
    case kFormattedMemo:
        return FieldType::FormattedMemo;
    case kBlob:
        return FieldType::Blob;
    case kGraphic:
        return FieldType::Graphic;
    case kOle:
        return FieldType::Ole;
    default:
        return FieldType::Unsupported;
    }
}

// The length a field of a fixed-size type must have; 0 for types whose size byte says it.
int FixedLength(FieldType type) {
    switch (type) {
    case FieldType::Short:
        return 2;
    case FieldType::Date:
    case FieldType::Long:
    case FieldType::Time:
    case FieldType::AutoInc:
        return 4;
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Logical:
        return 1;
    case FieldType::Bcd:
        return kBcdLength;
    default:
        break;
    }
    return 0;
}

// Decoder names of the single-byte code pages a table may declare.
QByteArray CodecName(int codePage) {
    if (codePage >= 1250 && codePage <= 1258)
        return "windows-" + QByteArray::number(codePage);
    switch (codePage) {
    case 437:
    case 737:
    case 775:
    case 850:
    case 852:
    case 855:
    case 857:
    case 860:
    case 861:
    case 862:
    case 863:
    case 864:
    case 865:
    case 866:
    case 869:
        return "IBM" + QByteArray::number(codePage);
    default:
        return {};
    }
}

CodePageTable BuildTable(const QByteArray &codec) {
    CodePageTable table{};
    QStringDecoder decoder(codec.constData(), QStringConverter::Flag::Stateless);
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const QString text = decoder.isValid() ? decoder.decode(QByteArrayView(&c, 1)) : QString();
        table[byte] = text.size() == 1 ? text.at(0).unicode() : char16_t(0xfffd);
    }
    return table;
}

} // namespace

const CodePageTable &CodePage(int codePage) {
    static QMutex mutex;
    static std::map<int, CodePageTable> tables;
    QMutexLocker lock(&mutex);
    QByteArray codec = CodecName(codePage);
    if (codec.isEmpty() || !QStringDecoder(codec.constData()).isValid()) {
        codePage = 1251;
        codec = "windows-1251";
    }
    auto it = tables.find(codePage);
    if (it == tables.end())
        it = tables.emplace(codePage, BuildTable(codec)).first;
    return it->second;
}

QString DecodeAlpha(const uchar *p, int length, const CodePageTable &table) {
    const void *end = std::memchr(p, 0, static_cast<size_t>(length));
    const int n = end ? static_cast<int>(static_cast<const uchar *>(end) - p) : length;
    QString text(n, Qt::Uninitialized);
    QChar *out = text.data();
    for (int i = 0; i < n; ++i)
        out[i] = QChar(table[p[i]]);
    return text;
}

QString DecodeBcd(const uchar *p) {
    if (IsBlank(p, kBcdLength))
        return {};
    // The first byte holds the sign (set: not negative) and the scale; 32 digit nibbles follow,
    // complemented in a negative value.
    constexpr int kDigits = 32;
    const bool negative = !(p[0] & 0x80);
    const int scale = qMin(p[0] & 0x3f, kDigits);
    // One more place in front, for a carry out of the rounding below.
    char digits[kDigits + 1];
    std::fill(digits, digits + kDigits + 1, '0');
    int written = kDigits;
    for (int i = 0; i < kDigits; ++i) {
        int nibble = (p[1 + i / 2] >> (i % 2 ? 0 : 4)) & 0x0f;
        if (negative)
            nibble = 0x0f - nibble;
        if (nibble > 9) {
            written = i;
            break;
        }
        digits[1 + i] = char('0' + nibble);
    }
    if (written < kDigits) {
        constexpr int kDoubleDigits = 15;
        const char *first =
            std::find_if(digits, digits + kDigits + 1, [](char c) { return c != '0'; });
        const int cut = int(first - digits) + kDoubleDigits;
        if (cut <= kDigits) {
            const bool up = digits[cut] >= '5';
            std::fill(digits + cut, digits + kDigits + 1, '0');
            for (int i = cut - 1; up && i >= 0; --i) {
                if (digits[i] != '9') {
                    ++digits[i];
                    break;
                }
                digits[i] = '0';
            }
        }
    }
    const int point = kDigits + 1 - scale;
    int start = 0;
    while (start < point - 1 && digits[start] == '0')
        ++start;
    int end = kDigits + 1;
    while (end > point && digits[end - 1] == '0')
        --end;
    QString text = QString::fromLatin1(digits + start, point - start);
    if (end > point)
        text += QLatin1Char('.') + QString::fromLatin1(digits + point, end - point);
    if (negative && text != QLatin1String("0"))
        text.prepend(QLatin1Char('-'));
    return text;
}

double BcdToDouble(const uchar *p) {
    return QLocale::c().toDouble(DecodeBcd(p));
}

QString TypeName(int typeCode) {
    switch (typeCode) {
    case kAlpha:
        return QStringLiteral("Alpha");
    case kDate:
        return QStringLiteral("Date");
    case kShort:
        return QStringLiteral("Short");
    case kLong:
        return QStringLiteral("Long");
    case kCurrency:
        return QStringLiteral("Currency");
    case kNumber:
        return QStringLiteral("Number");
    case kLogical:
        return QStringLiteral("Logical");
    case kMemo:
        return QStringLiteral("Memo");
    case kBlob:
        return QStringLiteral("Binary");
    case kFormattedMemo:
        return QStringLiteral("Formatted memo");
    case kOle:
        return QStringLiteral("OLE");
    case kGraphic:
        return QStringLiteral("Graphic");
    case kTime:
        return QStringLiteral("Time");
    case kTimestamp:
        return QStringLiteral("Timestamp");
    case kAutoInc:
        return QStringLiteral("Autoincrement");
    case kBcd:
        return QStringLiteral("BCD");
    case kBytes:
        return QStringLiteral("Bytes");
    default:
        return QStringLiteral("type 0x%1").arg(typeCode, 2, 16, QLatin1Char('0'));
    }
}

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

Table::Table(const QString &path) {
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
    if (!m_file->open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot be opened: %1").arg(m_file->errorString()));
    // A header is at most 64 KiB (its size is a 16-bit word). The size is taken after the
    // header: a writer grows the file before its header counts the new block.
    const qint64 sizeBefore = m_file->size();
    m_header = m_file->read(qMin<qint64>(sizeBefore, 0x10000));
    if (m_header.size() != qMin<qint64>(sizeBefore, 0x10000))
        fail(QStringLiteral("cannot be read: %1").arg(m_file->errorString()));
    m_size = m_file->size();
    parse();
}

Table::~Table() = default;

void Table::fail(const QString &why) const {
    throw DbError(QStringLiteral("Table \"%1\" %2").arg(m_path, why).toStdString());
}

void Table::damaged(const QString &why) const {
    throw DamagedTable(QStringLiteral("Table \"%1\" %2").arg(m_path, why).toStdString());
}

void Table::inconsistent(const QString &why) const {
    throw Inconsistent(QStringLiteral("Table \"%1\" %2").arg(m_path, why).toStdString());
}

int Table::columnIndex(const QString &name) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void Table::parse() {
    const QString notATable = QStringLiteral("is not a Paradox table");
    if (m_header.size() < kOldHeaderEnd)
        fail(notATable);
    const auto *h = reinterpret_cast<const uchar *>(m_header.constData());
    m_version = h[kFileVersion];
    const int fileType = h[kFileType];
    const int headerSize = Word(h + kHeaderSize);
    m_headerSize = headerSize;
    m_recordSize = Word(h + kRecordSize);
    const int blockKiB = h[kMaxTableSize];
    const int fieldCount = Word(h + kNumFields);
    // 0: a keyed table, 2: an unkeyed one; the other types are index files.
    if (m_version < kMinVersion || m_version > kMaxVersion || (fileType != 0 && fileType != 2) ||
        blockKiB < 1 || blockKiB > 32 || m_recordSize < 1 || fieldCount < 1)
        fail(notATable);
    const bool v4 = m_version >= kFirstV4;
    const int descriptors = v4 ? kNewHeaderEnd : kOldHeaderEnd;
    if (headerSize < descriptors || headerSize > m_size)
        damaged(QStringLiteral("is damaged: its header is cut short"));

    const quint32 encryption1 = DWord(h + kEncryption1);
    const quint32 encryption2 = v4 ? DWord(h + kEncryption2) : 0;
    // From 4.0 on, the first word holds 0xff00ff00 in a table without a password.
    if ((v4 ? encryption2 != 0 || (encryption1 != 0 && encryption1 != 0xff00ff00u)
            : encryption1 != 0))
        fail(QStringLiteral("is encrypted (password-protected) and cannot be read"));

    m_codePage = v4 ? Word(h + kCodePage) : 0;
    m_codePageTable = &CodePage(m_codePage);

    // Field descriptors: type and size bytes, one pair per field.
    qint64 pos = descriptors;
    if (pos + 2 * qint64(fieldCount) > headerSize)
        damaged(QStringLiteral("is damaged: its field list does not fit in its header"));
    int offset = 0;
    m_columns.resize(fieldCount);
    for (int i = 0; i < fieldCount; ++i) {
        Column &column = m_columns[i];
        column.typeCode = h[pos + 2 * i];
        column.size = h[pos + 2 * i + 1];
        column.type = TypeOf(column.typeCode);
        column.length = column.typeCode == kBcd ? kBcdLength : column.size;
        const int fixed = FixedLength(column.type);
        if (column.length < 1 || (fixed && column.length != fixed) ||
            (IsBlobType(column.type) && column.length < kBlobReference))
            damaged(QStringLiteral("is damaged: field %1 has a wrong size").arg(i + 1));
        column.offset = offset;
        offset += column.length;
    }
    if (offset != m_recordSize)
        damaged(
            QStringLiteral("is damaged: its record size %1 does not match its fields (%2 bytes)")
                .arg(m_recordSize)
                .arg(offset));
    pos += 2 * qint64(fieldCount);

    // A pointer to the table name and one per field name (meaningful only in memory), the table
    // name in a fixed-size slot, then the field names, each ended by a zero byte.
    pos += 4 + 4 * qint64(fieldCount);
    pos += m_version >= kFirstV7 ? 261 : 79;
    for (Column &column : m_columns) {
        if (pos >= headerSize)
            damaged(QStringLiteral("is damaged: its field names do not fit in its header"));
        const void *end = std::memchr(h + pos, 0, static_cast<size_t>(headerSize - pos));
        if (!end)
            damaged(QStringLiteral("is damaged: its field names do not fit in its header"));
        const int length = static_cast<int>(static_cast<const uchar *>(end) - (h + pos));
        column.name = DecodeAlpha(h + pos, length, *m_codePageTable);
        pos += length + 1;
    }

    // The data blocks, numbered from 1, follow the header.
    m_blockSize = blockKiB * 1024;
    m_fileBlocks = Word(h + kFileBlocks);
    m_firstBlock = Word(h + kFirstBlock);
    m_recordCount = DWord(h + kNumRecords);
    if (headerSize + qint64(m_fileBlocks) * m_blockSize > m_size)
        inconsistent(
            QStringLiteral("is damaged: the file is shorter than its %1 data blocks (truncated?)")
                .arg(m_fileBlocks));
    if (m_firstBlock > m_fileBlocks)
        inconsistent(QStringLiteral("is damaged: its block chain leaves the file"));
}

namespace {
// Blocks are read in windows of about this size while the chain runs forward through the file.
constexpr qint64 kWindowBytes = 1 << 20;
} // namespace

Table::BlockReader::BlockReader(const Table &table)
    : m_table(table), m_blocks(table.m_fileBlocks),
      m_visited(static_cast<size_t>(table.m_fileBlocks) + 1, false), m_block(table.m_firstBlock) {}

// A writer grows the file before it links a new block, possibly after the header was read: a
// block past the header's count may lie in the file as it is now.
bool Table::BlockReader::inFile(int block) {
    if (block <= m_blocks)
        return true;
    const qint64 blocks = (m_table.m_file->size() - m_table.m_headerSize) / m_table.m_blockSize;
    if (blocks > m_blocks) {
        m_blocks = static_cast<int>(qMin<qint64>(blocks, 0xffff));
        m_visited.resize(static_cast<size_t>(m_blocks) + 1, false);
    }
    return block <= m_blocks;
}

// The bytes of the block at offset, read with the blocks after it when the chain runs forward
// (the usual case), or alone when it jumps back.
const uchar *Table::BlockReader::load(qint64 offset) {
    const qint64 blockSize = m_table.m_blockSize;
    if (offset < m_windowStart || offset + blockSize > m_windowEnd) {
        const qint64 dataEnd = m_table.m_headerSize + qint64(m_blocks) * blockSize;
        qint64 length = blockSize;
        if (offset >= m_windowEnd)
            length = qMax(blockSize, kWindowBytes / blockSize * blockSize);
        length = qMin(length, dataEnd - offset);
        m_window.resize(static_cast<size_t>(length));
        if (!m_table.m_file->seek(offset) ||
            m_table.m_file->read(reinterpret_cast<char *>(m_window.data()), length) != length)
            m_table.inconsistent(
                QStringLiteral("is damaged: data block at byte %1 cannot be read").arg(offset));
        m_windowStart = offset;
        m_windowEnd = offset + length;
    }
    return m_window.data() + (offset - m_windowStart);
}

bool Table::BlockReader::next(const uchar *&records, int &count) {
    const Table &t = m_table;
    const int maxRecords = (t.m_blockSize - kBlockHeader) / t.m_recordSize;
    while (m_block != 0) {
        if (!inFile(m_block))
            t.inconsistent(QStringLiteral("is damaged: its block chain leaves the file"));
        if (m_visited[m_block])
            t.inconsistent(QStringLiteral("is damaged: its block chain runs in a circle"));
        m_visited[m_block] = true;
        const uchar *b = load(t.m_headerSize + qint64(m_block - 1) * t.m_blockSize);
        // Only the first block has no block before it: a later one without is one a writer has
        // linked but not yet filled.
        if (m_previous != 0 && Word(b + 2) == 0)
            t.inconsistent(
                QStringLiteral("is damaged: data block %1 is linked but empty").arg(m_block));
        m_previous = m_block;
        const int lastOffset = static_cast<qint16>(Word(b + 4));
        count = 0;
        if (lastOffset >= 0) {
            if (lastOffset % t.m_recordSize != 0 || lastOffset / t.m_recordSize + 1 > maxRecords)
                t.inconsistent(QStringLiteral("is damaged: data block %1 has a wrong record count")
                                   .arg(m_block));
            count = lastOffset / t.m_recordSize + 1;
        }
        m_block = Word(b);
        m_seen += count;
        if (count > 0) {
            records = b + kBlockHeader;
            return true;
        }
    }
    return false;
}

} // namespace paradox
