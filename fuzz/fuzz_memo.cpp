// The memo file reader on any bytes as the memo file of a real table with memo and BLOB fields:
// every such field of every record is read. Only a DbError may come out, and a value read has
// exactly the length its field gives.

#include "engine/MemoFile.h"
#include "engine/ParadoxTable.h"
#include "fuzz/FuzzSupport.h"

#include <QFile>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {
std::unique_ptr<paradox::Table> g_table;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzWithoutPauses();
    QFile fixture(QStringLiteral(VELMORA_FUZZ_MEMO_TABLE));
    if (!fixture.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", VELMORA_FUZZ_MEMO_TABLE);
        std::abort();
    }
    g_table =
        std::make_unique<paradox::Table>(WriteFuzzFile(QStringLiteral("m.db"), fixture.readAll()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    WriteFuzzFile(QStringLiteral("m.mb"),
                  QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    paradox::MemoFile memo(g_table->path());
    g_table->forEachRecord([&](const uchar *record) {
        for (const paradox::Column &column : g_table->columns()) {
            if (!paradox::Describe(column.type).memoFile)
                continue;
            const uchar *field = record + column.offset;
            try {
                const QByteArray value = memo.read(field, column.length, column.name);
                FUZZ_CHECK(value.size() == qsizetype(paradox::BlobLength(field, column.length)),
                           column.name);
                // A value from the memo file itself, not from the record's leader.
                if (paradox::ReadDWord(field + column.length - paradox::kBlobReference) != 0)
                    FuzzReached();
            } catch (const DbError &) {
            }
        }
    });
    return 0;
}
