#pragma once

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test: reported like a crash, so that the fuzzer keeps the
// input that shows it.
#define FUZZ_CHECK(condition, detail)                                                              \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: %s failed: %s\n", __FILE__, __LINE__, #condition,         \
                         qPrintable(detail));                                                      \
            std::abort();                                                                          \
        }                                                                                          \
    } while (false)

// A folder of the process's own for the files a target writes, made once.
QString FuzzDir();

// Writes bytes into a file of FuzzDir(), replacing it.
QString WriteFuzzFile(const QString &name, const QByteArray &bytes);

// Called by a target when an input has got past its reader's first check (a table opened, a
// statement parsed). The replay of a corpus fails when no input did: a target that never reaches
// its reader tests nothing.
void FuzzReached();
int FuzzReachedCount();

// The reader reads a table or memo file that does not hold together once more at once, without
// pausing, so that the fuzzer keeps its speed and still covers the second attempt.
void FuzzWithoutPauses();
