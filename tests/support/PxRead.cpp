/*
 * Reads a Paradox table into a pxr::Table and carries Tables across a QDataStream. On Windows,
 * Read sends the path, as Linux names it, to the pxlib bridge as a "read" request and decodes the
 * reply with operator>>. Elsewhere it opens the file with pxlib, copies the header's code page,
 * version, record count and fields, and then decodes each record field by field at its byte
 * offset. The two stream operators use one sequence: the three header integers, the fields, then
 * each record's length and its values through pxw's variant helpers.
 */
#include "tests/support/PxRead.h"

#include "tools/pxwrite/PxBridge.h"

#include <QFile>
#include <QIODevice>

#include <cstdio>
#include <memory>
#include <stdexcept>

#ifndef Q_OS_WIN
// pxlib's header has no C++ linkage block of its own.
extern "C" {
#include <paradox.h>
}
#endif

namespace pxr {

QDataStream &operator<<(QDataStream &out, const Table &table) {
    // Every count and number has a fixed width (qint32, quint32), so that the writer and the
    // reader of the bridge agree whatever the width of int.
    out << qint32(table.codePage) << qint32(table.fileVersion) << qint32(table.recordCount)
        << quint32(table.fields.size());
    for (const Field &field : table.fields)
        out << field.name << qint32(field.type) << qint32(field.length);
    out << quint32(table.records.size());
    for (const auto &record : table.records) {
        out << quint32(record.size());
        for (const Value &value : record)
            pxw::PutVariant(out, value);
    }
    return out;
}

QDataStream &operator>>(QDataStream &in, Table &table) {
    qint32 codePage = 0, fileVersion = 0, recordCount = 0;
    quint32 count = 0;
    in >> codePage >> fileVersion >> recordCount >> count;
    table.codePage = codePage;
    table.fileVersion = fileVersion;
    table.recordCount = recordCount;
    // A count is used only when it was read cleanly. After a short or broken read nothing is sized
    // from it, and the loops below do not run.
    table.fields.resize(in.status() == QDataStream::Ok ? count : 0);
    for (Field &field : table.fields) {
        qint32 type = 0, length = 0;
        in >> field.name >> type >> length;
        field.type = type;
        field.length = length;
    }
    in >> count;
    table.records.resize(in.status() == QDataStream::Ok ? count : 0);
    for (auto &record : table.records) {
        in >> count;
        record.resize(in.status() == QDataStream::Ok ? count : 0);
        for (Value &value : record)
            pxw::GetVariant(in, value);
    }
    return in;
}

#ifdef Q_OS_WIN

Table Read(const QString &path) {
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out.setVersion(pxw::kBridgeStreamVersion);
    out << pxw::LinuxPath(path);
    QDataStream in(pxw::CallPxlibBridge("read", request));
    in.setVersion(pxw::kBridgeStreamVersion);
    Table table;
    in >> table;
    // A reply that ran short or was damaged leaves the stream's status bad. That becomes an
    // exception instead of a partial table.
    if (in.status() != QDataStream::Ok)
        throw std::runtime_error("pxlib: the bridge's table is damaged");
    return table;
}

#else

namespace {

// pxlib reports through this instead of printing; the last message explains a failure.
void Collect(pxdoc_t *, int, const char *message, void *data) {
    // Each message gets a trailing blank, so that several messages read as one line in an
    // exception's text.
    static_cast<QString *>(data)->append(QString::fromLocal8Bit(message) + QLatin1Char(' '));
}

struct FileCloser {
    void operator()(FILE *file) const { std::fclose(file); }
};

struct DocDeleter {
    void operator()(pxdoc_t *doc) const {
        PX_close(doc);
        PX_delete(doc);
    }
};

// True when all length bytes are zero. A length of zero also counts as blank.
bool Blank(const char *p, int length) {
    for (int i = 0; i < length; ++i)
        if (p[i])
            return false;
    return true;
}

} // namespace

Table Read(const QString &path) {
    QString messages;
    // The path is given to fopen in the local file-name encoding.
    std::unique_ptr<FILE, FileCloser> file(std::fopen(QFile::encodeName(path).constData(), "rb"));
    if (!file)
        throw std::runtime_error("pxlib: cannot open " + path.toStdString());
    // The document is closed before the file: declared after it.
    std::unique_ptr<pxdoc_t, DocDeleter> doc(
        PX_new3(Collect, nullptr, nullptr, nullptr, &messages));
    if (!doc)
        throw std::runtime_error("pxlib: PX_new3 failed");
    if (PX_open_fp(doc.get(), file.get()) < 0)
        throw std::runtime_error("pxlib: " + messages.toStdString());

    const pxhead_t *head = doc->px_head;
    Table table;
    table.codePage = head->px_doscodepage;
    table.fileVersion = head->px_fileversion;
    table.recordCount = head->px_numrecords;
    const pxfield_t *fields = PX_get_fields(doc.get());
    for (int i = 0; i < head->px_numfields; ++i)
        table.fields.push_back({QByteArray(fields[i].px_fname),
                                static_cast<unsigned char>(fields[i].px_ftype), fields[i].px_flen});

    // One buffer the size of a record, reused for every record.
    std::vector<char> record(static_cast<size_t>(PX_get_recordsize(doc.get())));
    for (int recno = 0; recno < table.recordCount; ++recno) {
        // A failed read throws with the messages pxlib has collected so far.
        if (!PX_get_record(doc.get(), recno, record.data()))
            throw std::runtime_error("pxlib: cannot read record " + std::to_string(recno) + ": " +
                                     messages.toStdString());
        std::vector<Value> values;
        int offset = 0;
        for (const Field &field : table.fields) {
            char *p = record.data() + offset;
            // Fields lie back to back in header order, each starting at the sum of the earlier
            // lengths. With lengths 4 and 2, the second starts at 4 and ends at 6; if 6 is past
            // the record's size, the read throws.
            offset += field.length;
            if (offset > static_cast<int>(record.size()))
                throw std::runtime_error("pxlib: fields longer than the record");
            // All-zero bytes become no value before the type is even looked at, whatever the
            // field's type.
            if (Blank(p, field.length)) {
                values.emplace_back();
                continue;
            }
            switch (field.type) {
            case pxfAlpha:
                // Raw bytes up to the first zero byte, or the whole length if there is none. No
                // code page conversion happens here.
                values.emplace_back(QByteArray(p, static_cast<int>(qstrnlen(p, field.length))));
                break;
            case pxfShort: {
                short value = 0;
                PX_get_data_short(doc.get(), p, field.length, &value);
                values.emplace_back(qint64(value));
                break;
            }
            case pxfLong:
            case pxfAutoInc:
            case pxfDate:
            // Date and Time are decoded as Long is and kept as integers.
            case pxfTime: {
                long value = 0;
                PX_get_data_long(doc.get(), p, field.length, &value);
                values.emplace_back(qint64(value));
                break;
            }
            case pxfNumber:
            case pxfCurrency:
            // Timestamp is decoded as a double, like Number and Currency.
            case pxfTimestamp: {
                double value = 0;
                PX_get_data_double(doc.get(), p, field.length, &value);
                values.emplace_back(value);
                break;
            }
            case pxfLogical: {
                char value = 0;
                PX_get_data_byte(doc.get(), p, field.length, &value);
                // Any nonzero byte reads as true.
                values.emplace_back(value != 0);
                break;
            }
            default:
                // Types not listed still advance the offset, so the fields after them stay
                // aligned.
                values.emplace_back();
                break;
            }
        }
        table.records.push_back(std::move(values));
    }
    return table;
}

#endif

} // namespace pxr
