#pragma once

#include <QStringList>

// Stands in for the spreadsheet application while it lives: a shown workbook is written as
// usual, and its file is recorded here instead of opened.
struct ViewerRecorder {
    ViewerRecorder();
    ~ViewerRecorder();
    QStringList shown; // the files handed over, in order
    // Forgets the files, and stands in again where a test put a viewer of its own.
    void clear();
};
