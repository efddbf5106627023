// The table reader on any bytes as a table file: open it, walk every record and read every field
// of every record in each way a caller may. Only a DbError may come out. Bytes after the line
// "--- memo file ---" are the table's memo file, where memo and BLOB fields keep their data.

#include "engine/Query.h"
#include "fuzz/FuzzSupport.h"

#include <QFile>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzWithoutPauses();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    static const QByteArray separator = "\n--- memo file ---\n";
    const qsizetype memo = input.indexOf(separator);
    const QString path = WriteFuzzFile(QStringLiteral("t.db"), memo < 0 ? input : input.left(memo));
    if (memo < 0)
        QFile::remove(FuzzDir() + QStringLiteral("/t.mb"));
    else
        WriteFuzzFile(QStringLiteral("t.mb"), input.mid(memo + separator.size()));
    Query query;
    query.SQL = QStringList{QStringLiteral("SELECT * FROM \"%1\"").arg(path)};
    try {
        query.Open();
    } catch (const DbError &) {
        return 0;
    }
    FuzzReached();
    int rows = 0;
    for (; !query.Eof(); query.Next(), ++rows) {
        for (int i = 0; i < query.FieldCount(); ++i) {
            const Field field = query.Fields(i);
            FUZZ_CHECK(
                query.FieldByName(field.Name()).Name().compare(field.Name(), Qt::CaseInsensitive) ==
                    0,
                field.Name());
            // A field the engine cannot read, or a text that is no number, is a DbError; each
            // way of reading is tried on its own.
            auto attempt = [](auto read) {
                try {
                    read();
                } catch (const DbError &) {
                }
            };
            attempt([&] {
                const QString text = field.AsString();
                FUZZ_CHECK(!field.IsNull() || text.isEmpty(), text);
            });
            attempt([&] { field.AsDateTime(); });
            attempt([&] { field.AsInteger(); });
            attempt([&] { field.AsBoolean(); });
            attempt([&] { field.AsFloat(); });
        }
    }
    FUZZ_CHECK(rows == query.RecordCount(), QString::number(rows));
    return 0;
}
