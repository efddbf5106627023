#include "tools/pxwrite/PxWriter.h"

#include "engine/DateTime.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

// pxlib's header declares C functions without saying so.
extern "C" {
#include <paradox.h>
}

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <limits>
#include <stdexcept>
#include <type_traits>

namespace pxw {

namespace {

// Paradox block numbers are 16 bits wide.
constexpr long MaxBlocks = 65535;
// Every data block starts with next, previous and the size of its records.
constexpr int BlockHeadSize = 6;
// pxlib's date and timestamp values count days from 1 January of year 1, that day being 1.
constexpr qint64 JulianDayOfDayZero = 1721425;
constexpr qint64 LongMax = std::numeric_limits<qint32>::max();

[[noreturn]] void Fail(const QString &message) {
    throw std::runtime_error(message.toStdString());
}

// pxlib reports through this handler and then returns its own error code; the message is kept
// so that the code can be turned into one clear exception. Nothing is printed.
struct ErrorSink {
    QString last;
};

void OnPxError(pxdoc_t *, int type, const char *msg, void *data) {
    auto *sink = static_cast<ErrorSink *>(data);
    if (!sink)
        return;
    const QString text = QString::fromLocal8Bit(msg ? msg : "").trimmed();
    sink->last = type == PX_Warning ? QStringLiteral("warning: ") + text : text;
}

struct DocDeleter {
    void operator()(pxdoc_t *doc) const { PX_delete(doc); }
};
using DocPtr = std::unique_ptr<pxdoc_t, DocDeleter>;

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

FILE *OpenForWriting(const QString &path) {
#ifdef Q_OS_WIN
    return _wfopen(reinterpret_cast<const wchar_t *>(path.utf16()), L"wb+");
#else
    return std::fopen(QFile::encodeName(path).constData(), "wb+");
#endif
}

// pxlib rewrites the whole table header after every record and reads it back piecewise, which
// costs hundreds of system calls per record through a FILE (over 14 minutes for a million
// rows). This stream keeps the header in memory and sends only the whole data blocks, which
// pxlib itself caches and writes once each, to the file. The header goes to the file when
// the table is finished.
struct HybridStream {
    FILE *file = nullptr;
    QByteArray head; // the file's first bytes, up to the end of the header
    long pos = 0;
    bool failed = false;

    // How many of len bytes from the current position lie within the header kept in memory.
    size_t inHead(size_t len) const {
        return pos < head.size() ? std::min<size_t>(len, size_t(head.size() - pos)) : 0;
    }

    // Past the n bytes of len taken from the head: whether the rest is for the file, which is
    // then sought to it (a failure marks the stream failed).
    bool restInFile(size_t n, size_t len) {
        pos += long(n);
        if (n == len)
            return false;
        if (std::fseek(file, pos, SEEK_SET) == 0)
            return true;
        failed = true;
        return false;
    }

    size_t read(size_t len, char *buffer) {
        const size_t n = inHead(len);
        if (n > 0)
            std::memcpy(buffer, head.constData() + pos, n);
        if (!restInFile(n, len))
            return n;
        const size_t got = std::fread(buffer + n, 1, len - n, file);
        pos += long(got);
        if (std::ferror(file))
            failed = true;
        return n + got;
    }

    size_t write(size_t len, const char *buffer) {
        const size_t n = inHead(len);
        if (n > 0)
            std::memcpy(head.data() + pos, buffer, n);
        if (!restInFile(n, len))
            return n;
        const size_t put = std::fwrite(buffer + n, 1, len - n, file);
        pos += long(put);
        if (put != len - n)
            failed = true;
        return n + put;
    }

