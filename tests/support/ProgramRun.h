#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// A program run to its end, as a user runs it: its exit status and what it printed.
struct ProgramRun {
    int status = -1; // -1 when it did not finish
    QStringList out; // standard output's lines, empty ones left out
    QString err;     // standard error as written; why not, when it did not finish
};

// Runs the program and waits for it (ten minutes at the most).
ProgramRun RunProgram(const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());

// The run in a test's failure message: its status, output and errors.
QString Describe(const ProgramRun &run);
