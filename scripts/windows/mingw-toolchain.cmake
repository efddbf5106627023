# Cross build for 64-bit Windows with Debian's MinGW-w64 compilers. The -posix variants: Qt 6
# needs std::thread, which the -win32 threading model of GCC 12 lacks.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# What we build for Windows (Qt, libxlsxwriter) lies in the cache named here, beside MinGW's own.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 $ENV{VELMORA_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