    static HybridStream *of(pxstream_t *stream) {
        return static_cast<HybridStream *>(stream->s.stream);
    }
    static size_t Read(pxdoc_t *, pxstream_t *stream, size_t len, void *buffer) {
        return of(stream)->read(len, static_cast<char *>(buffer));
    }
    static size_t Write(pxdoc_t *, pxstream_t *stream, size_t len, void *buffer) {
        return of(stream)->write(len, static_cast<const char *>(buffer));
    }
    static int Seek(pxdoc_t *, pxstream_t *stream, long offset, int whence) {
        HybridStream *self = of(stream);
        long target = 0;
        if (whence == SEEK_SET)
            target = offset;
        else if (whence == SEEK_CUR)
            target = self->pos + offset;
        else
            return -1; // pxlib does not seek from the end while writing
        if (target < 0)
            return -1;
        self->pos = target;
        return 0;
    }
    static long Tell(pxdoc_t *, pxstream_t *stream) { return of(stream)->pos; }
};

int FieldLength(const FieldSpec &field) {
    switch (field.type) {
    case Type::Alpha:
        return field.size;
    case Type::Short:
        return 2;
    case Type::Logical:
        return 1;
    case Type::Date:
    case Type::Long:
    case Type::Time:
    case Type::AutoInc:
        return 4;
    case Type::Timestamp:
    case Type::Number:
    case Type::Currency:
        return 8;
    }
    return 0;
}

char PxType(Type type) {
    switch (type) {
    case Type::Alpha:
        return pxfAlpha;
    case Type::Date:
        return pxfDate;
    case Type::Short:
        return pxfShort;
    case Type::Long:
        return pxfLong;
    case Type::Time:
        return pxfTime;
    case Type::Logical:
        return pxfLogical;
    case Type::Timestamp:
        return pxfTimestamp;
    case Type::Number:
        return pxfNumber;
    case Type::Currency:
        return pxfCurrency;
    case Type::AutoInc:
        return pxfAutoInc;
    }
    return 0;
}

QByteArray EncodingName(int codePage) {
    // A header without a code page is read as Windows-1251, so text is written that way.
    if (codePage == 0)
        return "windows-1251";
    if (codePage == 874 || (codePage >= 1250 && codePage <= 1258))
        return "windows-" + QByteArray::number(codePage);
    return "IBM" + QByteArray::number(codePage);
}

qint64 DayNumber(const QDate &date) {
    return date.toJulianDay() - JulianDayOfDayZero;
}

} // namespace

struct TableWriter::Impl {
    QString path;
    std::vector<FieldSpec> fields;
    std::vector<int> offsets;
    int recordSize = 0;
    long recordsPerBlock = 0;
    long records = 0;
    QStringEncoder encoder;
    QStringDecoder decoder;
    std::vector<char> record;
    int uncaughtAtStart = std::uncaught_exceptions();
    bool finished = false;

    // Destroyed in reverse order: the document flushes its last block into the stream, the
    // stream writes into the file, the file closes last.
    ErrorSink errors;
    FilePtr file;
    HybridStream stream;
    DocPtr doc;

