#pragma once

#include <QString>

#include <memory>
#include <stdexcept>

namespace office {

class Workbook;
class Worksheet;

// A workbook file that could not be written: a failure of the file system, not of the
// spreadsheet application. The message names the path and says what the system said.
class FileError : public std::runtime_error {
public:
    explicit FileError(const QString &message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// WriteXlsxNew found a file at the path, and left it alone.
class FileExists : public FileError {
public:
    using FileError::FileError;
};

// Writes the workbook as an .xlsx file, held whole until it is complete (XlsxStream::Holding::
// Workbook), or a row at a time when a sheet has streamed rows (Worksheet::streamedRows). The same
// workbook always gives the same bytes (fixed document and archive times). The file is written
// once, beside the path, and renamed to it when complete: a failed write leaves no half-written
// file. It gets the permissions the process gives a new file. Raises FileError on failure.
//
// WriteXlsx replaces whatever stood at the path. WriteXlsxNew never replaces anything: it raises
// FileExists when the path exists already.
void WriteXlsx(const Workbook &workbook, const QString &path);
void WriteXlsxNew(const Workbook &workbook, const QString &path);

// A workbook written a sheet at a time, in the order its sheets are added, each row by row.
// Holding only a row, a workbook of many sheets costs about one sheet's memory: a sheet added is
// written out and nothing of its cells is kept. The file is made beside the name it is meant for
// and takes a name only when complete; one never placed is removed. Every call raises FileError
// on failure, naming the file it is meant for and saying what the system said.
//
// What it changes of the process, and for how long:
// - Holding a row, the library keeps a scratch file open per sheet until the file is complete:
//   from the stream's start until it is closed (or destroyed), the soft limit of open files is
//   the hard limit (Unix). Then the limit found is back, and what the process starts afterwards
//   (LibreOffice for a PDF) gets it.
// - While a sheet is added or the file completed, the C library prints numbers in the classic
//   locale: on Unix on the calling thread alone, on Windows in the whole process.
// - While the file is completed, standard error goes to /dev/null (Unix), the process's, not
//   only the library's: the library says its failures there as well as in what it returns, and
//   close() says them once, as FileError.
// The allocator is the process's: see TakeLargeBlocksFromTheSystem.
class XlsxStream {
public:
    // How much of the workbook the library holds until the file is complete.
    enum class Holding {
        // One row: each sheet is written out as it is added. Texts are written where they stand
        // and charts carry no copy of their values (readers draw them from the cells).
        Row,
        // Every sheet: texts shared across the workbook, charts with their values.
        Workbook,
    };

    // The file meant for target, made in target's folder.
    explicit XlsxStream(const QString &target, Holding holding = Holding::Row);
    ~XlsxStream();
    XlsxStream(const XlsxStream &) = delete;
    XlsxStream &operator=(const XlsxStream &) = delete;

    // Adds a copy of the sheet after the last one, as Workbook::appendSheetCopy adds it: under its
    // own name, made unique when an earlier sheet has it. The first sheet is the active one
    // unless another is made so.
    void addSheet(const Worksheet &sheet, bool active = false);
    int sheetCount() const;

    // Completes the file. Nothing may be added after.
    void close();
    // Gives the completed file its name: false when the name is taken (nothing is replaced), then
    // another may be tried.
    bool placeAs(const QString &path);
    // Gives it the name, replacing whatever stood there.
    void placeReplacing(const QString &path);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Holding a row, the library also gives each sheet a table of the open row's cells, one slot
// per column the format allows (128 KiB), kept until the file is complete; a report touches the
// first page of it. Taken as fresh pages from the system, the rest costs nothing; taken from the
// C library's heap, it is cleared whole and stays resident: a decade's sheets would hold some
// 450 MiB. glibc takes blocks that size from its heap once a large block was freed (its
// threshold rises), so a program that writes workbooks of many sheets calls this once, where it
// starts: from then on glibc takes every block of 64 KiB or more from the system, for the rest of
// the run. Other C libraries: nothing.
void TakeLargeBlocksFromTheSystem();

} // namespace office
