#include "report/ReportTable.h"

#include <stdexcept>
#include <string>

ReportTable::ReportTable(int colCount) : m_colCount(colCount) {
    if (colCount < 0)
        throw std::invalid_argument("ReportTable: negative column count");
}

void ReportTable::SetRowCount(int rows) {
    if (rows < 0)
        throw std::out_of_range("ReportTable: negative row count");
    // Row-major storage: growing appends empty rows, shrinking drops the last ones, and the
    // cells of the rows that stay keep their texts either way.
    m_cells.resize(static_cast<std::size_t>(rows) * static_cast<std::size_t>(m_colCount));
    m_rowCount = rows;
}

QString ReportTable::Cell(int col, int row) const {
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        return QString();
    return m_cells[static_cast<std::size_t>(row) * m_colCount + col];
}

void ReportTable::SetCell(int col, int row, const QString &text) {
    if (col < 0 || col >= m_colCount || row < 0 || row >= m_rowCount)
        throw std::out_of_range("ReportTable: cell (" + std::to_string(col) + ", " +
                                std::to_string(row) + ") lies outside the table");
    m_cells[static_cast<std::size_t>(row) * m_colCount + col] = text;
}
