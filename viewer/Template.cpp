#include "viewer/Template.h"

#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace viewer {

namespace {

constexpr quint32 kLocalSignature = 0x04034b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr quint32 kEndSignature = 0x06054b50;
constexpr int kLocalHeader = 30;
constexpr int kCentralHeader = 46;
constexpr int kEndRecord = 22;
constexpr quint16 kStored = 0;
constexpr quint16 kDeflated = 8;
constexpr quint16 kUtf8Names = 0x0800;

const QByteArray kContentTypes = "[Content_Types].xml";
const QByteArray kWorkbookType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
const QByteArray kTemplateType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml";

quint32 Get(const QByteArray &bytes, qsizetype at, int size) {
    quint32 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

void Put(QByteArray &bytes, qsizetype at, int size, quint32 value) {
    for (int i = 0; i < size; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xff);
}

struct Entry {
    qsizetype central = 0;    // offset of its central directory record
    qsizetype centralEnd = 0; // ... and of the byte after it
    qsizetype local = 0;      // offset of its local header
    QByteArray name;
};

Result<QByteArray> Inflate(const QByteArray &data, quint16 method, quint32 size) {
    if (method == kStored)
        return data;
    if (method != kDeflated || size > (64u << 20))
        return Failure{QStringLiteral("an entry is compressed in a way not read here")};
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return Failure{QStringLiteral("cannot unpack an entry")};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.data()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int status = inflate(&stream, Z_FINISH);
    const bool whole = status == Z_STREAM_END && stream.total_out == size;
    inflateEnd(&stream);
    if (!whole)
        return Failure{QStringLiteral("an entry does not unpack whole")};
    return out;
}

} // namespace

Result<QByteArray> TemplateOfWorkbook(const QByteArray &xlsx) {
    const auto damaged = [](const QString &why) {
        return Failure{QStringLiteral("The workbook cannot be made a template: %1").arg(why)};
    };
    // The end record: the last signature with room for its fixed part.
    qsizetype end = xlsx.size() - kEndRecord;
    while (end >= 0 && Get(xlsx, end, 4) != kEndSignature)
        --end;
    if (end < 0)
        return damaged(QStringLiteral("it is no zip file"));
    const quint32 count = Get(xlsx, end + 10, 2);
    const qsizetype directory = Get(xlsx, end + 16, 4);
    if (directory > end)
        return damaged(QStringLiteral("its directory lies outside it"));

    std::vector<Entry> entries;
    qsizetype at = directory;
    for (quint32 i = 0; i < count; ++i) {
        if (at + kCentralHeader > end || Get(xlsx, at, 4) != kCentralSignature)
            return damaged(QStringLiteral("its directory is cut short"));
        Entry entry;
        entry.central = at;
        entry.centralEnd = at + kCentralHeader + Get(xlsx, at + 28, 2) + Get(xlsx, at + 30, 2) +
                           Get(xlsx, at + 32, 2);
        entry.local = Get(xlsx, at + 42, 4);
        entry.name = xlsx.mid(at + kCentralHeader, Get(xlsx, at + 28, 2));
        if (entry.centralEnd > end || entry.local + kLocalHeader > directory ||
            Get(xlsx, entry.local, 4) != kLocalSignature)
            return damaged(QStringLiteral("an entry lies outside it"));
        entries.push_back(entry);
        at = entry.centralEnd;
    }
    // An entry's local part runs up to the next entry's, or to the directory.
    std::vector<qsizetype> starts;
    for (const Entry &entry : entries)
        starts.push_back(entry.local);
    starts.push_back(directory);
    std::sort(starts.begin(), starts.end());

    QByteArray out;
    QByteArray central;
    bool rewritten = false;
    for (const Entry &entry : entries) {
        const qsizetype next = *std::upper_bound(starts.begin(), starts.end(), entry.local);
        QByteArray record = xlsx.mid(entry.central, entry.centralEnd - entry.central);
        if (entry.name != kContentTypes) {
            Put(record, 42, 4, quint32(out.size()));
            out += xlsx.mid(entry.local, next - entry.local);
            central += record;
            continue;
        }
        const qsizetype data = entry.local + kLocalHeader + Get(xlsx, entry.local + 26, 2) +
                               Get(xlsx, entry.local + 28, 2);
        const qsizetype packed = Get(record, 20, 4);
        if (data + packed > next)
            return damaged(QStringLiteral("its content types are cut short"));
        const Result<QByteArray> text =
            Inflate(xlsx.mid(data, packed), quint16(Get(record, 10, 2)), Get(record, 24, 4));
        if (!text)
            return damaged(text.error());
        if (text->count(kWorkbookType) != 1)
            return damaged(QStringLiteral("its content types name no workbook"));
        QByteArray types = *text;
        types.replace(kWorkbookType, kTemplateType);
        const quint32 crc = quint32(
            crc32(0, reinterpret_cast<const Bytef *>(types.constData()), uInt(types.size())));
        // The entry again, stored: its local header without extra field or data descriptor.
        QByteArray local(kLocalHeader, '\0');
        Put(local, 0, 4, kLocalSignature);
        Put(local, 4, 2, 20);
        Put(local, 6, 2, Get(record, 8, 2) & kUtf8Names);
        Put(local, 8, 2, kStored);
        Put(local, 10, 4, Get(record, 12, 4)); // time and date
        Put(local, 14, 4, crc);
        Put(local, 18, 4, quint32(types.size()));
        Put(local, 22, 4, quint32(types.size()));
        Put(local, 26, 2, quint32(entry.name.size()));
        QByteArray head = record.left(kCentralHeader);
        Put(head, 8, 2, Get(record, 8, 2) & kUtf8Names);
        Put(head, 10, 2, kStored);
        Put(head, 16, 4, crc);
        Put(head, 20, 4, quint32(types.size()));
        Put(head, 24, 4, quint32(types.size()));
        Put(head, 30, 4, 0); // no extra field, no comment
        Put(head, 42, 4, quint32(out.size()));
        out += local + entry.name + types;
        central += head + entry.name;
        rewritten = true;
    }
    if (!rewritten)
        return damaged(QStringLiteral("it holds no content types"));
    QByteArray tail = xlsx.mid(end, kEndRecord);
    Put(tail, 12, 4, quint32(central.size()));
    Put(tail, 16, 4, quint32(out.size()));
    Put(tail, 20, 2, 0); // no comment
    return out + central + tail;
}

Result<QString> WriteTemplateBeside(const QString &xlsxFile) {
    QFile in(xlsxFile);
    if (!in.open(QIODevice::ReadOnly))
        return Failure{QStringLiteral("Cannot read \"%1\": %2")
                           .arg(QDir::toNativeSeparators(xlsxFile), in.errorString())};
    const Result<QByteArray> bytes = TemplateOfWorkbook(in.readAll());
    if (!bytes)
        return bytes.failure();
    const QFileInfo info(xlsxFile);
    return PlaceUnderFreeName(
        info.path() + QLatin1Char('/') + info.completeBaseName(), QStringLiteral(".xltx"),
        [&bytes](const QString &name) -> Result<bool> {
            QFile out(name);
            if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
                return out.exists() ? Result<bool>(false)
                                    : Result<bool>(Failure{QStringLiteral("Cannot write \"%1\": %2")
                                                               .arg(QDir::toNativeSeparators(name),
                                                                    out.errorString())});
            if (out.write(*bytes) != bytes->size() || !out.flush()) {
                const QString why = out.errorString();
                out.remove();
                return Failure{QStringLiteral("Cannot write \"%1\": %2")
                                   .arg(QDir::toNativeSeparators(name), why)};
            }
            return true;
        },
        QStringLiteral("Cannot find a free file name for \"%1\"")
            .arg(QDir::toNativeSeparators(xlsxFile)));
}

} // namespace viewer
