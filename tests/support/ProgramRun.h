#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

// A program run to its end, as a user runs it: its exit status and what it printed.
struct ProgramRun {
    int status = -1; // -1 when it did not finish
    // What it printed, its paths' separators '/' on Windows too, as the tests spell paths.
    QStringList out; // standard output's lines, empty ones left out
    QString err;     // standard error as written; why not, when it did not finish
};

// Runs the program and waits for it (ten minutes at the most).
ProgramRun RunProgram(const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// The run in a test's failure message: its status, output and errors.
QString Describe(const ProgramRun &run);

// Runs a program's main in this process, with its standard output and error in scratch files
// (in the temporary folder: the C library's tmpfile() uses the root of the current drive on
// Windows, which a standard user may not write), read back as a child's are.
ProgramRun RunHere(const std::function<int(FILE *out, FILE *err)> &main);