    [[noreturn]] void failPx(const QString &what) {
        QString message = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), what);
        if (!errors.last.isEmpty())
            message += QStringLiteral(" (pxlib: %1)").arg(errors.last);
        Fail(message);
    }
    [[noreturn]] void failField(int index, const QString &what) {
        Fail(QStringLiteral("%1: field %2: %3")
                 .arg(QDir::toNativeSeparators(path), QString::fromLatin1(fields[index].name),
                      what));
    }

    void putAlpha(int index, char *data, const QString &text) {
        QByteArray bytes = encoder.encode(text);
        // Unmappable characters come out as '?' or SUB without always raising the error flag,
        // so the text must also decode back to itself.
        if (encoder.hasError() || decoder.decode(bytes) != text) {
            encoder.resetState();
            decoder.resetState();
            failField(
                index,
                QStringLiteral("\"%1\" cannot be written in the table's code page").arg(text));
        }
        if (bytes.size() > fields[index].size)
            failField(index, QStringLiteral("\"%1\" takes %2 bytes, the field holds %3")
                                 .arg(text)
                                 .arg(bytes.size())
                                 .arg(fields[index].size));
        if (bytes.contains('\0'))
            failField(index, QStringLiteral("text holds a NUL character"));
        PX_put_data_alpha(doc.get(), data, fields[index].size, bytes.data());
    }

    qint64 integer(int index, const Value &value, qint64 low, qint64 high) {
        const auto *number = std::get_if<qint64>(&value);
        if (!number)
            failField(index, QStringLiteral("expects a whole number"));
        // The lowest value of each width would be stored as all zero bytes, which means
        // "no value".
        if (*number < low || *number > high)
            failField(index,
                      QStringLiteral("%1 is outside %2..%3").arg(*number).arg(low).arg(high));
        return *number;
    }

    void putValue(int index, const Value &value) {
        char *data = record.data() + offsets[index];
        if (std::holds_alternative<std::monostate>(value))
            return; // all zero bytes: pxlib's and Paradox's "no value"
        pxdoc_t *px = doc.get();
        switch (fields[index].type) {
        case Type::Alpha: {
            const auto *text = std::get_if<QString>(&value);
            if (!text)
                failField(index, QStringLiteral("expects text"));
            putAlpha(index, data, *text);
            break;
        }
        case Type::Short:
            PX_put_data_short(px, data, 2, short(integer(index, value, -32767, 32767)));
            break;
        case Type::Long:
        case Type::AutoInc:
            PX_put_data_long(px, data, 4, int(integer(index, value, -LongMax, LongMax)));
            break;
        case Type::Date:
            PX_put_data_long(px, data, 4, int(dateDays(index, value)));
            break;
        case Type::Time:
            PX_put_data_long(px, data, 4, int(timeMs(index, value)));
            break;
        case Type::Logical: {
            const auto *flag = std::get_if<bool>(&value);
            if (!flag)
                failField(index, QStringLiteral("expects true or false"));
            PX_put_data_byte(px, data, 1, *flag ? 1 : 0);
            break;
        }
        case Type::Timestamp:
            PX_put_data_double(px, data, 8, timestampMs(index, value));
            break;
        case Type::Number:
        case Type::Currency:
            PX_put_data_double(px, data, 8, number(index, value));
            break;
        }
    }

    qint64 dateDays(int index, const Value &value) {
        const auto *date = std::get_if<QDate>(&value);
        if (!date)
            return integer(index, value, -LongMax, LongMax); // a raw day number
        if (!date->isValid())
            failField(index, QStringLiteral("invalid date"));
        const qint64 days = DayNumber(*date);
        if (days < 1 || days > LongMax)
            failField(index,
                      QStringLiteral("date %1 is out of range").arg(date->toString(Qt::ISODate)));
        return days;
    }

    qint64 timeMs(int index, const Value &value) {
        const auto *time = std::get_if<QTime>(&value);
        if (!time)
            return integer(index, value, -LongMax, LongMax); // raw milliseconds
        if (!time->isValid())
            failField(index, QStringLiteral("invalid time"));
        return time->msecsSinceStartOfDay();
    }

    double timestampMs(int index, const Value &value) {
        if (const auto *raw = std::get_if<double>(&value))
            return *raw;
        const auto *stamp = std::get_if<QDateTime>(&value);
        if (!stamp)
            failField(index, QStringLiteral("expects a date and time"));
        if (!stamp->isValid())
            failField(index, QStringLiteral("invalid date and time"));
        // The wall-clock date and time as shown, as Paradox keeps no time zone.
        return double(DayNumber(stamp->date())) * kMsPerDay + stamp->time().msecsSinceStartOfDay();
    }

    double number(int index, const Value &value) {
        if (const auto *real = std::get_if<double>(&value))
            return *real;
        if (const auto *whole = std::get_if<qint64>(&value))
            return double(*whole);
        failField(index, QStringLiteral("expects a number"));
    }

    QString shown() const { return QDir::toNativeSeparators(path); }

    // Checks the fields and places them in the record.
    void layOutFields() {
        if (fields.empty())
            Fail(QStringLiteral("%1: a table needs at least one field").arg(shown()));
        for (const FieldSpec &field : fields) {
            if (field.name.isEmpty() || field.name.size() > 25 || field.name.contains('\0'))
                Fail(QStringLiteral("%1: field name \"%2\" must have 1 to 25 characters")
                         .arg(shown(), QString::fromLatin1(field.name)));
            if (field.type == Type::Alpha && (field.size < 1 || field.size > 255))
                Fail(QStringLiteral("%1: field %2: an Alpha field holds 1 to 255 bytes, not %3")
                         .arg(shown(), QString::fromLatin1(field.name))
                         .arg(field.size));
            offsets.push_back(recordSize);
            recordSize += FieldLength(field);
        }
        record.assign(size_t(recordSize), 0);
    }

    void checkOptions(const TableOptions &options) {
        const QByteArray encoding = EncodingName(options.codePage);
        encoder = QStringEncoder(encoding.constData(), QStringConverter::Flag::Stateless);
        decoder = QStringDecoder(encoding.constData(), QStringConverter::Flag::Stateless);
        if (options.codePage < 0 || !encoder.isValid() || !decoder.isValid())
            Fail(QStringLiteral("%1: code page %2 is not supported")
                     .arg(shown())
                     .arg(options.codePage));
        const int blockKiB = options.blockSizeKiB;
        if (blockKiB != 0 && !(blockKiB >= 1 && blockKiB <= 4) && blockKiB != 8 && blockKiB != 16 &&
            blockKiB != 32)
            Fail(QStringLiteral("%1: block size %2 KiB is not one of 1, 2, 3, 4, 8, 16, 32")
                     .arg(shown())
                     .arg(blockKiB));
    }

    void openFile() {
        doc.reset(PX_new3(OnPxError, nullptr, nullptr, nullptr, &errors));
        if (!doc)
            Fail(QStringLiteral("%1: pxlib could not start").arg(shown()));
        file.reset(OpenForWriting(path));
        if (!file)
            Fail(QStringLiteral("%1: cannot create the file: %2")
                     .arg(shown(), QString::fromLocal8Bit(std::strerror(errno))));
    }

    void createTable() {
        pxdoc_t *px = doc.get();
        // pxlib owns the field array and the names from here on, and frees them with the table.
        auto *pxFields = static_cast<pxfield_t *>(
            px->malloc(px, sizeof(pxfield_t) * fields.size(), "field specifications"));
        if (!pxFields)
            Fail(QStringLiteral("%1: out of memory").arg(shown()));
        for (size_t i = 0; i < fields.size(); ++i) {
            pxFields[i].px_fname = PX_strdup(px, fields[i].name.constData());
            pxFields[i].px_ftype = PxType(fields[i].type);
            pxFields[i].px_flen = FieldLength(fields[i]);
            pxFields[i].px_fdc = 0;
        }
        if (PX_create_fp(px, pxFields, int(fields.size()), file.get(), pxfFileTypNonIndexDB) < 0)
            failPx(QStringLiteral("pxlib could not create the table"));
    }

    // From here on every read and write of pxlib goes through the hybrid stream.
    void attachStream() {
        pxdoc_t *px = doc.get();
        if (std::fflush(file.get()) != 0)
            failPx(QStringLiteral("cannot write the file"));
        stream.file = file.get();
        stream.head = QByteArray(px->px_head->px_headersize, '\0');
        std::rewind(file.get());
        const size_t got =
            std::fread(stream.head.data(), 1, size_t(stream.head.size()), file.get());
        if (std::ferror(file.get()))
            failPx(QStringLiteral("cannot read back the table header"));
        Q_UNUSED(got); // a shorter file simply ends in zero bytes
        stream.pos = 0;
        pxstream_t *pxStream = px->px_stream;
        pxStream->type = pxfIOStream;
        pxStream->s.stream = &stream;
        pxStream->read = HybridStream::Read;
        pxStream->write = HybridStream::Write;
        pxStream->seek = HybridStream::Seek;
        pxStream->tell = HybridStream::Tell;
    }

    void setHeader(const TableOptions &options) {
        pxdoc_t *px = doc.get();
        pxhead_t *head = px->px_head;
        if (options.blockSizeKiB != 0)
            head->px_maxtablesize = options.blockSizeKiB;
        recordsPerBlock = (head->px_maxtablesize * 1024L - BlockHeadSize) / recordSize;
        if (recordsPerBlock < 1)
            Fail(QStringLiteral("%1: a record of %2 bytes does not fit a block of %3 KiB")
                     .arg(shown())
                     .arg(recordSize)
                     .arg(head->px_maxtablesize));

        if (options.codePage == 0) {
            head->px_doscodepage = 0; // pxlib refuses 0; the header is rewritten with each record
        } else if (PX_set_value(px, "codepage", float(options.codePage)) < 0) {
            failPx(QStringLiteral("cannot set code page %1").arg(options.codePage));
        }
        const QByteArray tableName = QFile::encodeName(QFileInfo(path).fileName()).left(78);
        if (PX_set_tablename(px, tableName.constData()) < 0)
            failPx(QStringLiteral("cannot set the table name"));
        if (!options.password.isEmpty() &&
            PX_set_parameter(px, "password", options.password.constData()) < 0)
            failPx(QStringLiteral("cannot set the password"));
        if (stream.failed)
            failPx(QStringLiteral("cannot write the file"));
    }

    // Abandons the table after a failure: the half-written file is removed.
    void abandon() {
        doc.reset();
        file.reset();
        QFile::remove(path);
    }
};

