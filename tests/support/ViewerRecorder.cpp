#include "tests/support/ViewerRecorder.h"

#include "spreadsheet/UExcel.h"
#include "viewer/WorkbookViewer.h"

#include <QDir>
#include <QFile>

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

LinkedShowFolder::LinkedShowFolder()
    : folder(viewer::ShowFolder().value()), m_moved(folder + QStringLiteral(".moved")) {
    m_linked = QDir().rename(folder, m_moved) && QFile::link(m_moved, folder);
}

bool LinkedShowFolder::restore() {
    if (!m_linked)
        return true;
    m_linked = false;
    return QFile::remove(folder) && QDir().rename(m_moved, folder);
}
