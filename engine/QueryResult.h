#pragma once

#include "engine/MemoFile.h"
#include "engine/ParadoxTable.h"

#include <QString>

#include <memory>
#include <vector>

// The rows a statement returned, each kept as the raw bytes of its fields as the table stores
// them (big-endian, zero bytes for no value), so that nothing is decoded until it is read.
class QueryResult {
public:
    // Its slot is within a result row.
    struct Column : FieldSlot {
        QString name;
        int typeCode = 0;
    };

    std::vector<Column> columns; // the result's fields, in order
    const paradox::CodePageTable *codePage = nullptr;
    int rowSize = 0;
    qint64 rowCount = 0;
    std::vector<uchar> data; // rowCount rows of rowSize bytes
    QString tablePath;
    // Where memo-file fields are read from, on first need.
    std::shared_ptr<paradox::MemoFile> memoFile;

    const uchar *cell(qint64 row, int column) const {
        return data.data() + row * rowSize + columns[static_cast<size_t>(column)].offset;
    }
};
