#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A rectangular table of text cells addressed (column, row) from 0. The column count is fixed
// at creation; the row count is set by its owner. No fixed rows or columns.
class ReportTable {
public:
    explicit ReportTable(int colCount = 7);

    int ColCount() const { return m_colCount; }
    int RowCount() const { return m_rowCount; }
    void SetRowCount(int rows);
    int FixedRows() const { return 0; }
    int FixedCols() const { return 0; }

    // Cells outside the table read as empty; writing outside it is a logic error (throws).
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString &text);

private:
    int m_colCount;
    int m_rowCount = 0;
    std::vector<QString> m_cells; // row-major
};
