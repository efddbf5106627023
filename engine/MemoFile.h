#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QFile;

namespace paradox {

// The length a memo-file field's reference gives: 0 when the field has no value (no reference,
// or one to nothing). `field` is the field's bytes in the record, `length` their count (>= 10).
quint32 BlobLength(const uchar *field, int length);

// Where the memo file's types are read from: the memo file itself, or the values a statement
// read from it as it ran.
class MemoSource {
public:
    virtual ~MemoSource() = default;
    // The value of a field whose record bytes are `field`; throws DbError naming the table, the
    // field and the memo file when it cannot be read.
    virtual QByteArray read(const uchar *field, int length, const QString &fieldName) = 0;
};

// The memo file beside a table (the table's name with .MB): where memo, formatted memo, BLOB,
// graphic and OLE fields keep what does not fit in their record. It is opened by the first value
// that needs it, so a statement that selects no memo field never touches it, and a missing or
// damaged memo file stops only the reading of such a value.
class MemoFile : public MemoSource {
public:
    explicit MemoFile(const QString &tablePath);
    ~MemoFile();
    MemoFile(const MemoFile &) = delete;
    MemoFile &operator=(const MemoFile &) = delete;

    // The value of a field whose record bytes are `field`: from the leader in the record when it
    // all fits there, otherwise from the memo file. Throws DbError naming the table, the field and
    // the memo file when it cannot be read; a memo file that does not hold together is read
    // again as ReadPatiently says (it may be being written).
    QByteArray read(const uchar *field, int length, const QString &fieldName) override;
    // The same in one attempt of ReadPatiently's: before the last, what a write in progress may
    // show throws Inconsistent. The file stays open for the object's life: whoever reads again
    // after a write (a statement, in each of its attempts) makes a new MemoFile.
    QByteArray readAttempt(const uchar *field, int length, const QString &fieldName, bool last);

private:
    QByteArray readOnce(quint32 reference, quint32 size, const QString &fieldName);
    // Opens the memo file found beside the table, or refuses (at once where it is missing or
    // cannot be opened, again within the wait where another program holds it).
    void open(const QString &fieldName);
    // Where the value the reference points to starts in the file, its place checked against the
    // block that holds it.
    qint64 valueStart(quint32 reference, quint32 size, const QString &fieldName);
    QString message(const QString &fieldName, const QString &why) const;
    [[noreturn]] void refuse(const QString &fieldName, const QString &why) const; // at once
    [[noreturn]] void fail(const QString &fieldName, const QString &why) const;   // maybe mid-write

    QString m_tablePath;
    QString m_path; // the memo file found, or the name it should have
    std::unique_ptr<QFile> m_file;
    bool m_lastAttempt = true;
    QString m_unavailable; // why the file could not be opened, once it could not
};

} // namespace paradox