TableWriter::TableWriter(const QString &path, const std::vector<FieldSpec> &fields,
                         const TableOptions &options)
    : d(std::make_unique<Impl>()) {
    d->path = path;
    d->fields = fields;
    d->layOutFields();
    d->checkOptions(options);
    d->openFile();
    try {
        d->createTable();
        d->attachStream();
        d->setHeader(options);
    } catch (...) {
        d->abandon();
        throw;
    }
}

TableWriter::~TableWriter() {
    if (!d || d->finished)
        return;
    if (std::uncaught_exceptions() > d->uncaughtAtStart) {
        d->abandon(); // unwinding: the table was never completed
        return;
    }
    FinishOrWarn(*this);
}

void TableWriter::add(const std::vector<Value> &record) {
    if (d->finished)
        Fail(QStringLiteral("%1: the table is already finished")
                 .arg(QDir::toNativeSeparators(d->path)));
    if (record.size() != d->fields.size())
        Fail(QStringLiteral("%1: a record has %2 values, the table %3 fields")
                 .arg(QDir::toNativeSeparators(d->path))
                 .arg(record.size())
                 .arg(d->fields.size()));
    if ((d->records / d->recordsPerBlock) + 1 > MaxBlocks)
        Fail(QStringLiteral("%1: the table is full (%2 records)")
                 .arg(QDir::toNativeSeparators(d->path))
                 .arg(d->records));
    std::fill(d->record.begin(), d->record.end(), 0);
    for (size_t i = 0; i < record.size(); ++i)
        d->putValue(int(i), record[i]);
    d->errors.last.clear();
    if (PX_put_recordn(d->doc.get(), d->record.data(), int(d->records)) < 0)
        d->failPx(QStringLiteral("pxlib could not store record %1").arg(d->records + 1));
    if (d->stream.failed)
        d->failPx(QStringLiteral("cannot write the file"));
    ++d->records;
}

void TableWriter::finish() {
    if (d->finished)
        return;
    d->finished = true;
    try {
        // Writes pxlib's last cached block through the stream and releases the stream.
        PX_close(d->doc.get());
        if (d->stream.failed)
            d->failPx(QStringLiteral("cannot write the file"));
        FILE *file = d->file.get();
        std::rewind(file);
        const size_t size = size_t(d->stream.head.size());
        if (std::fwrite(d->stream.head.constData(), 1, size, file) != size ||
            std::fflush(file) != 0)
            d->failPx(QStringLiteral("cannot write the file"));
        d->doc.reset();
        if (std::fclose(d->file.release()) != 0)
            d->failPx(QStringLiteral("cannot write the file"));
    } catch (...) {
        d->abandon();
        throw;
    }
}

} // namespace pxw
