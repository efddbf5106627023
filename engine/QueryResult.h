#pragma once

#include "engine/MemoFile.h"
#include "engine/ParadoxTable.h"

#include <QString>

#include <memory>
#include <string_view>
#include <vector>

// The rows a statement matched, each kept as the bytes its record held (big-endian, zero bytes
// for no value) and decoded only when a field is read. A row is stored packed: each field as a
// byte giving how many of its bytes are kept, then those bytes, its trailing zero bytes left out
// (a text's unused tail, a value-less field), so a year of playlist rows costs its texts, not its
// fields' widths. Unpacking pads the zeros back: the bytes read are the record's.
class PackedRows {
public:
    // The widths of the fields of a row, in order; each at most 255 bytes, as a field is.
    explicit PackedRows(std::vector<int> widths = {});

    // Appends a row given at full width (the fields one after another) and returns where it is.
    quint64 append(const uchar *row);
    // Takes back the row appended last.
    void dropLast(quint64 where);

    const uchar *at(quint64 where) const;
    // All of a packed row's bytes, to compare rows: equal rows pack to equal bytes.
    std::string_view bytes(quint64 where) const;
    // Where field `index` of a packed row begins and how many of its bytes are kept.
    const uchar *field(const uchar *row, int index, int &kept) const;
    // Field `index` of the row at full width: its kept bytes, then zeros.
    void unpack(quint64 where, int index, uchar *out) const;

private:
    std::vector<int> m_widths;
    // Rows never move once stored: chunks, each filled in turn, so growing costs no copy.
    std::vector<std::unique_ptr<uchar[]>> m_chunks;
    std::vector<size_t> m_used;
    size_t m_chunkSize = 0;
};

class QueryResult {
public:
    // Its slot is within a full-width result row; column i is the row's field i.
    struct Column : FieldSlot {
        QString name;
        int typeCode = 0;
    };

    std::vector<Column> columns; // the result's fields, in order
    const codepage::CodePageTable *codePage = nullptr;
    int rowSize = 0; // a full-width row's bytes: the result's fields and any sort fields after
    qint64 rowCount = 0;
    PackedRows rows;
    std::vector<quint64> order; // where each result row is, in the result's order
    QString tablePath;
    // Where memo-file fields are read from; the values the rows refer to were read with them.
    std::shared_ptr<paradox::MemoSource> memo;

    // The column's bytes in the row, columns[column].length of them, into out.
    void cell(qint64 row, int column, uchar *out) const {
        rows.unpack(order[static_cast<size_t>(row)], column, out);
    }
};
