#pragma once

// The one place that turns the bytes of a single-byte code page into text: the tables' Alpha and
// memo fields, in the code page each table declares, and the settings file, in Windows-1251. The
// characters of each code page are a table compiled in (CodePageTables.cpp), the same on every
// platform.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

namespace codepage {

// 256 characters, one per byte value, of a single-byte code page.
using CodePageTable = std::array<char16_t, 256>;

// The code pages a table can name, each with its characters: one line per code page.
struct KnownCodePage {
    int number;
    CodePageTable characters;
};

// The table of the given code page; code page 0 and every code page that is not a known
// single-byte one read as Windows-1251, the suite's own. A byte the code page leaves out reads
// as U+FFFD.
const CodePageTable &CodePage(int codePage);

// The text of bytes in a code page's table.
QString DecodeBytes(const CodePageTable &table, QByteArrayView bytes);

// Text in a code page's table; a character it lacks becomes '?', as the system writes it, and a
// character beyond the Basic Multilingual Plane one '?'.
QByteArray EncodeText(const CodePageTable &table, QStringView text);

} // namespace codepage
