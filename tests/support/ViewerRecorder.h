#pragma once

#include <QStringList>

// Stands in for the spreadsheet application while it lives: a finished workbook is shown through
// the real viewer and written as usual, and its file is recorded here instead of opened.
struct ViewerRecorder {
    ViewerRecorder();
    ~ViewerRecorder();
    QStringList shown; // the files handed over, in order
    // Forgets the files, and stands in again after seams::ResetAll() or a viewer of a test's own.
    void clear();
};
