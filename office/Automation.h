#pragma once

#include "office/Workbook.h"
#include "seams/Seam.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// References to the objects of the stand-in application, shaped like the object paths of an
// automation interface (application.Workbooks.Add, Sheets(i).Name, Range(cell, cell).Font.Bold,
// ...). A default-made reference holds no object, like an empty variant: every use of it
// raises NoObjectError. Other misuse raises AutomationError with a message naming the member.

namespace office {

class RangeRef;

// The calls that cost a real spreadsheet application a round trip each. The program does nothing
// with them; a test counts them to keep the layer's economy (one block write a table, as few
// selections as the sheet needs).
enum class Request { Select, BlockWrite };
extern seams::Seam<void(Request)> RequestSeen;

class FontRef {
public:
    FontRef() = default;
    void setSize(double size) const;
    void setBold(bool on) const;
    void setItalic(bool on) const;
    void setUnderline(bool on) const; // single underline or none
    void setColorIndex(int index) const;
    void setName(const QString &name) const;

private:
    friend class RangeRef;
    FontRef(std::shared_ptr<Worksheet> sheet, const Block &block);
    std::shared_ptr<Worksheet> m_sheet;
    Block m_block;
};

class InteriorRef {
public:
    InteriorRef() = default;
    void setColorIndex(int index) const;
    void setPattern(int pattern) const;
    void setPatternColorIndex(int index) const;

private:
    friend class RangeRef;
    InteriorRef(std::shared_ptr<Worksheet> sheet, const Block &block);
    std::shared_ptr<Worksheet> m_sheet;
    Block m_block;
};

class BorderRef {
public:
    BorderRef() = default;
    void setLineStyle(int style) const;
    void setWeight(int weight) const;
    void setColorIndex(int index) const;

private:
    friend class RangeRef;
    BorderRef(std::shared_ptr<Worksheet> sheet, const Block &block, int index);
    template <typename Change> void apply(Change change) const;
    std::shared_ptr<Worksheet> m_sheet;
    Block m_block;
    int m_index = 0;
};

class RangeRef {
public:
    RangeRef() = default;
    bool isEmpty() const { return !m_sheet; }
    Block block() const;
    std::shared_ptr<Worksheet> sheet() const;

    // The cell at (r, c) counted from this range's top-left cell.
    RangeRef item(int r, int c) const;
    RangeRef entireRow() const;

    // One text into every cell of the range, read as typed input.
    void setValue(const QString &text) const;
    // A block of texts in one call: rows of the block, each of the range's width. An empty
    // text empties its cell.
    void setValue(const QList<QStringList> &rows) const;

    void select() const;
    void merge() const;
    void insert() const; // on an entire row: inserts that many rows above it

    FontRef font() const;
    InteriorRef interior() const;
    BorderRef borders(int index) const;
    void setHorizontalAlignment(int value) const;
    void setVerticalAlignment(int value) const;
    void setWrapText(bool on) const;

private:
    friend class SheetRef;
    friend class ApplicationRef;
    RangeRef(std::shared_ptr<Worksheet> sheet, const Block &block);
    Worksheet &target() const;
    std::shared_ptr<Worksheet> m_sheet;
    Block m_block;
};

class ColumnRef {
public:
    ColumnRef() = default;
    void setColumnWidth(double width) const;

private:
    friend class SheetRef;
    ColumnRef(std::shared_ptr<Worksheet> sheet, int column);
    std::shared_ptr<Worksheet> m_sheet;
    int m_column = 0;
};

class SheetRef {
public:
    SheetRef() = default;
    bool isEmpty() const { return !m_sheet; }
    std::shared_ptr<Worksheet> sheet() const { return m_sheet; }

    void select() const;
    QString name() const;
    void setName(const QString &name) const;
    RangeRef cells() const;
    RangeRef cells(int r, int c) const;
    RangeRef range(const RangeRef &first, const RangeRef &last) const;
    ColumnRef columns(int c) const;

private:
    friend class ApplicationRef;
    explicit SheetRef(std::shared_ptr<Worksheet> sheet);
    Worksheet &target() const;
    std::shared_ptr<Worksheet> m_sheet;
};

class WorkbooksRef {
public:
    WorkbooksRef() = default;
    void add() const;
    // This stand-in has no templates: always raises an error that names the path.
    void add(const QString &templatePath) const;

private:
    friend class ApplicationRef;
    explicit WorkbooksRef(Application *app) : m_app(app) {}
    Application *m_app = nullptr;
};

class ApplicationRef {
public:
    ApplicationRef() = default;
    bool isEmpty() const { return !m_app; }
    Application *application() const { return m_app; }

    WorkbooksRef workbooks() const;
    // Sheets, Cells, Range and Selection refer to the active workbook and its active sheet.
    SheetRef sheets(int index) const;
    RangeRef cells() const;
    RangeRef range(const RangeRef &first, const RangeRef &last) const;
    RangeRef selection() const;
    bool visible() const;
    void setVisible(bool visible) const;

private:
    friend ApplicationRef GetActiveObject(const QString &progId);
    explicit ApplicationRef(Application *app) : m_app(app) {}
    Application &target() const;
    Application *m_app = nullptr;
};

// The programmatic identifier the stand-in answers to.
inline constexpr const char *kProgId = "Excel.Application";

// The server side: connecting starts the one application of the process when it is not running
// yet, or attaches to it.
class Server {
public:
    void connect();
    void disconnect();
    bool connected() const { return m_connected; }

private:
    bool m_connected = false;
};

// The running application registered under progId. Raises OleError when the identifier is
// unknown or no application runs.
ApplicationRef GetActiveObject(const QString &progId);

} // namespace office
