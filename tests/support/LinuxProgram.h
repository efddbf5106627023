#pragma once

// A Linux program a test runs to check what it made (openpyxl's readers): started here on Linux,
// and under Wine on the Linux side, through the pxlib bridge (tools/pxwrite/PxBridge.h).

#include <QByteArray>
#include <QString>
#include <QStringList>

struct LinuxProgramRun {
    bool finished = false; // it ran and ended by itself
    int exitCode = -1;
    QByteArray out, err;
};

// Runs it to its end (ten minutes at most). Paths among the arguments go through LinuxPath().
LinuxProgramRun RunLinuxProgram(const QString &program, const QStringList &arguments);

// A file's path as a Linux program names it: itself on Linux.
QString LinuxPath(const QString &path);

// The Linux build's programs (build/bin): under Wine the folder of the pxlib bridge.
QString LinuxBinDir();
