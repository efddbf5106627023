#pragma once

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#endif

// UTF-8 with LF line ends on standard output and error, as on every platform: on Windows the C
// runtime's text mode would write CR LF. Called first thing in a command's main.
inline void UseBinaryStandardStreams() {
#ifdef Q_OS_WIN
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
#endif
}
