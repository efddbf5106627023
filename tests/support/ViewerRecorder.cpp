#include "tests/support/ViewerRecorder.h"

#include "office/WorkbookViewer.h"

ViewerRecorder::ViewerRecorder() {
    clear();
}

ViewerRecorder::~ViewerRecorder() {
    office::SetWorkbookViewer({});
}

void ViewerRecorder::clear() {
    shown.clear();
    office::SetWorkbookViewer([this](const QString &file) {
        shown << file;
        return true;
    });
}
