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
