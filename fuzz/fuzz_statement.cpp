// A statement over two small tables written by pxlib: the playlist ("p.db") and one of every
// field type ("a.db"). A statement names them so, in double quotes; the target puts in their
// folder. Statements that name another table are left alone: reading any file of the machine
// is no part of the test.

#include "engine/Query.h"
#include "engine/SqlParser.h"
#include "fuzz/FuzzSupport.h"
#include "tools/pxwrite/AllTypes.h"
#include "tools/pxwrite/PxWriter.h"

#include <cstddef>
#include <cstdint>

namespace {

QString TablePath(const char *name) {
    return FuzzDir() + QLatin1Char('/') + QLatin1String(name);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    FuzzWithoutPauses();
    const QDate day(2006, 6, 19);
    pxw::WritePlaylist(TablePath("p.db"),
                       {{day, 6, 0, 180000, false, QStringLiteral("Пісня"), QStringLiteral("Queen"),
                         QStringLiteral("English")},
                        {day, 6, 1, 10000, true, QStringLiteral("Jingle"), {}, {}},
                        {day.addDays(-1), 23, -1, 200000, false, QStringLiteral("Рок'н'рол"),
                         QStringLiteral("Кузьма"), QStringLiteral("Українська")},
                        {},
                        {day,
                         {},
                         2,
                         {},
                         {},
                         QStringLiteral("B"),
                         QStringLiteral("Queen"),
                         QStringLiteral("English")}});
    pxw::WriteTable(TablePath("a.db"), pxw::AllTypesFields(), pxw::AllTypesRecords());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    QString statement = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const char *name : {"p.db", "a.db"})
        statement.replace(QStringLiteral("\"%1\"").arg(QLatin1String(name)),
                          QStringLiteral("\"%1\"").arg(TablePath(name)), Qt::CaseInsensitive);
    try {
        const QString table = sql::Parse(statement).tablePath;
        if (table != TablePath("p.db") && table != TablePath("a.db"))
            return 0;
    } catch (const DbError &) {
        return 0;
    }
    FuzzReached();
    Query query;
    query.SQL = QStringList{statement};
    try {
        query.Open();
    } catch (const DbError &) {
        FUZZ_CHECK(!query.Active(), statement);
        return 0;
    }
    int rows = 0;
    for (; !query.Eof(); query.Next(), ++rows) {
        for (int i = 0; i < query.FieldCount(); ++i) {
            try {
                query.Fields(i).AsString();
            } catch (const DbError &) {
            }
        }
    }
    FUZZ_CHECK(rows == query.RecordCount(), statement);
    return 0;
}
