#pragma once

#include <QString>
#include <QStringList>

// Shared by the test programs: where things are, and a recorder for the message seam.

QString SourceDir();
QString FixturesDir(); // real tables from other tools; may be absent
QString BinDir();      // build/bin

// Records every box the core or the window would show, in order, instead of showing it.
struct SeamRecorder {
    SeamRecorder();
    ~SeamRecorder();
    QStringList errorBoxes;        // "Error" boxes
    QStringList applicationErrors; // unhandled errors of an action
    QList<bool> cursor;            // busy-cursor changes
    void clear();
};
