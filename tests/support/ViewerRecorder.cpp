#include "tests/support/ViewerRecorder.h"

#include "spreadsheet/UExcel.h"
#include "viewer/WorkbookViewer.h"

ViewerRecorder::ViewerRecorder() {
    clear();
}

ViewerRecorder::~ViewerRecorder() {
    WorkbookShower.reset();
    viewer::StartViewer.reset();
}

void ViewerRecorder::clear() {
    shown.clear();
    WorkbookShower.set(viewer::ShowWorkbook);
    viewer::StartViewer.set([this](const QString &file) {
        shown << file;
        return true;
    });
}
