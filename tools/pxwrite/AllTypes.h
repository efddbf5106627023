#pragma once

#include "tools/pxwrite/PxWriter.h"

#include <cmath>

// One field of every type pxlib writes, and three records: every field with a value (a text
// that CSV must quote), no field with a value, and the far ends of each type. The statement
// tests and the statement fuzzer's seed both write this table, so a new type reaches both.
namespace pxw {

inline std::vector<FieldSpec> AllTypesFields() {
    return {{"Name", Type::Alpha, 30}, {"Day", Type::Date},       {"Len", Type::Time},
            {"At", Type::Timestamp},   {"On", Type::Logical},     {"N", Type::Short},
            {"Big", Type::Long},       {"Price", Type::Currency}, {"X", Type::Number},
            {"Id", Type::AutoInc}};
}

inline std::vector<std::vector<Value>> AllTypesRecords() {
    const QDate day(2006, 6, 19);
    return {{QStringLiteral("Пісня, \"перша\""), day, QTime(0, 3, 25, 120),
             QDateTime(day, QTime(6, 0, 1, 5)), true, qint64(-3), qint64(123456789), 12.5, 0.1,
             qint64(1)},
            std::vector<Value>(AllTypesFields().size()),
            {QStringLiteral("z"), QDate(1, 1, 1), QTime(23, 59, 59, 999),
             QDateTime(QDate(9999, 12, 31), QTime(0, 0)), false, qint64(32767), qint64(-2147483647),
             -1e300, std::nan(""), qint64(3)}};
}

} // namespace pxw
