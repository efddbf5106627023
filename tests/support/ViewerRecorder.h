#pragma once

#include <QString>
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

// Puts a link where the report folder was, the folder itself moved aside, until restore() or
// the end of the scope: a folder the viewer must refuse to write into.
class LinkedShowFolder {
public:
    LinkedShowFolder();
    ~LinkedShowFolder() { restore(); }
    LinkedShowFolder(const LinkedShowFolder &) = delete;
    LinkedShowFolder &operator=(const LinkedShowFolder &) = delete;

    bool linked() const { return m_linked; }
    // Puts the folder back; false when that failed.
    bool restore();

    const QString folder;

private:
    QString m_moved;
    bool m_linked = false;
};
