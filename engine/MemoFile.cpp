#include "engine/MemoFile.h"

#include "engine/DbTypes.h"
#include "engine/ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace paradox {

namespace {

// The memo file is made of 4 KiB blocks; block 0 is its header. A reference is the file offset of
// a block with, in its low byte, the index of the value within a block of small values, or 0xff
// for a block (and the blocks after it) holding one value.
constexpr qint64 kBlock = 4096;
constexpr int kWholeBlocks = 0xff;

// One value: type 2, the count of 4 KiB blocks (word), the value's length (dword), a change
// count (word), then the bytes.
constexpr int kSingleType = 2;
constexpr int kSingleHeader = 9;

// Small values: type 3, then from byte 12 an index of 64 entries of 5 bytes: the value's offset
// in the block in 16-byte units, its length in 16-byte units rounded up, a change count (word)
// and its length modulo 16.
constexpr int kSuballocatedType = 3;
constexpr int kIndexStart = 12;
constexpr int kIndexEntries = 64;
constexpr int kIndexEntry = 5;

} // namespace

quint32 BlobLength(const uchar *field, int length) {
    return ReadDWord(field + length - kBlobReference + 4);
}

MemoFile::MemoFile(const QString &tablePath) : m_tablePath(tablePath) {
    const QFileInfo table(tablePath);
    const bool lower = table.suffix() == table.suffix().toLower() && !table.suffix().isEmpty();
    const QString name = table.completeBaseName() + (lower ? QStringLiteral(".mb") : ".MB");
    m_path = table.dir().filePath(name);
}

MemoFile::~MemoFile() = default;

QString MemoFile::message(const QString &fieldName, const QString &why) const {
    return QStringLiteral("Field \"%1\" of table \"%2\" cannot be read: its memo file \"%3\" %4")
        .arg(fieldName, m_tablePath, m_path, why);
}

void MemoFile::refuse(const QString &fieldName, const QString &why) const {
    throw DbError(message(fieldName, why).toStdString());
}

void MemoFile::fail(const QString &fieldName, const QString &why) const {
    if (!m_lastAttempt)
        throw Inconsistent(message(fieldName, why).toStdString());
    throw DbError(message(fieldName, why).toStdString());
}

QByteArray MemoFile::read(const uchar *field, int length, const QString &fieldName) {
    // A memo file that is there but does not hold together may be in the middle of a write: it is
    // read again. A statement does not come here for its values: it reads them through a new
    // MemoFile in each of its attempts, so a memo file replaced meanwhile is opened afresh.
    return ReadPatiently([&](const Attempt &attempt) {
        return readAttempt(field, length, fieldName, attempt.last);
    });
}

QByteArray MemoFile::readAttempt(const uchar *field, int length, const QString &fieldName,
                                 bool last) {
    const int leader = length - kBlobReference;
    const quint32 reference = ReadDWord(field + leader);
    const quint32 size = BlobLength(field, length);
    if (size == 0)
        return {};
    // A value that fits in the leader is kept there whole, with no reference.
    if (reference == 0) {
        if (size > quint32(leader))
            throw DbError(QStringLiteral("Field \"%1\" of table \"%2\" is damaged: its value is "
                                         "longer than the record holds, and it has no place in "
                                         "the memo file \"%3\"")
                              .arg(fieldName, m_tablePath, m_path)
                              .toStdString());
        return QByteArray(reinterpret_cast<const char *>(field), int(size));
    }
    m_lastAttempt = last;
    return readOnce(reference, size, fieldName);
}

void MemoFile::open(const QString &fieldName) {
    // A statement reads every value its rows refer to: the folder is looked into once.
    if (!m_unavailable.isEmpty())
        refuse(fieldName, m_unavailable);
    const QString found = FindFileIgnoringCase(m_path);
    if (found.isEmpty()) {
        m_unavailable = QStringLiteral("does not exist");
        refuse(fieldName, m_unavailable);
    }
    m_path = found;
    auto file = std::make_unique<QFile>(found);
    switch (OpenForReading(*file)) {
    case Opened::Yes:
        break;
    case Opened::Held:
        // Read again within the wait, as a memo file caught in the middle of a write is.
        fail(fieldName, QStringLiteral("cannot be opened: another program holds it open"));
        break;
    case Opened::Failed:
        m_unavailable = QStringLiteral("cannot be opened: %1").arg(file->errorString());
        refuse(fieldName, m_unavailable);
    }
    m_file = std::move(file);
}

qint64 MemoFile::valueStart(quint32 reference, quint32 size, const QString &fieldName) {
    const qint64 block = reference & ~quint32(0xff);
    const int index = int(reference & 0xff);
    if (block < kBlock || block + kBlock > m_file->size())
        fail(fieldName, QStringLiteral("is damaged: a reference points outside it"));
    // The whole block, so that no index entry is read from outside it.
    uchar head[kBlock];
    if (!m_file->seek(block) ||
        m_file->read(reinterpret_cast<char *>(head), sizeof head) != qint64(sizeof head))
        fail(fieldName, QStringLiteral("cannot be read: %1").arg(m_file->errorString()));

    const bool single = index == kWholeBlocks;
    if (head[0] != (single ? kSingleType : kSuballocatedType) ||
        (!single && index >= kIndexEntries))
        fail(fieldName, QStringLiteral("is damaged: a reference points to a block of "
                                       "another kind"));
    if (single) {
        const qint64 room = ReadWord(head + 1) * kBlock - kSingleHeader;
        if (size > ReadDWord(head + 3) || size > room)
            fail(fieldName, QStringLiteral("is damaged: a value is longer than its blocks"));
        return block + kSingleHeader;
    }
    const uchar *entry = head + kIndexStart + index * kIndexEntry;
    const qint64 offset = entry[0] * qint64(16);
    const qint64 room = entry[1] * qint64(16);
    if (offset < kIndexStart + kIndexEntries * kIndexEntry || size > room || offset + size > kBlock)
        fail(fieldName, QStringLiteral("is damaged: a value does not fit its place"));
    return block + offset;
}

QByteArray MemoFile::readOnce(quint32 reference, quint32 size, const QString &fieldName) {
    if (!m_file)
        open(fieldName);
    const qint64 start = valueStart(reference, size, fieldName);
    if (start + size > m_file->size())
        fail(fieldName, QStringLiteral("is damaged: a value runs past its end"));
    QByteArray bytes(qsizetype(size), Qt::Uninitialized);
    if (!m_file->seek(start) || m_file->read(bytes.data(), size) != qint64(size))
        fail(fieldName, QStringLiteral("cannot be read: %1").arg(m_file->errorString()));
    return bytes;
}

} // namespace paradox
