/*
 * Walks a query from its current row to Eof, joining each row's fields' CSV text with commas into
 * one string.
 */
#include "tests/support/QueryRows.h"

#include "engine/Query.h"

QStringList RowTexts(Query &query) {
    QStringList rows;
    for (; !query.Eof(); query.Next()) {
        QStringList fields;
        for (int i = 0; i < query.FieldCount(); ++i)
            fields << query.Fields(i).CsvText();
        rows << fields.join(QLatin1Char(','));
    }
    return rows;
}
