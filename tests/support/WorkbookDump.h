#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

// A produced workbook as openpyxl (an independent reader) sees it: see dump_workbook.py for
// the fields. Every test that checks a written .xlsx reads it through here.
struct WorkbookDump {
    QString error; // empty when the file was read
    QJsonObject root;

    bool ok() const { return error.isEmpty(); }
    QString title() const;
    QStringList merged() const;
    double width(const QString &column) const; // -1 when the column has no width of its own
    double height(int row) const;              // -1 when the row has no height of its own
    QString selection() const;
    // One cell by its reference ("A1"); an empty object when the cell has neither value nor style.
    QJsonObject cell(const QString &ref) const;
    QString type(const QString &ref) const; // "empty", "text", "number", "date", "time", ...
    QJsonValue value(const QString &ref) const;
};

// sheet counts from 0.
WorkbookDump DumpWorkbook(const QString &path, int sheet = 0);

// One part of a dumped cell or of such a part by its name ("font", "align", "fill", "border",
// "color", ...); an empty object when it has none.
QJsonObject Part(const QJsonObject &object, const char *name);

// Opens the file in LibreOffice without a window (a private, throw-away user profile, so a
// running LibreOffice or the user's own profile is never touched) and converts it to the given
// format into outDir. Returns an empty text on success, else what went wrong.
QString ConvertWithLibreOffice(const QString &file, const QString &format, const QString &outDir);

// The text a PDF shows, as pdf_text.py decodes it from the file's own font maps: the number of
// pages and one line per block of text, in the order the pages draw them.
struct PdfText {
    QString error; // empty when the file was read
    int pages = 0;
    QStringList lines;
};
PdfText ReadPdfText(const QString &path);
// The text of the file as LibreOffice prints it to PDF (ConvertWithLibreOffice, then ReadPdfText);
// what went wrong on the way in its error.
PdfText PrintedText(const QString &file);

// Each word of a PDF with its box, as poppler's pdftotext -bbox gives them: what a printed page
// shows, and how big. Pages count from 0; sizes are points.
struct PdfWord {
    int page = 0;
    QString text;
    double x = 0, y = 0, width = 0, height = 0;
};
struct PdfWords {
    QString error; // empty when the file was read
    int pages = 0;
    QList<PdfWord> words;
    // The words of one page, joined by spaces in the order the page draws them.
    QString pageText(int page) const;
};
PdfWords ReadPdfWords(const QString &path);
